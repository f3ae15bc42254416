#include "krtio/System.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <io.h>

const char* DriverLibraryFile() { return "CARDDRV.dll"; }

// As the binding loads it (LoadLibraryExA with the default safe folders).
const char* DriverLibrarySearch()
{
    return "found in krtio's own folder or the system\nfolder, never in the current one";
}

namespace {

UINT consoleOutputPage = 0;

void RestoreConsolePage() { SetConsoleOutputCP(consoleOutputPage); }

} // namespace

void PrepareStandardStreams()
{
    // Text mode would turn every "\n" into "\r\n": scripts get the same bytes as elsewhere.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // A console shows the UTF-8 of the names (what a pipe receives is the same either way);
    // the console's own code page is given back at the end, as the next program expects it.
    consoleOutputPage = GetConsoleOutputCP();
    if (consoleOutputPage != 0 && consoleOutputPage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        std::atexit(RestoreConsolePage);
}
