// How the switchbox binds the driver library it calls.
#pragma once

// Binds the driver's exports first thing in main, from the system's search for libraries
// and never the current folder: on Windows the program's folder and the system folders
// (the imports are delay-loaded; the loader's own search would end in the current folder),
// on Linux the dynamic loader's standard search. A missing library or export stops the
// program here, with the loader's words and status, as a failed load at start would; on
// Linux, started without a terminal (from a desktop launcher), it shows them in a message
// box as well, as the Windows loader does.
void BindDriverAtStartup();
