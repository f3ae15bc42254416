#include "DriverBinding.h"

#include "carddrv/CardDriver.h"
#include "framework/forms/Application.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// What the dynamic loader exits with when it cannot bind a program's library.
constexpr int kLoaderFailed = 127;

CardDrvGetNumCardsFn getNumCards = nullptr;
CardDrvQueryCardInfoFn queryCardInfo = nullptr;
CardDrvRelInPortLFn relInPortL = nullptr;
CardDrvRelOutPortLFn relOutPortL = nullptr;

// A start from a terminal has one to read the words in; a desktop launcher's has none.
bool HasTerminal()
{
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Without a display the box could not be shown: the words on stderr are all there is.
bool HasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

std::string ProgramName()
{
    const std::string path = program_invocation_name;
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The loader's words, on stderr as it prints them and, without a terminal, in a box too;
// then the loader's status. Nothing of the program has run yet.
[[noreturn]] void StopLikeTheLoader(const std::string& what)
{
    const std::string text = std::string(program_invocation_name) + ": " + what;
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    if (!HasTerminal() && HasDisplay()) {
        Application = new TApplication(nullptr);
        Application->Initialize();
        Application->MessageBox(text, ProgramName(), MB_OK | MB_ICONERROR);
    }
    std::_Exit(kLoaderFailed);
}

template <class F>
void Bind(void* library, const char* name, F& entry)
{
    dlerror();
    entry = reinterpret_cast<F>(dlsym(library, name));
    if (entry == nullptr)
        StopLikeTheLoader(std::string("symbol lookup error: ") + dlerror());
}

} // namespace

void BindDriverAtStartup()
{
    // A name without a slash: the loader's standard search, never the current folder.
    void* library = dlopen("libCARDDRV.so", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        StopLikeTheLoader(std::string("error while loading shared libraries: ") + dlerror());
    Bind(library, "GetNumCards", getNumCards);
    Bind(library, "QueryCardInfo", queryCardInfo);
    Bind(library, "RelInPortL", relInPortL);
    Bind(library, "RelOutPortL", relOutPortL);
}

// The driver's four exports as the switchbox's code calls them.
extern "C" {
int32_t GetNumCards(void) { return getNumCards(); }

int32_t QueryCardInfo(int32_t card, uint32_t* deviceId, void* reserved, uint32_t* nameSize, char* name)
{
    return queryCardInfo(card, deviceId, reserved, nameSize, name);
}

uint32_t RelInPortL(int32_t card, int32_t offset) { return relInPortL(card, offset); }

uint32_t RelOutPortL(int32_t card, int32_t offset, uint32_t value) { return relOutPortL(card, offset, value); }
}
