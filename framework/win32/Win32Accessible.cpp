/*
 * Answers screen readers and other accessibility clients for the backend's windows by wrapping the
 * model's controls and a form's menu entries in COM objects. ClientObject and MenuObject create
 * such an object for a request and hand it out through Answer; after that the client calls it
 * directly. ControlAccessible answers from the model first and turns to the system's object of the
 * same window for what the model does not hold, while MenuAccessible uses the model's menu alone.
 * Both keep a plain handle pointer beside a weak alive flag, and register in LiveObjects, so that
 * Disconnect can cut them off when the handle goes. A call therefore has to pass Connected before
 * it touches the handle or the model.
 */
#include "framework/win32/Win32Accessible.h"

#include "framework/backend/Guarded.h"
#include "framework/controls/WinControl.h"
#include "framework/forms/CustomForm.h"
#include "framework/menus/MainMenu.h"
#include "framework/menus/MenuItem.h"
#include "framework/win32/Win32Api.h"
#include "framework/win32/Win32Backend.h"
#include "framework/win32/Win32Handle.h"
#include "framework/win32/Win32Text.h"

#include <oleacc.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Converts the model's role to the system's constant. A pane, or a value with no case here, leaves
// the switch and is reported as ROLE_SYSTEM_PANE.
LONG ToRole(TAccessibleRole role)
{
    switch (role) {
    // A form's object is its window's client area; the system's window object holds it.
    case arWindow: return ROLE_SYSTEM_CLIENT;
    case arPushButton: return ROLE_SYSTEM_PUSHBUTTON;
    case arCheckBox: return ROLE_SYSTEM_CHECKBUTTON;
    case arComboBox: return ROLE_SYSTEM_COMBOBOX;
    case arGrouping: return ROLE_SYSTEM_GROUPING;
    case arStaticText: return ROLE_SYSTEM_STATICTEXT;
    case arText: return ROLE_SYSTEM_TEXT;
    case arList: return ROLE_SYSTEM_LIST;
    case arStatusBar: return ROLE_SYSTEM_STATUSBAR;
    case arGraphic: return ROLE_SYSTEM_GRAPHIC;
    case arPane: break;
    }
    return ROLE_SYSTEM_PANE;
}

// The state bits that the model decides; the system's object may add others.
constexpr LONG kModelStates = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_CHECKED |
                              STATE_SYSTEM_PRESSED | STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE;

// Builds the state from the model alone. The bits set here are the ones listed in kModelStates; a
// bit added here has to be added there too, or get_accState would let the system's object set it
// again after the model had cleared it.
LONG ToState(const TControl& control)
{
    const TAccessibleState s = control.AccessibleState();
    LONG state = 0;
    if (s.Contains(asFocusable))
        state |= STATE_SYSTEM_FOCUSABLE;
    if (s.Contains(asFocused))
        state |= STATE_SYSTEM_FOCUSED;
    if (s.Contains(asChecked))
        state |= STATE_SYSTEM_CHECKED;
    if (s.Contains(asPressed))
        state |= STATE_SYSTEM_PRESSED;
    if (!control.Showing())
        state |= STATE_SYSTEM_INVISIBLE;
    if (!control.Enabled())
        state |= STATE_SYSTEM_UNAVAILABLE;
    return state;
}

// Turns model text into a BSTR that the caller has to free. Empty text gives a null string and
// S_FALSE, which tells a client that there is nothing to read, as distinct from a failure.
HRESULT ToBstr(const std::string& text, BSTR* out)
{
    *out = nullptr;
    if (text.empty())
        return S_FALSE;
    const std::wstring wide = ToWide(text);
    *out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Accepts only a VT_I4 variant and leaves id untouched otherwise. The range is not checked here,
// because it depends on the object's current children.
bool ChildId(const VARIANT& v, LONG& id)
{
    if (v.vt != VT_I4)
        return false;
    id = v.lVal;
    return true;
}

// The variant by which an object is asked about itself, used when a call is passed on to another
// object.
VARIANT Self()
{
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = CHILDID_SELF;
    return v;
}

// The action's name as the system's own controls say it.
const wchar_t* ActionName(const TControl& control)
{
    switch (control.AccessibleAction()) {
    case aaPress: return L"Press";
    // A toggle is named by what the next press will do, so a checked box says "Uncheck".
    case aaToggle: return control.AccessibleState().Contains(asChecked) ? L"Uncheck" : L"Check";
    case aaNone: break;
    }
    return nullptr;
}

// Gives null for a light-weight control, and also for a windowed one that has no handle or whose
// handle has no window yet. Callers take null to mean that there is no separate window to ask.
HWND WindowOf(const TControl* control)
{
    auto* w = dynamic_cast<const TWinControl*>(control);
    auto* h = w && w->Handle() ? static_cast<Win32Handle*>(w->Handle()) : nullptr;
    return h ? h->Window() : nullptr;
}

// The object of a window's client area, as IDispatch (a child's, for its parent's list).
IDispatch* ClientOf(HWND window)
{
    // The reference in the result belongs to the caller. Null covers both a missing window and a
    // failed request.
    IDispatch* d = nullptr;
    if (!window || FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IDispatch),
                                                     reinterpret_cast<void**>(&d))))
        return nullptr;
    return d;
}

// The model's children of a window whose screen parts exist: every light-weight one, the
// windowed ones that have a window. Child ids count from 1 in this order.
std::vector<TControl*> ScreenChildren(const TWinControl* control)
{
    // Ids are positions in this list and shift when it changes. With a painted A, a windowed B
    // that has no window yet and a painted C, A is 1 and C is 2; once B has its window, C becomes
    // 3.
    std::vector<TControl*> result;
    for (TControl* c : control->AccessibleChildren())
        if (!c->HasWindow() || WindowOf(c))
            result.push_back(c);
    return result;
}

// IUnknown, IDispatch (without type information) and IEnumVARIANT over the children,
// for the two kinds of objects below. Derived classes give the children.
class AccessibleBase : public IAccessible, public IEnumVARIANT, public IOleWindow {
public:
    virtual ~AccessibleBase() = default;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        // The object inherits IUnknown three times, through its three interfaces. IUnknown is
        // always answered with the IAccessible pointer, since COM compares that pointer to tell
        // whether two interfaces belong to one object.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible))
            *out = static_cast<IAccessible*>(this);
        else if (riid == __uuidof(IEnumVARIANT))
            *out = static_cast<IEnumVARIANT*>(this);
        else if (riid == __uuidof(IOleWindow))
            *out = static_cast<IOleWindow*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    // One counter serves the three interfaces, and it is changed atomically.
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&ref_)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The new count is kept in a local because the object may be gone by the time it is
        // returned.
        const LONG left = InterlockedDecrement(&ref_);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: clients use the IAccessible methods themselves.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (count)
            *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    // IEnumVARIANT: the children as get_accChild gives them, from the cursor on.
    HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* out, ULONG* fetched) override
    {
        // Cleared before the checks, so that a failing call also reports zero entries.
        if (fetched)
            *fetched = 0;
        if (!out)
            return E_POINTER;
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        // Counted anew on each call, since children may come and go between calls. With 4 children
        // and the cursor at 2, a request for 3 gives the ids 3 and 4, sets fetched to 2 and
        // returns S_FALSE.
        const LONG total = Count();
        ULONG n = 0;
        for (; n < count && cursor_ < total; ++n, ++cursor_)
            Entry(cursor_ + 1, out[n]);
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override
    {
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        const LONG total = Count();
        cursor_ += static_cast<LONG>(count);
        if (cursor_ > total) {
            // The cursor stops at the end: with 4 children, skipping 5 from position 1 leaves it
            // at 4 and returns S_FALSE.
            cursor_ = total;
            return S_FALSE;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        // The cursor lives in the accessible object itself, so whoever holds its IEnumVARIANT
        // shares one position. A walk from the first child needs a Reset before it.
        cursor_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** out) override
    {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }

    // IOleWindow: the window this object belongs to.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override
    {
        // Connected has to be asked first, because OwnWindow follows the handle, which is null
        // after Drop.
        if (!window)
            return E_POINTER;
        *window = Connected() ? OwnWindow() : nullptr;
        return *window ? S_OK : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        // Count reads the model through the handle, so it may only run on a connected object.
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        *count = Count();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        LONG id = 0;
        // Only the ids from 1 to Count name a child; CHILDID_SELF, which is 0, is refused here.
        if (!ChildId(child, id) || id < 1 || id > Count())
            return E_INVALIDARG;
        // Entry gives a VT_DISPATCH entry with a reference already counted. That reference passes
        // to the caller through out, so the variant is neither cleared nor is AddRef called.
        VARIANT v;
        Entry(id, v);
        if (v.vt != VT_DISPATCH)
            return S_FALSE; // a simple element: its parent answers for it
        *out = v.pdispVal;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

    // Whether the window is still there; a disconnected object answers nothing.
    virtual bool Connected() const = 0;
    // Called once when the handle goes.
    virtual void Drop() = 0;
    // Null once Drop has run, so Disconnect does not match an object a second time.
    virtual Win32Handle* Owner() const = 0;

protected:
    // This and the two methods below follow the handle without checking it; their callers ask
    // Connected first.
    virtual HWND OwnWindow() const = 0;
    virtual LONG Count() const = 0;
    // Child id (from 1) as an enumeration entry: VT_I4 for a simple element, VT_DISPATCH
    // (with a reference) for a child with an object of its own.
    virtual void Entry(LONG id, VARIANT& out) const = 0;

private:
    // Starts at 1 for the creator. Answer gives that reference up after passing the object on,
    // while the menu's get_accParent and Entry hand it to the client.
    LONG ref_ = 1;
    // How many children have been passed so far; the next id is therefore cursor_ + 1.
    LONG cursor_ = 0;
};

// Every object handed out and not yet freed, to disconnect when its window's handle goes.
std::set<AccessibleBase*>& LiveObjects()
{
    // Never freed: objects may be released after static destruction, as the process ends.
    static auto* objects = new std::set<AccessibleBase*>;
    // The set holds plain pointers and counts no reference, so being in it does not keep an object
    // alive. Constructors insert and destructors erase.
    return *objects;
}

// The client area of one of our windows: the model's control, with the light-weight
// controls it paints as simple elements and its child windows as objects of their own.
class ControlAccessible final : public AccessibleBase {
public:
    // The weak flag is taken along with the plain handle pointer, because the client decides how
    // long this object lives and may keep it longer than the handle.
    explicit ControlAccessible(Win32Handle* handle) : handle_(handle), alive_(handle->Alive())
    {
        // The system's object of the same window, for what the model does not describe.
        if (FAILED(CreateStdAccessibleObject(handle->Window(), static_cast<LONG>(OBJID_CLIENT), __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&std_))))
            std_ = nullptr;
        LiveObjects().insert(this);
    }
    ~ControlAccessible() override
    {
        // Erased first, so that Disconnect cannot come upon a half-destroyed object.
        LiveObjects().erase(this);
        // Null if the system gave no object or if Drop has already released it, which prevents a
        // second release.
        if (std_)
            std_->Release();
    }

    bool Connected() const override
    {
        // The lock and the flag are tested before the handle is followed: once the flag has
        // expired or is false, handle_ may point to freed memory.
        const std::shared_ptr<bool> alive = alive_.lock();
        return handle_ && alive && *alive && handle_->Window();
    }
    void Drop() override
    {
        // With the handle gone Connected is false, and later calls end in CO_E_OBJNOTCONNECTED
        // instead of reaching the model. The object itself stays until its clients release it.
        handle_ = nullptr;
        if (std_) {
            std_->Release();
            std_ = nullptr;
        }
    }
    Win32Handle* Owner() const override { return handle_; }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        // The parent window's client area holds this one in its children; a top-level
        // window's client area belongs to the system's object of the window.
        HWND window = handle_->Window();
        // GA_PARENT gives the desktop window for a top-level window, hence the comparison below. A
        // parent that has no Win32Handle is not asked either; the system's window object stands in
        // for it.
        HWND parent = GetAncestor(window, GA_PARENT);
        if (parent && parent != GetDesktopWindow() && Win32Handle::Of(parent)) {
            *out = ClientOf(parent);
            return *out ? S_OK : S_FALSE;
        }
        return AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch),
                                          reinterpret_cast<void**>(out));
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // The model names this control and the children it paints. For a child window the second
        // function gets that window's own object and CHILDID_SELF, since an id from this object's
        // list means nothing there.
        return On(
            child, [&](TControl& c) { return ToBstr(c.AccessibleName(), out); },
            [&](IAccessible* a, VARIANT v) { return a->get_accName(v, out); });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return OnSelfOrSystem(child, [&](IAccessible* a, VARIANT v) { return a->get_accValue(v, out); });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return OnSelfOrSystem(child, [&](IAccessible* a, VARIANT v) { return a->get_accDescription(v, out); });
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* out) override
    {
        if (!out)
            return E_POINTER;
        VariantInit(out);
        return On(
            child,
            [&](TControl& c) {
                out->vt = VT_I4;
                out->lVal = ToRole(c.AccessibleRole());
                return S_OK;
            },
            [&](IAccessible* a, VARIANT v) { return a->get_accRole(v, out); });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* out) override
    {
        if (!out)
            return E_POINTER;
        VariantInit(out);
        LONG id = 0;
        // On decodes the id again, but the model function below needs it too, to tell this control
        // from a painted child.
        if (!ChildId(child, id))
            return E_INVALIDARG;
        return On(
            child,
            [&](TControl& c) {
                LONG state = ToState(c);
                // The system's object adds what it knows of its own control (a default
                // button, a read-only edit); the model's bits stay the model's.
                VARIANT system;
                VariantInit(&system);
                // Only the window's own control is merged with the system's state, because a
                // painted child is unknown to the system. If the system reports unavailable and
                // default while the model says enabled, the mask drops unavailable and keeps
                // default.
                if (id == CHILDID_SELF && std_ && SUCCEEDED(std_->get_accState(Self(), &system)) && system.vt == VT_I4)
                    state |= system.lVal & ~kModelStates;
                out->vt = VT_I4;
                out->lVal = state;
                return S_OK;
            },
            [&](IAccessible* a, VARIANT v) { return a->get_accState(v, out); });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return OnSelfOrSystem(child, [&](IAccessible* a, VARIANT v) { return a->get_accHelp(v, out); });
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override
    {
        if (file)
            *file = nullptr;
        // The file pointer may be null here, unlike in the other getters; it is cleared only when
        // it is given, then passed on as it is.
        return OnSelfOrSystem(child, [&](IAccessible* a, VARIANT v) { return a->get_accHelpTopic(file, v, topic); });
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return OnSelfOrSystem(child, [&](IAccessible* a, VARIANT v) { return a->get_accKeyboardShortcut(v, out); });
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* out) override
    {
        if (!out)
            return E_POINTER;
        VariantInit(out);
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        const std::vector<TControl*> children = Children();
        // GetFocus knows only the windows attached to the calling thread's message queue, so it
        // gives null while another program has the focus.
        HWND focus = GetFocus();
        for (std::size_t i = 0; i < children.size(); ++i) {
            TControl* c = children[i];
            HWND w = WindowOf(c);
            // Painted children are asked through the model, as they have no window that could hold
            // the focus. This has to come before the test for the window itself, which would
            // otherwise answer for its focused child.
            if (!w && c->AccessibleState().Contains(asFocused)) {
                out->vt = VT_I4;
                out->lVal = static_cast<LONG>(i + 1);
                return S_OK;
            }
            // IsChild is false for the window itself, hence the separate comparison. Focus further
            // down still gives the direct child's object, which the client can ask in turn.
            if (w && focus && (w == focus || IsChild(w, focus))) {
                out->vt = VT_DISPATCH;
                out->pdispVal = ClientOf(w);
                return out->pdispVal ? S_OK : S_FALSE;
            }
        }
        if (focus == handle_->Window()) {
            out->vt = VT_I4;
            out->lVal = CHILDID_SELF;
            return S_OK;
        }
        // The focus is neither here nor below, so out stays VT_EMPTY.
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* out) override
    {
        if (!out)
            return E_POINTER;
        VariantInit(out);
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        return std_ ? std_->get_accSelection(out) : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        LONG id = 0;
        if (!ChildId(child, id))
            return E_INVALIDARG;
        return On(
            child,
            [&](TControl& c) {
                // The model's action comes first. Only a control without one falls through to the
                // system's default action, and only for the window's own control.
                if (const wchar_t* name = ActionName(c)) {
                    *out = SysAllocString(name);
                    return *out ? S_OK : E_OUTOFMEMORY;
                }
                // The system's own action of its control (a combo box opens).
                return id == CHILDID_SELF && std_ ? std_->get_accDefaultAction(Self(), out) : S_FALSE;
            },
            [&](IAccessible* a, VARIANT v) { return a->get_accDefaultAction(v, out); });
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override
    {
        // accSelect can move the focus or the selection, which here is left to the system's
        // object; a child from the model's list gets S_FALSE.
        return OnSelfOrSystem(child, [&](IAccessible* a, VARIANT v) { return a->accSelect(flags, v); });
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override
    {
        if (!left || !top || !width || !height)
            return E_POINTER;
        *left = *top = *width = *height = 0;
        return On(
            child,
            [&](TControl& c) {
                RECT r{};
                HWND own = handle_->Window();
                // On passes either the window's control or a painted child, and comparing
                // addresses tells them apart.
                if (&c == handle_->Control()) {
                    // A control's window, or a form's client area (its frame is the system's).
                    if (!GetWindowRect(own, &r))
                        return E_FAIL;
                    POINT origin{0, 0};
                    RECT client{};
                    // For a form the client area replaces the window rectangle. If either
                    // conversion fails, the window rectangle read above stays in place.
                    if (c.AccessibleRole() == arWindow && ClientToScreen(own, &origin) && GetClientRect(own, &client))
                        r = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
                } else {
                    // A light-weight child: its bounds in the window's pixels, on the screen.
                    const TRect b = handle_->ToDevice(c.BoundsRect());
                    POINT origin{0, 0};
                    ClientToScreen(own, &origin);
                    // Clients expect screen coordinates, so the window's client origin is added.
                    // With the origin at 100, 200 and bounds of 10, 20, 60, 45, the result is 110,
                    // 220, 160, 245, reported as left 110, top 220, width 50 and height 25.
                    r = RECT{origin.x + b.Left, origin.y + b.Top, origin.x + b.Right, origin.y + b.Bottom};
                }
                *left = r.left;
                *top = r.top;
                *width = r.right - r.left;
                *height = r.bottom - r.top;
                return S_OK;
            },
            [&](IAccessible* a, VARIANT v) { return a->accLocation(left, top, width, height, v); });
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* out) override
    {
        if (!out)
            return E_POINTER;
        VariantInit(out);
        return OnSelfOrSystem(start, [&](IAccessible* a, VARIANT v) { return a->accNavigate(direction, v, out); });
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* out) override
    {
        if (!out)
            return E_POINTER;
        VariantInit(out);
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        HWND own = handle_->Window();
        RECT r{};
        // Tested in screen coordinates; the painted children below need the client coordinates
        // worked out next.
        if (!GetWindowRect(own, &r) || !PtInRect(&r, POINT{x, y}))
            return S_FALSE;
        POINT client{x, y};
        ScreenToClient(own, &client);
        const std::vector<TControl*> children = Children();
        // Windows lie over what their parent paints; of the painted ones the last is on top.
        for (std::size_t i = children.size(); i-- > 0;) {
            HWND w = WindowOf(children[i]);
            RECT cr{};
            // A hidden child window is passed over, so the point goes to what lies beneath it. The
            // search stops at the direct child's object, and the client asks that one for anything
            // deeper.
            if (w && IsWindowVisible(w) && GetWindowRect(w, &cr) && PtInRect(&cr, POINT{x, y})) {
                out->vt = VT_DISPATCH;
                out->pdispVal = ClientOf(w);
                return out->pdispVal ? S_OK : S_FALSE;
            }
        }
        // The test runs before the step down, so the unsigned index ends at 0 without wrapping and
        // an empty list is not entered.
        for (std::size_t i = children.size(); i-- > 0;) {
            if (WindowOf(children[i]))
                continue;
            const TRect b = handle_->ToDevice(children[i]->BoundsRect());
            // Right and bottom edges are left out, so neighbours do not share a pixel: with one
            // child from 0 to 50 and the next from 50 to 100, x = 50 belongs to the second.
            if (client.x >= b.Left && client.x < b.Right && client.y >= b.Top && client.y < b.Bottom) {
                out->vt = VT_I4;
                out->lVal = static_cast<LONG>(i + 1);
                return S_OK;
            }
        }
        out->vt = VT_I4;
        out->lVal = CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        LONG id = 0;
        if (!ChildId(child, id))
            return E_INVALIDARG;
        return On(
            child,
            [&](TControl& c) -> HRESULT {
                // Without an action in the model, the system's object may act for its own control.
                // A painted child has no such object, so the client learns that there is no
                // action.
                if (c.AccessibleAction() == aaNone)
                    return id == CHILDID_SELF && std_ ? std_->accDoDefaultAction(Self()) : DISP_E_MEMBERNOTFOUND;
                if (!c.Showing() || !c.Enabled())
                    return DISP_E_MEMBERNOTFOUND;
                // Done from the message loop, not inside the reader's call: the action may
                // open windows or a message box, and the reader waits for no answer of it.
                std::weak_ptr<bool> alive = alive_;
                // The posted function may run after this object has been released, so it captures
                // copies of what it needs and not this.
                Win32Handle* handle = handle_;
                TControl* target = &c;
                Win32Backend* backend = Win32Backend::Instance();
                if (!backend)
                    return E_FAIL;
                backend->Post([alive, handle, target] {
                    // The flag has to be tested before handle is followed, because the window may
                    // have been closed between the post and this run.
                    const std::shared_ptr<bool> a = alive.lock();
                    if (!a || !*a)
                        return;
                    // Still the window's control or one that it paints (compared, not read).
                    TWinControl* control = handle->Control();
                    // The target may have been destroyed while the window lived on, so its address
                    // is looked for among the window's present controls before it is used.
                    bool found = target == control;
                    for (int i = 0; !found && i < control->ControlCount(); ++i)
                        found = control->Controls(i) == target;
                    if (found)
                        target->AccessiblePress();
                });
                return S_OK;
            },
            [&](IAccessible* a, VARIANT v) { return a->accDoDefaultAction(v); });
    }

protected:
    HWND OwnWindow() const override { return handle_->Window(); }
    LONG Count() const override
    {
        // The count has to come from the same list as Entry and On use, or the ids would not
        // match. A failed call counts as no children.
        if (UsesSystemChildren()) {
            LONG n = 0;
            return SUCCEEDED(std_->get_accChildCount(&n)) ? n : 0;
        }
        return static_cast<LONG>(Children().size());
    }
    void Entry(LONG id, VARIANT& out) const override
    {
        VariantInit(&out);
        out.vt = VT_I4;
        // The simple element is the default answer. It is replaced below only when the child turns
        // out to have an object of its own.
        out.lVal = id;
        IDispatch* d = nullptr;
        if (UsesSystemChildren()) {
            VARIANT v = Self();
            v.lVal = id;
            if (SUCCEEDED(std_->get_accChild(v, &d)) && d) {
                // The reference that the system returned moves into the variant and is not
                // released here.
                out.vt = VT_DISPATCH;
                out.pdispVal = d;
            }
            return;
        }
        const std::vector<TControl*> children = Children();
        // The id must lie within 1 to Count, which the callers ensure. If the child's window gives
        // no object, the entry stays a simple element.
        if (HWND w = WindowOf(children[static_cast<std::size_t>(id - 1)]); w && (d = ClientOf(w))) {
            out.vt = VT_DISPATCH;
            out.pdispVal = d;
        }
    }

private:
    // Built anew on each call and not kept, because controls and their windows may come and go
    // between two calls of a client.
    std::vector<TControl*> Children() const { return ScreenChildren(handle_->Control()); }
    // A system control that the model gives no children (a combo box): the system's own.
    bool UsesSystemChildren() const { return std_ && handle_->Control()->ControlCount() == 0; }

    // Runs model for this control (CHILDID_SELF) or a light-weight child, system with the
    // object of a child window; exceptions from the model become E_FAIL.
    template <class Model, class System>
    HRESULT On(const VARIANT& child, Model model, System system)
    {
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        LONG id = 0;
        if (!ChildId(child, id))
            return E_INVALIDARG;
        // A C++ exception must not cross a COM call, as the caller may be another process or
        // another language.
        try {
            if (id == CHILDID_SELF)
                return model(*handle_->Control());
            if (UsesSystemChildren()) {
                // The system's children: an object of their own, or a simple element that
                // the system's object answers for.
                IDispatch* d = nullptr;
                // No object for this id means a simple element, so the system's object is asked
                // with the child's id unchanged.
                if (FAILED(std_->get_accChild(child, &d)) || !d)
                    return system(std_, child);
                IAccessible* a = nullptr;
                const HRESULT hr = d->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&a));
                // The IAccessible pointer holds its own reference, so the first one can be given
                // back before the result is checked.
                d->Release();
                if (FAILED(hr))
                    return hr;
                // The child's object is asked about itself, since the id counted only in its
                // parent's list.
                const HRESULT result = system(a, Self());
                a->Release();
                return result;
            }
            const std::vector<TControl*> children = Children();
            if (id < 1 || id > static_cast<LONG>(children.size()))
                return E_INVALIDARG;
            // Ids count from 1 and the vector from 0.
            TControl* c = children[static_cast<std::size_t>(id - 1)];
            HWND w = WindowOf(c);
            if (!w)
                return model(*c);
            // AccessibleObjectFromWindow asks the child's window with WM_GETOBJECT, so the window
            // itself decides which object answers.
            IAccessible* a = nullptr;
            if (FAILED(AccessibleObjectFromWindow(w, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                  reinterpret_cast<void**>(&a))) ||
                !a)
                return E_FAIL;
            const HRESULT result = system(a, Self());
            a->Release();
            return result;
        } catch (...) {
            return E_FAIL;
        }
    }
    // What only the system's object knows: asked of it for this control, nothing for a child.
    template <class System>
    HRESULT OnSelfOrSystem(const VARIANT& child, System system)
    {
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        LONG id = 0;
        if (!ChildId(child, id))
            return E_INVALIDARG;
        // Where the model supplies the children, a valid id gets S_FALSE and no data: with three
        // children, 2 gives S_FALSE and 4 gives E_INVALIDARG.
        if (id != CHILDID_SELF && !UsesSystemChildren())
            return id >= 1 && id <= Count() ? S_FALSE : E_INVALIDARG;
        // The id is passed on unchanged, so the system's object can also answer for simple
        // elements of its own.
        return std_ ? system(std_, child) : S_FALSE;
    }

    // Not owned; null after Drop, and only to be followed after Connected has agreed.
    Win32Handle* handle_;
    std::weak_ptr<bool> alive_;
    // An owned reference to the system's object, or null when it could not be created.
    IAccessible* std_ = nullptr;
};

// The entries of a form's menu bar, from the model's main menu: the bar, and each entry an
// object of its own whose children are its sub-entries. The item is only compared until
// it is found in the form's menu again.
class MenuAccessible final : public AccessibleBase {
public:
    // The entry is remembered by address alone; Item has to find it again in the form's menu
    // before it may be read.
    MenuAccessible(Win32Handle* handle, TMenuItem* item) : handle_(handle), alive_(handle->Alive()), item_(item)
    {
        LiveObjects().insert(this);
    }
    ~MenuAccessible() override { LiveObjects().erase(this); }

    bool Connected() const override
    {
        const std::shared_ptr<bool> alive = alive_.lock();
        // The order matters, since Item follows the handle. An entry that has left the form's menu
        // also counts as disconnected, even while the window lives.
        return handle_ && alive && *alive && handle_->Window() && Item();
    }
    void Drop() override { handle_ = nullptr; }
    Win32Handle* Owner() const override { return handle_; }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        // An entry without a parent is the root, which stands for the menu bar itself. Its parent
        // is the system's window object; for another entry a new object is made, so two objects
        // may describe the same entry.
        TMenuItem* parent = Item()->Parent();
        if (!parent)
            return AccessibleObjectFromWindow(handle_->Window(), static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch),
                                              reinterpret_cast<void**>(out));
        *out = new MenuAccessible(handle_, parent);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        HRESULT hr = Check(child);
        if (hr != S_OK)
            return hr;
        // The root is the bar and has no caption to report.
        return Item()->Parent() ? ToBstr(CaptionText(Item()->Caption()), out) : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* out) override { return Nothing(child, out); }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override { return Nothing(child, out); }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* out) override
    {
        if (!out)
            return E_POINTER;
        VariantInit(out);
        HRESULT hr = Check(child);
        if (hr != S_OK)
            return hr;
        out->vt = VT_I4;
        out->lVal = Item()->Parent() ? ROLE_SYSTEM_MENUITEM : ROLE_SYSTEM_MENUBAR;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* out) override
    {
        if (!out)
            return E_POINTER;
        VariantInit(out);
        HRESULT hr = Check(child);
        if (hr != S_OK)
            return hr;
        TMenuItem* item = Item();
        LONG state = 0;
        if (item->Checked())
            state |= STATE_SYSTEM_CHECKED;
        if (!item->Enabled())
            state |= STATE_SYSTEM_UNAVAILABLE;
        // The bar has sub-entries as well but does not pop up, hence the test for a parent.
        if (item->Count() > 0 && item->Parent())
            state |= STATE_SYSTEM_HASPOPUP;
        out->vt = VT_I4;
        out->lVal = state;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* out) override { return Nothing(child, out); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG*) override
    {
        if (file)
            *file = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* out) override { return Nothing(child, out); }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* out) override
    {
        if (out)
            VariantInit(out);
        // The menu objects do not track focus or selection, so a connected one reports that there
        // is none.
        return Connected() ? S_FALSE : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* out) override { return get_accFocus(out); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        HRESULT hr = Check(child);
        if (hr != S_OK)
            return hr;
        // An entry with sub-entries opens them in the system's menu; the others run.
        if (!Item()->Parent() || Item()->Count() > 0)
            return S_FALSE;
        *out = SysAllocString(L"Execute");
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override
    {
        if (!left || !top || !width || !height)
            return E_POINTER;
        *left = *top = *width = *height = 0;
        HRESULT hr = Check(child);
        if (hr != S_OK)
            return hr;
        // The bar and its top-level entries where the system draws them; the entries of a
        // closed menu are not on the screen.
        HWND window = handle_->Window();
        TMenuItem* item = Item();
        RECT r{};
        bool placed = false;
        MENUBARINFO info{};
        info.cbSize = sizeof info;
        // GetMenuBarInfo takes 0 for the whole bar and counts its entries from 1, hence the 1
        // added to the index below. Deeper entries leave placed false, and the caller gets S_FALSE
        // with zeros.
        if (!item->Parent())
            placed = GetMenuBarInfo(window, static_cast<LONG>(OBJID_MENU), 0, &info) != 0;
        else if (!item->Parent()->Parent())
            placed = GetMenuBarInfo(window, static_cast<LONG>(OBJID_MENU), VisibleIndex(item) + 1, &info) != 0;
        if (!placed)
            return S_FALSE;
        r = info.rcBar;
        *left = r.left;
        *top = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG, VARIANT, VARIANT* out) override
    {
        if (out)
            VariantInit(out);
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG, LONG, VARIANT* out) override
    {
        if (out)
            VariantInit(out);
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        HRESULT hr = Check(child);
        if (hr != S_OK)
            return hr;
        TMenuItem* item = Item();
        // The bar, an entry that only opens others, and a disabled entry have nothing to run.
        if (!item->Parent() || item->Count() > 0 || !item->Enabled())
            return DISP_E_MEMBERNOTFOUND;
        // As the menu's command is run: from the loop, through the model.
        std::weak_ptr<bool> alive = alive_;
        // Copies are captured because this object may be released before the loop runs the
        // function.
        Win32Handle* handle = handle_;
        TMenuItem* target = item;
        Win32Backend* backend = Win32Backend::Instance();
        if (!backend)
            return E_FAIL;
        backend->Post([alive, handle, target] {
            const std::shared_ptr<bool> a = alive.lock();
            // The menu may have changed or the entry gone since the post, so the entry is looked
            // up again. The alive flag comes first because Find follows the handle.
            if (a && *a && Find(handle, target))
                target->Click();
        });
        return S_OK;
    }

protected:
    HWND OwnWindow() const override { return handle_->Window(); }
    // Hidden entries are not counted, so ids run without gaps over the visible ones only.
    LONG Count() const override { return static_cast<LONG>(VisibleItems().size()); }
    void Entry(LONG id, VARIANT& out) const override
    {
        VariantInit(&out);
        out.vt = VT_DISPATCH;
        // Each call makes a new object whose first reference goes to the receiver of the variant.
        // The id must lie within 1 to Count.
        out.pdispVal = new MenuAccessible(handle_, VisibleItems()[static_cast<std::size_t>(id - 1)]);
    }

private:
    static TMenuItem* Root(Win32Handle* handle)
    {
        // Null when the control is not a form or the form has no menu; the objects of that menu
        // then count as disconnected.
        auto* form = dynamic_cast<TCustomForm*>(handle->Control());
        return form && form->Menu() ? form->Menu()->Items() : nullptr;
    }
    static bool Within(TMenuItem* node, const TMenuItem* item)
    {
        // Walks depth first through the menu's present entries. The start node is compared as
        // well, so the object for the bar finds its own root.
        if (node == item)
            return true;
        for (int i = 0; i < node->Count(); ++i)
            if (Within(node->Items(i), item))
                return true;
        return false;
    }
    static bool Find(Win32Handle* handle, const TMenuItem* item)
    {
        // The root is fetched on each search, so objects made for an earlier menu of the form are
        // no longer found after it has been replaced.
        TMenuItem* root = Root(handle);
        return root && Within(root, item);
    }
    // The one way to the entry that may be followed; item_ itself may be out of date. Each call
    // searches the menu again.
    TMenuItem* Item() const { return Find(handle_, item_) ? item_ : nullptr; }
    std::vector<TMenuItem*> VisibleItems() const
    {
        std::vector<TMenuItem*> items;
        // Null when the entry has left the menu, which gives an empty list.
        TMenuItem* item = Item();
        for (int i = 0; item && i < item->Count(); ++i)
            if (item->Items(i)->Visible())
                items.push_back(item->Items(i));
        return items;
    }
    static LONG VisibleIndex(TMenuItem* item)
    {
        // Counts the visible entries before this one, which must have a parent. With File, a
        // hidden Edit and View, View gets 1, and accLocation then asks for entry 2 of the bar.
        LONG n = 0;
        TMenuItem* parent = item->Parent();
        for (int i = 0; i < parent->Count() && parent->Items(i) != item; ++i)
            n += parent->Items(i)->Visible() ? 1 : 0;
        return n;
    }
    HRESULT Check(const VARIANT& child) const
    {
        // S_OK also means that Item has just been found, so callers may use it at once without a
        // null test.
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        LONG id = 0;
        if (!ChildId(child, id))
            return E_INVALIDARG;
        return id == CHILDID_SELF ? S_OK : E_INVALIDARG; // every entry is an object of its own
    }
    HRESULT Nothing(const VARIANT& child, BSTR* out) const
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // For properties that a menu entry does not have: a valid request gets S_FALSE and a null
        // string, a bad one its error.
        const HRESULT hr = Check(child);
        return hr == S_OK ? S_FALSE : hr;
    }

    Win32Handle* handle_;
    std::weak_ptr<bool> alive_;
    // Not owned, and possibly out of date; read it through Item.
    TMenuItem* item_;
};

// Takes over the creator's reference to the object. If LresultFromObject fails and keeps none, the
// Release below frees the object.
LRESULT Answer(AccessibleBase* object, WPARAM wParam)
{
    // The result holds its own reference (released when the reader takes the object).
    const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(object));
    object->Release();
    return result;
}

} // namespace

namespace Win32Accessible {

// Creates a new object for each request. Zero is the usual reply to WM_GETOBJECT when there is no
// object to give.
LRESULT ClientObject(Win32Handle* handle, WPARAM wParam)
{
    if (!handle->Window())
        return 0;
    return Answer(new ControlAccessible(handle), wParam);
}

LRESULT MenuObject(Win32Handle* handle, WPARAM wParam)
{
    auto* form = dynamic_cast<TCustomForm*>(handle->Control());
    // Both menus are needed: the model's supplies the entries, and the window's is the bar that
    // accLocation measures.
    if (!handle->Window() || !form || !form->Menu() || !GetMenu(handle->Window()))
        return 0;
    return Answer(new MenuAccessible(handle, form->Menu()->Items()), wParam);
}

void FocusMoved(Win32Handle* handle, TControl* child)
{
    if (!handle->Window())
        return;
    // The id that the window's object gives the child now.
    const std::vector<TControl*> children = ScreenChildren(handle->Control());
    // The event carries an id and no object, so it has to follow the same order as the window's
    // object uses: the third child in the list is announced as 3. A child that is not in the list
    // raises no event.
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i] == child)
            NotifyWinEvent(EVENT_OBJECT_FOCUS, handle->Window(), static_cast<LONG>(OBJID_CLIENT),
                           static_cast<LONG>(i + 1));
}

void Disconnect(Win32Handle* handle)
{
    // Collected first, because releasing an object below may destroy it, and its destructor erases
    // it from the set that this loop walks.
    std::vector<AccessibleBase*> owned;
    for (AccessibleBase* object : LiveObjects())
        if (object->Owner() == handle)
            owned.push_back(object);
    for (AccessibleBase* object : owned) {
        // Held while its clients are cut off: that may free it.
        object->AddRef();
        // Dropped before the clients are cut off, so a call that still arrives finds the object
        // disconnected. Clients in this process may keep their pointers and get
        // CO_E_OBJNOTCONNECTED from then on.
        object->Drop();
        CoDisconnectObject(static_cast<IAccessible*>(object), 0);
        object->Release();
    }
}

} // namespace Win32Accessible
