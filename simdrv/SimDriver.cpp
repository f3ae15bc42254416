// The simulated libCARDDRV.so: the driver library's 33 exports backed by a
// configurable card list (SimConfig) and a shared register file (SimState).
//
// Everything is built with hidden visibility; only the declarations pulled in
// below are exported (CARDDRV.map enforces the same list at link time).
// No C++ exception may leave an export: each body is wrapped and fails soft.

#pragma GCC visibility push(default)
#include "carddrv/CardDriver.h"
#include "simdrv/SimDriverExports.h"
#pragma GCC visibility pop

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "simdrv/SimConfig.h"
#include "simdrv/SimState.h"

namespace {

using simdrv::RegisterFile;

struct Watchdog {
    uint32_t timeoutMs = 0;
    uint32_t resetDurationMs = 0;
    bool running = false;
};

struct Driver {
    std::mutex mutex;
    bool loaded = false;
    simdrv::Config config;
    std::string configIdentity;
    std::string statePath;
    std::unique_ptr<RegisterFile> regs;
    Watchdog watchdogs[simdrv::kMaxCards];
    std::string lastConfigWarning;
    std::string lastStateWarning;
    std::string lastLogWarning;
    std::string logPath;
    int logFd = -1;

    // Re-read the config and re-open the state file if anything changed.
    // GetNumCards calls this every time, so a test (or a user) can change the
    // setup between two scans without restarting anything.
    void Reload()
    {
        simdrv::LoadedConfig lc = simdrv::LoadConfig();
        WarnOnce(lastConfigWarning, lc.error);
        const std::string path = simdrv::ResolveStatePath();
        const bool sameFile =
            regs && path == statePath && lc.identity == configIdentity && (!regs->Shared() || regs->StillAt(path));
        if (!sameFile) {
            auto fresh = std::make_unique<RegisterFile>(lc.config);
            const std::string why = fresh->Attach(path, lc.config);
            WarnOnce(lastStateWarning, why.empty() ? why
                                                   : "carddrv-sim: state file refused (" + why +
                                                         "); registers are private to this process");
            regs = std::move(fresh);
            statePath = path;
            configIdentity = lc.identity;
            for (auto& w : watchdogs)
                w = Watchdog{};
        }
        config = std::move(lc.config);
        OpenLog();
        loaded = true;
    }

    // A state file removed or replaced while the program runs is followed at the next
    // register call: a program may never scan again (the switchbox scans once), and its
    // clicks must not go on into a file nobody else can see. A removed file is created
    // afresh, as at a scan.
    void FollowStateFile()
    {
        if (!regs || !regs->Shared() || regs->StillAt(statePath))
            return;
        auto fresh = std::make_unique<RegisterFile>(config);
        const std::string why = fresh->Attach(statePath, config);
        WarnOnce(lastStateWarning,
                 why.empty() ? why
                             : "carddrv-sim: state file refused (" + why + "); registers are private to this process");
        regs = std::move(fresh);
    }

    // The access log that CARDDRV_SIM_LOG names (none when unset or empty).
    void OpenLog()
    {
        const std::string path = simdrv::EnvironmentValue("CARDDRV_SIM_LOG");
        if (path == logPath)
            return;
        if (logFd >= 0)
            ::close(logFd);
        logFd = -1;
        logPath = path;
        std::string why;
        if (!path.empty()) {
#ifdef _WIN32
            logFd = ::_wopen(simdrv::WidePath(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_BINARY, 0600);
#else
            // O_NONBLOCK: a FIFO planted here must not hold the open (and with it every
            // driver call); O_NOFOLLOW: no link. What was opened is checked next.
            logFd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
#endif
            if (logFd < 0 && errno == ELOOP) {
                why = "carddrv-sim: access log " + path + " refused (a symbolic link); not logging";
            } else if (logFd < 0 && errno == ENXIO) {
                // What a FIFO without a reader (or a device) answers a non-blocking open.
                why = "carddrv-sim: access log " + path + " refused (not a regular file); not logging";
            } else if (logFd < 0) {
                why = "carddrv-sim: access log " + path + ": " + std::strerror(errno) + "; not logging";
            } else if (const std::string refused = RefusedLog(logFd); !refused.empty()) {
                ::close(logFd);
                logFd = -1;
                why = "carddrv-sim: access log " + path + " refused (" + refused + "); not logging";
            }
        }
        WarnOnce(lastLogWarning, why);
    }

    // What the state file refuses, the log refuses too: anything but a regular file, a file
    // of another user, one that group or others may write. Empty when it is fine.
    static std::string RefusedLog(int fd)
    {
#ifdef _WIN32
        struct _stat64 st {};
        if (::_fstat64(fd, &st) != 0)
            return std::strerror(errno);
        return (st.st_mode & _S_IFMT) == _S_IFREG ? "" : "not a regular file";
#else
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return std::strerror(errno);
        if (!S_ISREG(st.st_mode))
            return "not a regular file";
        if (st.st_uid != ::geteuid())
            return "not owned by you";
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            return "writable by group or others";
        return "";
#endif
    }

    // One line per register access, written at once (O_APPEND) so a watcher sees every
    // access in order, with the monotonic clock in microseconds.
    void Log(char kind, int32_t card, int32_t offset, int width, uint32_t value) const
    {
        if (logFd < 0)
            return;
        const auto now =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch());
        char line[96];
        const int n = std::snprintf(line, sizeof line, "%lld %c %d %d %d 0x%08X\n", static_cast<long long>(now.count()),
                                    kind, card, offset, width, value);
        // A full disk costs the log, never the program: the result is not looked at.
        if (n > 0) [[maybe_unused]]
            const auto written = ::write(logFd, line, static_cast<unsigned>(n));
    }

    // Whether register calls for `card` reach its registers.
    bool RegistersWork(int32_t card) const
    {
        return !config.failAll && ValidCard(card) && !config.cards[static_cast<std::size_t>(card)].ioFails;
    }

    void EnsureLoaded()
    {
        if (!loaded)
            Reload();
    }

    bool ValidCard(int32_t card) const { return card >= 0 && static_cast<std::size_t>(card) < config.cards.size(); }

    // One line per problem; repeats of the same problem stay quiet, a fixed
    // problem re-arms the warning.
    static void WarnOnce(std::string& last, const std::string& message)
    {
        if (!message.empty() && message != last)
            std::fprintf(stderr, "%s\n", message.c_str());
        last = message;
    }
};

// Never destroyed: a program may still call in from another thread during exit.
Driver& TheDriver()
{
    static Driver* d = new Driver;
    return *d;
}

uint32_t RelIn(int32_t card, int32_t offset, int width) noexcept
{
    try {
        Driver& d = TheDriver();
        uint32_t value = 0;
        uint32_t delayMs = 0;
        {
            std::lock_guard lock(d.mutex);
            d.EnsureLoaded();
            d.FollowStateFile();
            if (const simdrv::CardConfig* c = d.config.AnsweringCard(card))
                delayMs = c->readDelayMs;
            if (d.RegistersWork(card) && RegisterFile::ValidAccess(card, offset, width))
                value = d.regs->Read(card, offset, width);
            d.Log('r', card, offset, width, value);
        }
        // A slow bus stalls the caller, not other threads' calls.
        if (delayMs != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        return value;
    } catch (...) {
        return 0;
    }
}

uint32_t RelOut(int32_t card, int32_t offset, int width, uint32_t value) noexcept
{
    try {
        Driver& d = TheDriver();
        std::lock_guard lock(d.mutex);
        d.EnsureLoaded();
        d.FollowStateFile();
        const bool written = d.RegistersWork(card) && RegisterFile::ValidAccess(card, offset, width);
        if (written)
            d.regs->Write(card, offset, width, value);
        d.Log(written ? 'w' : 'x', card, offset, width, value);
        return written ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// Runs `fn` on the watchdog of a valid card; returns its result, else 0.
template <typename Fn>
int32_t WithWatchdog(int32_t card, Fn fn) noexcept
{
    try {
        Driver& d = TheDriver();
        std::lock_guard lock(d.mutex);
        d.EnsureLoaded();
        if (!d.ValidCard(card))
            return 0;
        return fn(d.watchdogs[card]);
    } catch (...) {
        return 0;
    }
}

} // namespace

extern "C" {

int32_t GetNumCards(void)
{
    try {
        Driver& d = TheDriver();
        std::lock_guard lock(d.mutex);
        d.Reload();
        return d.config.ReportedCount();
    } catch (...) {
        return 0;
    }
}

int32_t QueryCardInfo(int32_t card, uint32_t* deviceId, void* /*reserved*/, uint32_t* nameSize, char* name)
{
    try {
        Driver& d = TheDriver();
        std::lock_guard lock(d.mutex);
        d.EnsureLoaded();
        const simdrv::CardConfig* answering = d.config.AnsweringCard(card);
        if (answering == nullptr || answering->queryFails || d.config.failAll)
            return 0;
        const simdrv::CardConfig& c = *answering;
        if (deviceId != nullptr)
            *deviceId = c.deviceId;
        // Never write past what the caller said it has, nor past the documented 256.
        const uint32_t capacity = nameSize != nullptr ? std::min<uint32_t>(*nameSize, CARDDRV_NAME_CAPACITY) : 0;
        if (name != nullptr && capacity > 0) {
            if (c.unterminatedName) {
                for (uint32_t i = 0; i < capacity; ++i)
                    name[i] = i < c.name.size() ? c.name[i] : '#';
            } else {
                const std::size_t n = std::min<std::size_t>(c.name.size(), capacity - 1);
                std::memcpy(name, c.name.data(), n);
                name[n] = '\0';
            }
        }
        if (nameSize != nullptr) {
            *nameSize =
                c.reportedNameSize.value_or(c.unterminatedName ? capacity : static_cast<uint32_t>(c.name.size() + 1));
        }
        return 1;
    } catch (...) {
        return 0;
    }
}

uint32_t RelInPortL(int32_t card, int32_t offset) { return RelIn(card, offset, 4); }
uint32_t RelOutPortL(int32_t card, int32_t offset, uint32_t value) { return RelOut(card, offset, 4, value); }
uint32_t RelInPortB(int32_t card, int32_t offset) { return RelIn(card, offset, 1); }
uint32_t RelOutPortB(int32_t card, int32_t offset, uint32_t value) { return RelOut(card, offset, 1, value); }
uint32_t RelInPort(int32_t card, int32_t offset) { return RelIn(card, offset, 2); }
uint32_t RelOutPort(int32_t card, int32_t offset, uint32_t value) { return RelOut(card, offset, 2, value); }
uint32_t RelInPortDWord(int32_t card, int32_t offset) { return RelIn(card, offset, 4); }
uint32_t RelOutPortDWord(int32_t card, int32_t offset, uint32_t value) { return RelOut(card, offset, 4, value); }

// There is no real I/O space behind the simulation.
uint32_t QueryBARBase(int32_t, int32_t) { return 0; }
uint32_t InPortB(uint32_t) { return 0; }
uint32_t OutPortB(uint32_t, uint32_t) { return 0; }
uint32_t InPort(uint32_t) { return 0; }
uint32_t OutPort(uint32_t, uint32_t) { return 0; }
uint32_t InPortL(uint32_t) { return 0; }
uint32_t OutPortL(uint32_t, uint32_t) { return 0; }
uint32_t InPortDWord(uint32_t) { return 0; }
uint32_t OutPortDWord(uint32_t, uint32_t) { return 0; }

// No interrupts are simulated: waits come back at once.
int32_t WaitForIRQ(int32_t) { return 0; }
int32_t COSWaitForIRQ(int32_t) { return 0; }
int32_t WDGHandleIRQ(int32_t) { return 0; }
int32_t AbortRequest(int32_t) { return 0; }
int32_t CloseCard(int32_t) { return 0; }
int32_t EmergencyReboot(void) { return 0; }

int32_t WDGInit(int32_t card)
{
    return WithWatchdog(card, [](Watchdog& w) {
        w = Watchdog{};
        return 0;
    });
}
int32_t WDGSetTimeout(int32_t card, uint32_t ms)
{
    return WithWatchdog(card, [ms](Watchdog& w) {
        w.timeoutMs = ms;
        return 0;
    });
}
int32_t WDGSetResetDuration(int32_t card, uint32_t ms)
{
    return WithWatchdog(card, [ms](Watchdog& w) {
        w.resetDurationMs = ms;
        return 0;
    });
}
// Nothing ever times out, so petting and the (absent) sensor are no-ops.
int32_t WDGPet(int32_t) { return 0; }
int32_t WDGReadTemp(int32_t) { return 0; }
int32_t WDGReadStatus(int32_t card)
{
    return WithWatchdog(card, [](Watchdog& w) { return w.running ? 1 : 0; });
}
int32_t WDGStart(int32_t card)
{
    return WithWatchdog(card, [](Watchdog& w) {
        w.running = true;
        return 0;
    });
}
int32_t WDGStop(int32_t card)
{
    return WithWatchdog(card, [](Watchdog& w) {
        w.running = false;
        return 0;
    });
}

} // extern "C"
