#pragma once

// A screen reader's side of Windows' accessibility (Active Accessibility) for the Win32
// suites, in a header of its own: the model's headers and the system's cannot meet in one
// file. One object of a window's client area (AccessibleObjectFromWindow), asked about
// itself (child 0) or its simple elements (child ids from 1).
#include <string>
#include <vector>

struct HWND__;
struct IAccessible;

class AccessibleClient {
public:
    // The roles and states the suites read, with the system's values.
    static constexpr long RoleClient = 0x0A, RoleGraphic = 0x28, RolePushButton = 0x2B, RoleCheckButton = 0x2C;
    static constexpr long StateUnavailable = 0x1, StateFocused = 0x4, StatePressed = 0x8, StateChecked = 0x10,
                          StateFocusable = 0x100000;
    // The answers that say an object is gone or has no such action.
    static const long NotConnected, NoSuchMember;

    AccessibleClient() = default;
    explicit AccessibleClient(IAccessible* object) : object_(object) {}
    AccessibleClient(const AccessibleClient&) = delete;
    AccessibleClient& operator=(const AccessibleClient&) = delete;
    AccessibleClient(AccessibleClient&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    ~AccessibleClient();

    // The window's client-area object; empty when the window gives none.
    static AccessibleClient OfWindow(HWND__* window);
    bool Empty() const { return object_ == nullptr; }

    std::string Name(long child = 0) const;
    long Role(long child = 0) const;
    long State(long child = 0) const;
    std::string DefaultAction(long child = 0) const;
    // accLocation: left, top, width, height; empty when it fails.
    std::vector<long> Location(long child) const;
    // AccessibleChildren: the child id of each simple element, 0 for an object of its own.
    std::vector<long> Children() const;
    // The child with that id as an object of its own (empty for a simple element).
    AccessibleClient Child(long id) const;
    // accHitTest: the child id hit (0 itself), -1 for another object or nothing.
    long HitTest(long x, long y) const;
    // get_accFocus: the focused child id, or -1.
    long Focus() const;

    // The system's result codes of the calls, for objects that are gone.
    long NameResult(long child) const;
    long ChildCountResult() const;
    long DoDefaultAction(long child = 0) const;

private:
    IAccessible* object_ = nullptr;
};

// Whether a system check box's window shows its check mark.
bool WindowShowsChecked(HWND__* window);

// The focus events a reader's hook hears while this lives (out of context: they arrive
// through the message loop of the thread that made it).
class FocusEventRecorder {
public:
    struct Event {
        HWND__* Window;
        long Object;
        long Child;
    };
    static constexpr long ObjectClient = -4;

    FocusEventRecorder();
    ~FocusEventRecorder();
    bool Ok() const { return hook_ != nullptr; }
    const std::vector<Event>& Events() const;

private:
    void* hook_ = nullptr;
};
