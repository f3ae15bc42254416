// The register file on Windows: the state file in the user's local application data
// folder, mapped with a file mapping shared by every process that opens it.
#include "simdrv/SimState.h"

#include "simdrv/SimAtomic.h"

#include <cstdlib>
#include <new>

#include <windows.h>

namespace simdrv {

namespace {

constexpr DWORD kStateSize = sizeof(StateLayout);

std::string SystemText(const std::string& what, DWORD error = GetLastError())
{
    wchar_t text[256] = {};
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                             sizeof text / sizeof text[0], nullptr);
    while (n > 0 && (text[n - 1] == L'\n' || text[n - 1] == L'\r' || text[n - 1] == L'.'))
        text[--n] = L'\0';
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), utf8.data(), bytes, nullptr, nullptr);
    return what + ": " + (!utf8.empty() ? utf8 : "error " + std::to_string(error));
}

// Closes the handle on every way out of Attach().
struct Handle {
    HANDLE h = nullptr;
    ~Handle()
    {
        if (h && h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

} // namespace

std::wstring WidePath(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string EnvironmentValue(const char* name)
{
    // The process's own environment block, which a program's SetEnvironmentVariable and
    // the runtime's _putenv both change.
    const std::wstring wideName = WidePath(name);
    DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    std::wstring value;
    while (size > 0) {
        value.assign(size, L'\0');
        const DWORD n = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
        if (n < size) {
            value.resize(n);
            break;
        }
        size = n; // grown meanwhile
    }
    if (value.empty())
        return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, value.data(), static_cast<int>(value.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, value.data(), static_cast<int>(value.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

std::string ResolveStatePath()
{
    if (std::string p = EnvironmentValue("CARDDRV_SIM_STATE"); !p.empty())
        return p;
    if (std::string x = EnvironmentValue("LOCALAPPDATA"); !x.empty())
        return x + "\\carddrv-sim\\state";
    return "carddrv-sim\\state";
}

StateLayout* RegisterFile::AllocatePrivate()
{
    void* mem = VirtualAlloc(nullptr, kStateSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!mem)
        throw std::bad_alloc();
    return static_cast<StateLayout*>(mem);
}

void RegisterFile::FreePrivate(StateLayout* s) { VirtualFree(s, 0, MEM_RELEASE); }

void RegisterFile::Unmap(StateLayout* s) { UnmapViewOfFile(s); }

// No file is kept open: the mapping holds it, and its size cannot change under a view.
void RegisterFile::CloseFile() const {}

// Windows refuses to shrink or grow a file while a view of it is mapped
// (ERROR_USER_MAPPED_FILE), so a mapped file cannot be lost: accesses go to the mapping
// itself, each word with an atomic operation.
bool RegisterFile::Shared() const { return state_ != private_; }

void RegisterFile::Access(bool /*write*/, const std::function<void(StateLayout*)>& f) const
{
    f(state_);
    if (state_ != private_)
        Copy(state_, private_);
}

std::string RegisterFile::Attach(const std::string& path, const Config& cfg)
{
    // A relative path would name a different file in every program's current folder.
    const bool drive = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && IsSeparator(path[2]);
    const bool share = path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
    if (!drive && !share)
        return path + " is not an absolute path (CARDDRV_SIM_STATE must name the file from a drive or share)";
    std::size_t slash = std::string::npos;
    for (std::size_t i = 0; i < path.size(); ++i)
        if (IsSeparator(path[i]))
            slash = i;
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty() || base == "." || base == "..")
        return path + " does not name a file";

    // Only the last folder level is created; it inherits the user's private folder's access.
    if (!CreateDirectoryW(WidePath(dir).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return SystemText("cannot create " + dir);
    const DWORD dirAttributes = GetFileAttributesW(WidePath(dir).c_str());
    if (dirAttributes == INVALID_FILE_ATTRIBUTES)
        return SystemText("cannot inspect " + dir);
    if (!(dirAttributes & FILE_ATTRIBUTE_DIRECTORY) || (dirAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return dir + " is a link or not a folder";

    // Opened without following a link, then checked.
    Handle file{CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)};
    if (file.h == INVALID_HANDLE_VALUE)
        return SystemText("cannot open " + path);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.h, &info))
        return SystemText("cannot inspect " + path);
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))
        return path + " is a link or not a regular file";

    // Serialise creation: whoever locks a still-empty file first initialises it.
    OVERLAPPED whole{};
    if (!LockFileEx(file.h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole))
        return SystemText("cannot lock " + path);
    struct Unlock {
        HANDLE h;
        ~Unlock()
        {
            OVERLAPPED whole{};
            UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &whole);
        }
    } unlock{file.h};
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.h, &size))
        return SystemText("cannot inspect " + path);
    const bool fresh = size.QuadPart == 0;
    if (!fresh && size.QuadPart != kStateSize) {
        return path + " has " + std::to_string(size.QuadPart) + " bytes instead of " + std::to_string(kStateSize) +
               "; not a simulator state file";
    }
    // Mapping an empty file at a given size makes it that size.
    Handle mapping{CreateFileMappingW(file.h, nullptr, PAGE_READWRITE, 0, kStateSize, nullptr)};
    if (!mapping.h)
        return SystemText("cannot map " + path);
    void* mem = MapViewOfFile(mapping.h, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, kStateSize);
    if (!mem)
        return SystemText("cannot map " + path);
    auto* s = static_cast<StateLayout*>(mem);
    if (fresh) {
        Initialise(s, cfg);
    } else if (!Valid(s)) {
        UnmapViewOfFile(mem);
        return path + " is not a simulator state file of this version";
    }

    Adopt(*s, s, -1, path, info.dwVolumeSerialNumber,
          (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
    return {};
}

bool RegisterFile::StillAt(const std::string& path) const
{
    if (!Shared())
        return false;
    Handle file{CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr)};
    BY_HANDLE_FILE_INFORMATION info{};
    if (file.h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file.h, &info))
        return false;
    return info.dwVolumeSerialNumber == fileVolume_ &&
           ((static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow) == fileIndex_;
}

} // namespace simdrv
