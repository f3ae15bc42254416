// How the switchbox binds the driver library it is linked with.
#pragma once

// On Linux the loader binds every driver import before main (-z now), from its standard
// search. On Windows the imports are delay-loaded so that this call can bind them all first
// thing in main, from the program's folder and the system folders only: the loader's own
// search for a program's imports would end in the current folder. A missing library or
// export stops the program here with the loader's message, as at load time.
void BindDriverAtStartup();
