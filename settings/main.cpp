// The settings program: a guide to the card's hardware options.
#include "template.h"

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
        // The main window could not be made (a broken layout or picture): say why.
        Application->HandleException(Application);
        status = 1;
    }
    delete Application;
    return status;
}
