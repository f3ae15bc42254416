// Walks another program's window as a screen reader on Windows does, for the end-to-end
// checks under Wine: the accessible objects of its client area and of its menu bar
// (AccessibleObjectFromWindow, AccessibleChildren), one line per object or element:
//
//   <indent><role> "<name>" [<states>] @<left>,<top>,<width>,<height> {<default action>}
//
// indented two spaces per level, names in UTF-8, the rectangle in screen pixels.
//
//   accessibletreeprobe <window title>                  prints the tree
//   accessibletreeprobe <window title> --do <name>      does the default action of the
//                                                       first object of that name
// A window given as "hwnd:<hex>" is that window. Exit status: 0 done, 1 no such window
// or object, 2 wrong use, 3 the system refused.
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <io.h>

namespace {

std::string Utf8(const wchar_t* text, std::size_t length)
{
    if (!text || length == 0)
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), n, nullptr, nullptr);
    return out;
}

std::string Take(BSTR text)
{
    std::string out = text ? Utf8(text, SysStringLen(text)) : std::string();
    SysFreeString(text);
    return out;
}

// Line breaks of a multi-line name stay on the line.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
        out += c == '\r'   ? std::string("\\r")
               : c == '\n' ? std::string("\\n")
               : c == '"'  ? std::string("\\\"")
                           : std::string(1, c);
    return out + "\"";
}

std::string RoleName(LONG role)
{
    switch (role) {
    case ROLE_SYSTEM_CLIENT: return "client";
    case ROLE_SYSTEM_WINDOW: return "window";
    case ROLE_SYSTEM_PUSHBUTTON: return "push button";
    case ROLE_SYSTEM_CHECKBUTTON: return "check button";
    case ROLE_SYSTEM_COMBOBOX: return "combo box";
    case ROLE_SYSTEM_GROUPING: return "grouping";
    case ROLE_SYSTEM_STATICTEXT: return "static text";
    case ROLE_SYSTEM_TEXT: return "text";
    case ROLE_SYSTEM_LIST: return "list";
    case ROLE_SYSTEM_LISTITEM: return "list item";
    case ROLE_SYSTEM_STATUSBAR: return "status bar";
    case ROLE_SYSTEM_GRAPHIC: return "graphic";
    case ROLE_SYSTEM_PANE: return "pane";
    case ROLE_SYSTEM_MENUBAR: return "menu bar";
    case ROLE_SYSTEM_MENUITEM: return "menu item";
    case ROLE_SYSTEM_MENUPOPUP: return "menu popup";
    case ROLE_SYSTEM_TITLEBAR: return "title bar";
    case ROLE_SYSTEM_SCROLLBAR: return "scroll bar";
    default: return "role " + std::to_string(role);
    }
}

std::string StateNames(LONG state)
{
    static const std::pair<LONG, const char*> names[] = {
        {STATE_SYSTEM_FOCUSABLE, "focusable"},     {STATE_SYSTEM_FOCUSED, "focused"},
        {STATE_SYSTEM_CHECKED, "checked"},         {STATE_SYSTEM_PRESSED, "pressed"},
        {STATE_SYSTEM_UNAVAILABLE, "unavailable"}, {STATE_SYSTEM_INVISIBLE, "invisible"},
        {STATE_SYSTEM_HASPOPUP, "haspopup"},       {STATE_SYSTEM_READONLY, "readonly"},
        {STATE_SYSTEM_DEFAULT, "default"},
    };
    std::string out;
    for (auto [bit, name] : names)
        if (state & bit)
            out += (out.empty() ? "" : ",") + std::string(name);
    return out;
}

VARIANT Id(LONG id)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// One object (child CHILDID_SELF) or one simple element of its parent.
struct Node {
    IAccessible* Object;
    LONG Child;

    std::string Name() const
    {
        BSTR name = nullptr;
        return SUCCEEDED(Object->get_accName(Id(Child), &name)) ? Take(name) : std::string();
    }
    std::string Describe() const
    {
        VARIANT role, state;
        VariantInit(&role);
        VariantInit(&state);
        std::string line;
        line += SUCCEEDED(Object->get_accRole(Id(Child), &role)) && role.vt == VT_I4 ? RoleName(role.lVal) : "?";
        line += " " + Quoted(Name());
        line += " [" +
                (SUCCEEDED(Object->get_accState(Id(Child), &state)) && state.vt == VT_I4 ? StateNames(state.lVal)
                                                                                         : std::string("?")) +
                "]";
        VariantClear(&role);
        VariantClear(&state);
        LONG x = 0, y = 0, w = 0, h = 0;
        if (Object->accLocation(&x, &y, &w, &h, Id(Child)) == S_OK)
            line +=
                " @" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h);
        BSTR action = nullptr;
        if (Object->get_accDefaultAction(Id(Child), &action) == S_OK)
            line += " {" + Take(action) + "}";
        else
            SysFreeString(action);
        return line;
    }
};

// Visits node and, for an object, its children; visit returns false to stop the walk.
template <class Visit>
bool Walk(const Node& node, int depth, Visit& visit)
{
    if (!visit(node, depth))
        return false;
    if (node.Child != CHILDID_SELF || depth > 30)
        return true;
    LONG count = 0;
    if (FAILED(node.Object->get_accChildCount(&count)) || count <= 0)
        return true;
    std::vector<VARIANT> children(static_cast<std::size_t>(count));
    LONG got = 0;
    if (FAILED(AccessibleChildren(node.Object, 0, count, children.data(), &got)))
        return true;
    bool go = true;
    for (LONG i = 0; i < got; ++i) {
        VARIANT& v = children[static_cast<std::size_t>(i)];
        if (go && v.vt == VT_I4) {
            go = Walk(Node{node.Object, v.lVal}, depth + 1, visit);
        } else if (go && v.vt == VT_DISPATCH && v.pdispVal) {
            IAccessible* child = nullptr;
            if (SUCCEEDED(v.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&child)))) {
                go = Walk(Node{child, CHILDID_SELF}, depth + 1, visit);
                child->Release();
            }
        }
        VariantClear(&v);
    }
    return go;
}

HWND FindTarget(const char* spec)
{
    if (std::strncmp(spec, "hwnd:", 5) == 0)
        return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(spec + 5, nullptr, 16)));
    const int n = MultiByteToWideChar(CP_UTF8, 0, spec, -1, nullptr, 0);
    std::wstring title(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, spec, -1, title.data(), n);
    return FindWindowW(nullptr, title.c_str());
}

IAccessible* ObjectOf(HWND window, LONG id)
{
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(id), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))))
        return nullptr;
    return object;
}

} // namespace

int main(int argc, char** argv)
{
    _setmode(_fileno(stdout), _O_BINARY);
    const bool doing = argc == 4 && std::string(argv[2]) == "--do";
    if (argc != 2 && !doing) {
        std::fprintf(stderr, "usage: accessibletreeprobe <window title> [--do <name>]\n");
        return 2;
    }
    HWND window = FindTarget(argv[1]);
    if (!window || !IsWindow(window)) {
        std::fprintf(stderr, "no window %s\n", argv[1]);
        return 1;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int status = 0;
    {
        // The client area's objects, then the menu bar's (a window may have none).
        const LONG roots[] = {OBJID_CLIENT, OBJID_MENU};
        std::string wanted = doing ? argv[3] : "";
        bool found = false;
        HRESULT done = S_OK;
        for (LONG id : roots) {
            IAccessible* root = ObjectOf(window, id);
            if (!root) {
                if (!doing)
                    std::printf("%s: none\n", id == OBJID_CLIENT ? "client" : "menu");
                continue;
            }
            auto visit = [&](const Node& node, int depth) {
                if (doing) {
                    if (node.Name() != wanted)
                        return true;
                    found = true;
                    done = node.Object->accDoDefaultAction(Id(node.Child));
                    return false;
                }
                std::printf("%s%s\n", std::string(static_cast<std::size_t>(depth) * 2, ' ').c_str(),
                            node.Describe().c_str());
                return true;
            };
            Walk(Node{root, CHILDID_SELF}, 0, visit);
            root->Release();
            if (found)
                break;
        }
        if (doing) {
            if (!found) {
                std::fprintf(stderr, "no object named %s\n", wanted.c_str());
                status = 1;
            } else if (FAILED(done)) {
                std::fprintf(stderr, "the default action of %s failed: 0x%08lx\n", wanted.c_str(),
                             static_cast<unsigned long>(done));
                status = 3;
            } else {
                std::printf("done %s\n", wanted.c_str());
            }
        }
    }
    std::fflush(stdout);
    CoUninitialize();
    return status;
}
