// The switchbox: lists the family's cards, opens one, shows its inputs and switches its outputs.
#include "MainUnit.h"

#include "framework/forms/RunApplication.h"

#ifdef _WIN32
#include "DriverBinding.h"
#endif

int main()
{
#ifdef _WIN32
    BindDriverAtStartup();
#endif
    return RunApplication(MainForm);
}
