#include "framework/platform/SystemLibrary.h"

#include <windows.h>

void* OpenSystemLibrary(const char* fileName)
{
    if (!fileName)
        return nullptr;
    // The program's folder, the system folder and the folders added for the process: the
    // current directory, where anyone may have put a library of that name, is never searched.
    return reinterpret_cast<void*>(LoadLibraryExA(fileName, nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
}

void* SystemLibrarySymbol(void* library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

bool CloseSystemLibrary(void* library) { return FreeLibrary(static_cast<HMODULE>(library)) != 0; }

std::string ProgramFileName()
{
    char path[MAX_PATH + 1];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return {};
    std::string name(path, n);
    if (const auto slash = name.find_last_of("\\/"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}
