// The switchbox: lists the family's cards, opens one, shows its inputs and switches its outputs.
#include "MainUnit.h"

#include "framework/forms/Application.h"

int main()
{
    Application = new TApplication(nullptr);
    Application->Initialize();
    int status = 0;
    try {
        Application->CreateForm(MainForm);
        Application->Run();
    } catch (...) {
        Application->HandleException(Application);
        status = 1;
    }
    delete Application;
    return status;
}
