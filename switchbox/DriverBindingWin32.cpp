#include "DriverBinding.h"

#include <string>

#include <windows.h>

#include <delayimp.h>

namespace {

// What the Windows loader exits with when an import cannot be bound.
constexpr UINT kDllNotFound = 0xC0000135;
constexpr UINT kEntryPointNotFound = 0xC0000139;
constexpr UINT kInvalidImageFormat = 0xC000007B;

// How the library failed to load: missing, or there but not loadable by this program (a
// driver built for the other bitness, or no library at all).
enum class LoadFailure { NotFound, BadImage };

// Through the wide API, so that the program's name shows right under any code page.
std::wstring ProgramName()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring full(path, n);
    const std::size_t slash = full.find_last_of(L"\\/");
    return slash == std::wstring::npos ? full : full.substr(slash + 1);
}

// Names from the import table, which are ASCII.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The loader's own words; no way back from here, as there is none from a failed load.
[[noreturn]] void StopLikeTheLoader(unsigned notify, PDelayLoadInfo info, LoadFailure failure = LoadFailure::NotFound)
{
    std::string text;
    std::wstring title;
    UINT code;
    if (notify == dliFailLoadLib && failure == LoadFailure::BadImage) {
        // What the system says when a program's import is of the wrong machine type.
        text = "The application was unable to start correctly (0xc000007b). Click OK to close the application.";
        title = ProgramName() + L" - Application Error";
        code = kInvalidImageFormat;
    } else if (notify == dliFailLoadLib) {
        text = "The code execution cannot proceed because " + std::string(info->szDll) +
               " was not found. Reinstalling the program may fix this problem.";
        title = ProgramName() + L" - System Error";
        code = kDllNotFound;
    } else {
        const std::string entry =
            info->dlp.fImportByName ? info->dlp.szProcName : "#" + std::to_string(info->dlp.dwOrdinal);
        text = "The procedure entry point " + entry + " could not be located in the dynamic link library " +
               info->szDll + ".";
        title = ProgramName() + L" - Entry Point Not Found";
        code = kEntryPointNotFound;
    }
    MessageBoxW(nullptr, Wide(text).c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_TOPMOST);
    ExitProcess(code);
}

FARPROC WINAPI LoadFromSafeFolders(unsigned notify, PDelayLoadInfo info)
{
    if (notify != dliNotePreLoadLibrary)
        return nullptr;
    HMODULE library = LoadLibraryExW(Wide(info->szDll).c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    // Stopped here: given nothing, the delay-load helper would go on to LoadLibraryA, whose
    // search ends in the current folder.
    if (!library) {
        // ERROR_BAD_EXE_FORMAT: a library of that name was found but cannot be mapped into
        // this process, most often a 32-bit driver beside a 64-bit program or the reverse.
        const DWORD error = GetLastError();
        StopLikeTheLoader(dliFailLoadLib, info,
                          error == ERROR_BAD_EXE_FORMAT ? LoadFailure::BadImage : LoadFailure::NotFound);
    }
    return reinterpret_cast<FARPROC>(library);
}

FARPROC WINAPI BindingFailed(unsigned notify, PDelayLoadInfo info) { StopLikeTheLoader(notify, info); }

} // namespace

// The driver's delay-load descriptor, from its import library. (The linker leaves the
// image's delay-import directory empty, so the runtime's own "load all imports" cannot find
// it by the library's name.) Named by its symbol as dlltool writes it, which on 32-bit x86
// has no C name's leading underscore.
extern "C" const ImgDelayDescr driverDelayImports __asm__("__DELAY_IMPORT_DESCRIPTOR_libCARDDRV_delay_a");
extern "C" IMAGE_DOS_HEADER __ImageBase;
extern "C" FARPROC WINAPI __delayLoadHelper2(PCImgDelayDescr descriptor, FARPROC* entry);

void BindDriverAtStartup()
{
    __pfnDliNotifyHook2 = LoadFromSafeFolders;
    __pfnDliFailureHook2 = BindingFailed;
    // Every import the program has from the driver, bound now through the delay-load helper
    // (which stops the program on the first one missing).
    const ImgDelayDescr& driver = driverDelayImports;
    char* image = reinterpret_cast<char*>(&__ImageBase);
    auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(image + driver.rvaINT);
    auto* entries = reinterpret_cast<FARPROC*>(image + driver.rvaIAT);
    for (; names->u1.AddressOfData != 0; ++names, ++entries)
        __delayLoadHelper2(&driver, entries);
}
