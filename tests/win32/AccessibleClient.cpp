#include "tests/win32/AccessibleClient.h"

#include <windows.h>

#include <oleacc.h>

namespace {

static_assert(AccessibleClient::RoleClient == ROLE_SYSTEM_CLIENT &&
              AccessibleClient::RoleGraphic == ROLE_SYSTEM_GRAPHIC &&
              AccessibleClient::RolePushButton == ROLE_SYSTEM_PUSHBUTTON &&
              AccessibleClient::RoleCheckButton == ROLE_SYSTEM_CHECKBUTTON);
static_assert(AccessibleClient::StateUnavailable == STATE_SYSTEM_UNAVAILABLE &&
              AccessibleClient::StateFocused == STATE_SYSTEM_FOCUSED &&
              AccessibleClient::StatePressed == STATE_SYSTEM_PRESSED &&
              AccessibleClient::StateChecked == STATE_SYSTEM_CHECKED &&
              AccessibleClient::StateFocusable == STATE_SYSTEM_FOCUSABLE);
static_assert(FocusEventRecorder::ObjectClient == OBJID_CLIENT);

VARIANT Id(long id)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// Test texts are ASCII.
std::string Take(BSTR text)
{
    std::string out;
    for (UINT i = 0; text && i < SysStringLen(text); ++i)
        out += static_cast<char>(text[i]);
    SysFreeString(text);
    return out;
}

std::vector<FocusEventRecorder::Event>& Heard()
{
    static std::vector<FocusEventRecorder::Event> events;
    return events;
}

void CALLBACK Hear(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    Heard().push_back({window, object, child});
}

} // namespace

const long AccessibleClient::NotConnected = CO_E_OBJNOTCONNECTED;
const long AccessibleClient::NoSuchMember = DISP_E_MEMBERNOTFOUND;

AccessibleClient::~AccessibleClient()
{
    if (object_)
        object_->Release();
}

AccessibleClient AccessibleClient::OfWindow(HWND__* window)
{
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))))
        object = nullptr;
    return AccessibleClient(object);
}

std::string AccessibleClient::Name(long child) const
{
    BSTR name = nullptr;
    return object_ && SUCCEEDED(object_->get_accName(Id(child), &name)) ? Take(name) : "<failed>";
}

long AccessibleClient::Role(long child) const
{
    VARIANT v;
    VariantInit(&v);
    return object_ && SUCCEEDED(object_->get_accRole(Id(child), &v)) && v.vt == VT_I4 ? v.lVal : -1;
}

long AccessibleClient::State(long child) const
{
    VARIANT v;
    VariantInit(&v);
    return object_ && SUCCEEDED(object_->get_accState(Id(child), &v)) && v.vt == VT_I4 ? v.lVal : -1;
}

std::string AccessibleClient::DefaultAction(long child) const
{
    BSTR action = nullptr;
    return object_ && object_->get_accDefaultAction(Id(child), &action) == S_OK ? Take(action) : "";
}

std::vector<long> AccessibleClient::Location(long child) const
{
    LONG x = 0, y = 0, w = 0, h = 0;
    if (!object_ || object_->accLocation(&x, &y, &w, &h, Id(child)) != S_OK)
        return {};
    return {x, y, w, h};
}

std::vector<long> AccessibleClient::Children() const
{
    std::vector<long> ids;
    LONG count = 0;
    if (!object_ || FAILED(object_->get_accChildCount(&count)) || count <= 0)
        return ids;
    std::vector<VARIANT> children(static_cast<std::size_t>(count));
    LONG got = 0;
    if (FAILED(AccessibleChildren(object_, 0, count, children.data(), &got)))
        return ids;
    for (LONG i = 0; i < got; ++i) {
        VARIANT& v = children[static_cast<std::size_t>(i)];
        ids.push_back(v.vt == VT_I4 ? v.lVal : 0);
        VariantClear(&v);
    }
    return ids;
}

AccessibleClient AccessibleClient::Child(long id) const
{
    IDispatch* d = nullptr;
    IAccessible* child = nullptr;
    if (object_ && object_->get_accChild(Id(id), &d) == S_OK && d) {
        if (FAILED(d->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&child))))
            child = nullptr;
        d->Release();
    }
    return AccessibleClient(child);
}

long AccessibleClient::HitTest(long x, long y) const
{
    VARIANT v;
    VariantInit(&v);
    if (!object_ || object_->accHitTest(x, y, &v) != S_OK)
        return -1;
    const long id = v.vt == VT_I4 ? v.lVal : -1;
    VariantClear(&v);
    return id;
}

long AccessibleClient::Focus() const
{
    VARIANT v;
    VariantInit(&v);
    if (!object_ || object_->get_accFocus(&v) != S_OK)
        return -1;
    const long id = v.vt == VT_I4 ? v.lVal : -1;
    VariantClear(&v);
    return id;
}

long AccessibleClient::NameResult(long child) const
{
    BSTR name = nullptr;
    const HRESULT hr = object_->get_accName(Id(child), &name);
    SysFreeString(name);
    return hr;
}

long AccessibleClient::ChildCountResult() const
{
    LONG count = 0;
    return object_->get_accChildCount(&count);
}

long AccessibleClient::DoDefaultAction(long child) const { return object_->accDoDefaultAction(Id(child)); }

FocusEventRecorder::FocusEventRecorder()
{
    Heard().clear();
    hook_ = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, &Hear, GetCurrentProcessId(), 0,
                            WINEVENT_OUTOFCONTEXT);
}

FocusEventRecorder::~FocusEventRecorder()
{
    if (hook_)
        UnhookWinEvent(static_cast<HWINEVENTHOOK>(hook_));
}

const std::vector<FocusEventRecorder::Event>& FocusEventRecorder::Events() const { return Heard(); }

bool WindowShowsChecked(HWND__* window) { return SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED; }
