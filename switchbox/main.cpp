// The switchbox: lists the family's cards, opens one, shows its inputs and switches its outputs.
#include "DriverBinding.h"
#include "MainUnit.h"

#include "framework/forms/RunApplication.h"

int main()
{
    BindDriverAtStartup();
    return RunApplication(MainForm);
}
