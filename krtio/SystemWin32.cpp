#include "krtio/System.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <io.h>

const char* DriverLibraryFile() { return "CARDDRV.dll"; }

// As the binding loads it (LoadLibraryExA with the default safe folders).
const char* DriverLibrarySearch()
{
    return "found in krtio's own folder or the system\nfolder, never in the current one";
}

// A write to a closed pipe fails on Windows; no signal ends the program.
void KeepRunningOnClosedPipe() {}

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

namespace {

std::string Utf8(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

} // namespace

std::string UserConfigFolder()
{
    wchar_t folder[32768];
    const DWORD n = GetEnvironmentVariableW(L"APPDATA", folder, 32768);
    if (n == 0 || n >= 32768)
        return {};
    return Utf8(std::wstring(folder, n));
}

char PathSeparator() { return '\\'; }

std::FILE* OpenForReading(const std::string& path) { return _wfopen(Wide(path).c_str(), L"rb"); }

bool PathExists(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool CivilTime(std::time_t t, bool utc, std::tm& out)
{
    return (utc ? gmtime_s(&out, &t) : localtime_s(&out, &t)) == 0;
}

const char* NamesFilePlace() { return "%APPDATA%\\krtio\\cardN.names"; }
