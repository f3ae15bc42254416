#pragma once

#include "framework/forms/Application.h"

// The body of a program's main: brings up the application object, makes the main form
// (Reference is the program's reference to it) and runs the message loop until the main
// form closes. A main form that cannot be made (a broken layout or picture) is reported
// and the program ends with status 1.
template <class F>
int RunApplication(F*& Reference)
{
    Application = new TApplication(nullptr);
    Application->Initialize();
    int status = 0;
    try {
        Application->CreateForm(Reference);
        Application->Run();
    } catch (...) {
        Application->HandleException(Application);
        status = 1;
    }
    delete Application;
    return status;
}
