#include "framework/testing/ScriptedPointer.h"

#include "framework/controls/Messages.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"
#include "framework/forms/Screen.h"

#include <vector>

TScriptedPointer::TScriptedPointer() { SetPointerScript(this); }

TScriptedPointer::~TScriptedPointer()
{
    if (PointerScript() == this)
        SetPointerScript(nullptr);
}

static TWinControl* Descend(TWinControl* window, TPoint& client)
{
    for (int i = window->ControlCount() - 1; i >= 0; --i) {
        auto* w = dynamic_cast<TWinControl*>(window->Controls(i));
        if (!w || !w->Visible() || !w->BoundsRect().Contains(client))
            continue;
        client = {client.X - w->Left(), client.Y - w->Top()};
        return Descend(w, client);
    }
    return window;
}

TWinControl* TScriptedPointer::WindowAt(TPoint screen, TPoint& client)
{
    for (TCustomForm* f : Screen->FrontToBack()) {
        client = f->ScreenToClient(screen);
        if (f->ClientRect().Contains(client))
            return Descend(f, client);
    }
    return nullptr;
}

// Whether w is still root or one of its windowed descendants (w may be gone: it is only
// compared, never followed).
static bool Holds(const TWinControl* root, const TWinControl* w)
{
    if (root == w)
        return true;
    for (int i = 0; i < root->ControlCount(); ++i)
        if (auto* child = dynamic_cast<const TWinControl*>(root->Controls(i)); child && Holds(child, w))
            return true;
    return false;
}

void TScriptedPointer::MoveTo(TPoint screen)
{
    position_ = screen;
    if (!Application)
        return;
    // Handlers' errors are reported as the real pointer's are, not thrown at the script.
    Guarded(nullptr, [&] {
        TPoint client;
        TWinControl* w = WindowAt(screen, client);
        TWinControl* left = window_;
        window_ = w;
        if (left && left != w && Screen) {
            bool live = false;
            for (TCustomForm* f : Screen->FormList())
                live = live || Holds(f, left);
            // Going into a child window is not leaving its parent.
            if (live && !(w && left->ContainsControl(w)))
                Application->PointerLeftWindow(left);
        }
        if (w)
            Application->PointerAt(w, client);
    });
}

void TScriptedPointer::Press()
{
    Guarded(nullptr, [&] {
        TPoint client;
        if (TWinControl* w = WindowAt(position_, client))
            Application->MouseButton(w, client, WM_LBUTTONDOWN);
    });
}

void TScriptedPointer::Release()
{
    Guarded(nullptr, [&] {
        TPoint client;
        TWinControl* w = WindowAt(position_, client);
        // Outside every window the control that took the press still gets the release,
        // at the pointer's real place, as a captured pointer does.
        if (TControl* capture = Application->CaptureControl(); !w && capture) {
            w = capture->HasWindow() ? static_cast<TWinControl*>(capture) : capture->Parent();
            if (w)
                client = w->ScreenToClient(position_);
        }
        if (w)
            Application->MouseButton(w, client, WM_LBUTTONUP);
    });
}

void TScriptedPointer::Click()
{
    Press();
    Release();
}
