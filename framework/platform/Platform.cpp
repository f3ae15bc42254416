#include "framework/platform/Platform.h"

#include "framework/backend/TimerService.h"
#include "framework/controls/Messages.h"
#include "framework/forms/Application.h"
#include "framework/graphics/Canvas.h"
#include "framework/platform/SystemLibrary.h"

#include <map>
#include <string>

class TMessageWindow {
public:
    explicit TMessageWindow(TWndMethod m) : method(std::move(m)) {}
    ~TMessageWindow()
    {
        for (auto& [id, serviceId] : timers)
            if (Application)
                Application->Timers().Stop(serviceId);
    }
    void Deliver(TMessage& m)
    {
        if (method)
            method(m);
    }
    TWndMethod method;
    std::map<std::uintptr_t, int> timers;
};

HWND AllocateHWnd(TWndMethod method) { return new TMessageWindow(std::move(method)); }

void DeallocateHWnd(HWND wnd) { delete wnd; }

std::uintptr_t SetTimer(HWND wnd, std::uintptr_t id, unsigned elapseMs, void* timerProc)
{
    if (!wnd || timerProc || !Application)
        return 0;
    KillTimer(wnd, id);
    int serviceId = Application->Timers().Start(elapseMs == 0 ? 1 : static_cast<int>(elapseMs), [wnd, id] {
        // The window procedure reports its own errors; this only keeps the loop safe.
        Guarded(nullptr, [&] {
            TMessage m{WM_TIMER, id, 0, 0};
            wnd->Deliver(m);
        });
    });
    if (serviceId == 0)
        return 0;
    wnd->timers[id] = serviceId;
    return id == 0 ? 1 : id;
}

bool KillTimer(HWND wnd, std::uintptr_t id)
{
    if (!wnd)
        return false;
    auto it = wnd->timers.find(id);
    if (it == wnd->timers.end())
        return false;
    if (Application)
        Application->Timers().Stop(it->second);
    wnd->timers.erase(it);
    return true;
}

LRESULT DefWindowProc(HWND, unsigned, WPARAM, LPARAM) { return 0; }

bool GetCursorPos(TPoint* point)
{
    if (!point)
        return false;
    *point = Application ? Application->CursorPos() : TPoint{};
    return true;
}

bool BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, std::uint32_t rop)
{
    if (!dest || !source || rop != SRCCOPY)
        return false;
    dest->CopyRect(Bounds(x, y, width, height), *source, Bounds(sx, sy, width, height));
    return true;
}

HMODULE LoadLibraryA(const char* fileName) { return OpenSystemLibrary(fileName); }

FARPROC GetProcAddress(HMODULE module, const char* procName)
{
    if (!module || !procName)
        return nullptr;
    return SystemLibrarySymbol(module, procName);
}

bool FreeLibrary(HMODULE module) { return module && CloseSystemLibrary(module); }
