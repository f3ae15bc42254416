// The card locks on Windows: byte ranges of the lock file locked with LockFileEx, which
// belong to the handle and go with the process.
#include "carddrv/CardLock.h"

#include <stdexcept>
#include <string>

#include <windows.h>

namespace carddrv {

namespace {

constexpr DWORD kUpdateByte = 0;
constexpr DWORD kOpenByte = 1;
constexpr DWORD kBaseLevels = 32; // one byte per channel: '0' or '1'
constexpr DWORD kPulseMarks = 64; // one locked byte per channel

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string Utf8(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

std::wstring Environment(const wchar_t* name)
{
    DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    std::wstring value;
    while (size > 0) {
        value.assign(size, L'\0');
        const DWORD n = GetEnvironmentVariableW(name, value.data(), size);
        if (n < size) {
            value.resize(n);
            break;
        }
        size = n;
    }
    return value;
}

bool LockByte(HANDLE h, DWORD at, bool exclusive)
{
    OVERLAPPED where{};
    where.Offset = at;
    return LockFileEx(h, LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0), 0, 1, 0, &where) != 0;
}

void UnlockByte(HANDLE h, DWORD at)
{
    OVERLAPPED where{};
    where.Offset = at;
    UnlockFileEx(h, 0, 1, 0, &where);
}

void StoreLevel(HANDLE h, int channel, bool level)
{
    const char c = level ? '1' : '0';
    OVERLAPPED where{};
    where.Offset = kBaseLevels + static_cast<DWORD>(channel);
    DWORD written = 0;
    WriteFile(h, &c, 1, &written, &where);
}

bool StoredLevel(HANDLE h, int channel, bool otherwise)
{
    char c = 0;
    OVERLAPPED where{};
    where.Offset = kBaseLevels + static_cast<DWORD>(channel);
    DWORD read = 0;
    if (!ReadFile(h, &c, 1, &read, &where) || read != 1 || (c != '0' && c != '1'))
        return otherwise;
    return c == '1';
}

} // namespace

struct CardLock::File {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~File()
    {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
};

std::string CardLockFolder()
{
    if (std::wstring dir = Environment(L"CARDDRV_LOCK_DIR"); !dir.empty())
        return Utf8(dir);
    if (std::wstring dir = Environment(L"ProgramData"); !dir.empty())
        return Utf8(dir);
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    std::wstring dir(temp, n);
    while (!dir.empty() && (dir.back() == L'\\' || dir.back() == L'/'))
        dir.pop_back();
    return Utf8(dir);
}

CardLock::CardLock(std::int32_t card) : file_(std::make_unique<File>())
{
    path_ = CardLockFolder() + "\\pcie-krt-card-" + std::to_string(card) + ".lock";
    file_->h = CreateFileW(Wide(path_).c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file_->h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open the lock file " + path_ + " (error " + std::to_string(GetLastError()) +
                                 ")");
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file_->h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        throw std::runtime_error("the lock file " + path_ + " is a link or not a regular file");
}

CardLock::~CardLock() = default;

bool CardLock::LockUpdates(std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (LockByte(file_->h, kUpdateByte, true))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        Sleep(2);
    }
}

void CardLock::UnlockUpdates() { UnlockByte(file_->h, kUpdateByte); }

void CardLock::MarkOpen()
{
    // A program looking for the mark holds the byte for a moment only; one that keeps it
    // costs the mark, never the caller's time.
    for (int attempt = 0; attempt < 50 && !LockByte(file_->h, kOpenByte, false); ++attempt)
        Sleep(2);
}

bool CardLock::MarkedOpen()
{
    if (!LockByte(file_->h, kOpenByte, true))
        return true;
    UnlockByte(file_->h, kOpenByte);
    return false;
}

bool CardLock::BeginPulse(int channel, bool level)
{
    const DWORD mark = kPulseMarks + static_cast<DWORD>(channel);
    bool base = level;
    if (LockByte(file_->h, mark, true)) {
        StoreLevel(file_->h, channel, level);
        UnlockByte(file_->h, mark);
    } else {
        base = StoredLevel(file_->h, channel, level);
    }
    LockByte(file_->h, mark, false);
    return base;
}

std::optional<bool> CardLock::EndPulse(int channel)
{
    const DWORD mark = kPulseMarks + static_cast<DWORD>(channel);
    UnlockByte(file_->h, mark);
    if (!LockByte(file_->h, mark, true))
        return std::nullopt;
    const bool base = StoredLevel(file_->h, channel, false);
    UnlockByte(file_->h, mark);
    return base;
}

void CardLock::SetPulseBase(int channel, bool level)
{
    const DWORD mark = kPulseMarks + static_cast<DWORD>(channel);
    if (LockByte(file_->h, mark, true))
        UnlockByte(file_->h, mark);
    else
        StoreLevel(file_->h, channel, level);
}

} // namespace carddrv
