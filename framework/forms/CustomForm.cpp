#include "framework/forms/CustomForm.h"

#include "framework/backend/Backend.h"
#include "framework/backend/WindowHandle.h"
#include "framework/classes/Exception.h"
#include "framework/controls/Messages.h"
#include "framework/controls/SizeConstraints.h"
#include "framework/forms/Application.h"
#include "framework/forms/Screen.h"
#include "framework/menus/MainMenu.h"

#include <algorithm>

TCustomForm* GetParentForm(const TControl* Control)
{
    const TControl* c = Control;
    while (c && c->Parent())
        c = c->Parent();
    return c && c->IsForm() ? const_cast<TCustomForm*>(static_cast<const TCustomForm*>(c)) : nullptr;
}

TCustomForm::TCustomForm(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
    // The base version is named so that the form's own SetVisible, with its events and handing on
    // of activation, stays out of construction.
    TCustomControl::SetVisible(false);
    SetBounds(0, 0, 320, 240);
    SetColor(clBtnFace);
    Screen->AddForm(this);
}

TCustomForm::~TCustomForm()
{
    MarkDestroying();
    if (menu_)
        menu_->RemoveHost(this);
    DestroyComponents();
    Screen->RemoveForm(this);
    if (Application)
        Application->FormGone(this);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value)
{
    if (borderStyle_ == value)
        return;
    borderStyle_ = value;
    SyncHandle({syStyle});
    // The outer size is unchanged, but another border style can have other margins, so the client
    // area may differ and the layout must run again.
    Resize();
}

void TCustomForm::SetFormStyle(TFormStyle value)
{
    if (formStyle_ == value)
        return;
    formStyle_ = value;
    SyncHandle({syStyle});
}

void TCustomForm::SetWindowState(TWindowState value)
{
    if (windowState_ == value)
        return;
    windowState_ = value;
    SyncHandle({syState});
}

void TCustomForm::SetMenu(TMainMenu* value)
{
    if (menu_ == value)
        return;
    if (menu_)
        menu_->RemoveHost(this);
    menu_ = value;
    if (menu_)
        menu_->AddHost(this);
    SyncHandle({syMenu});
    Resize();
}

void TCustomForm::MenuChanged() { SyncHandle({syMenu}); }

TPoint TCustomForm::FrameSize() const
{
    const TFrameMetrics f = Backend().FrameMetrics(borderStyle_, windowState_ == wsMaximized);
    return {f.Left + f.Right, f.Top + f.Bottom};
}

void TCustomForm::Resize()
{
    sizedWith_ = FrameSize();
    TCustomControl::Resize();
}

void TCustomForm::WindowStateChanged(TWindowState value)
{
    if (windowState_ == value)
        return;
    windowState_ = value;
    // The frame may differ between the states, and with it the client area, although the
    // outer size that the window system reported first stays: that size is the window
    // system's for the new state's frame.
    sizedWith_ = FrameSize();
    Realign();
}

void TCustomForm::AdoptCurrentFrame()
{
    // A maximised window's size is the window system's to give.
    if (windowState_ == wsMaximized)
        return;
    const TPoint now = FrameSize();
    FrameChanged(now.X - sizedWith_.X, now.Y - sizedWith_.Y);
    sizedWith_ = now;
}

TRect TCustomForm::NonClientMargins() const
{
    TFrameMetrics f = Backend().FrameMetrics(borderStyle_, windowState_ == wsMaximized);
    int menu = menu_ ? Backend().MenuBarHeight() : 0;
    // The menu bar counts as part of the top margin: a frame top of 30 with a menu bar of 20 puts
    // the client area 50 below the outer edge.
    return {f.Left, f.Top + menu, f.Right, f.Bottom};
}

void TCustomForm::FrameChanged(int dw, int dh)
{
    if (dw == 0 && dh == 0)
        return;
    const int width = Width() + dw, height = Height() + dh; // before the limits may move it
    TSizeConstraints* c = Constraints();
    // A limit of 0 means none and stays 0. A real limit moves with the frame but not below 1,
    // since reaching 0 would switch it off: 5 changed by -8 gives 1.
    auto grow = [](int limit, int by) { return limit > 0 ? std::max(1, limit + by) : limit; };
    c->SetMinWidth(grow(c->MinWidth(), dw));
    c->SetMaxWidth(grow(c->MaxWidth(), dw));
    c->SetMinHeight(grow(c->MinHeight(), dh));
    c->SetMaxHeight(grow(c->MaxHeight(), dh));
    // A form centred when it was placed stays centred on the same point.
    const bool centred = position_ == poScreenCenter || position_ == poDesktopCenter || position_ == poMainFormCenter ||
                         position_ == poOwnerFormCenter;
    // Half the growth goes to each side: with dw 10, a centred form at Left 100 moves to 95 and
    // its centre stays put. Integer division can leave it one off for odd values.
    SetBounds(centred ? Left() - dw / 2 : Left(), centred ? Top() - dh / 2 : Top(), width, height);
}

TRect TCustomForm::ClientRect() const
{
    TRect m = NonClientMargins();
    int w = Width() - m.Left - m.Right;
    int h = Height() - m.Top - m.Bottom;
    // A form smaller than its own margins reports an empty client area rather than a negative
    // size.
    return Rect(0, 0, w < 0 ? 0 : w, h < 0 ? 0 : h);
}

void TCustomForm::SetClientWidth(int value)
{
    TRect m = NonClientMargins();
    // The inverse of ClientRect: a client width of 300 with side margins of 4 each asks for an
    // outer width of 308.
    SetWidth(value + m.Left + m.Right);
}

void TCustomForm::SetClientHeight(int value)
{
    TRect m = NonClientMargins();
    SetHeight(value + m.Top + m.Bottom);
}

TPoint TCustomForm::ClientOrigin() const
{
    TRect m = NonClientMargins();
    return {Left() + m.Left, Top() + m.Top};
}

void TCustomForm::SetActiveControl(TWinControl* value)
{
    if (activeControl_ == value)
        return;
    // The form itself is refused as well as controls outside it. Null passes, which is how the
    // focus record is cleared.
    if (value && (value == this || !ContainsControl(value)))
        throw EInvalidOperation("Cannot focus a control that is not on the form");
    activeControl_ = value;
    // While the form is inactive the choice is only recorded; WMActivateDefault applies it on
    // activation.
    if (value && active_ && value->Handle())
        value->Handle()->SetFocus();
}

void TCustomForm::FocusControl(TWinControl* Control)
{
    activeControl_ = Control;
    if (Control && Control->Handle())
        Control->Handle()->SetFocus();
}

void TCustomForm::SetIconData(std::vector<std::uint8_t> data)
{
    iconData_ = std::move(data);
    SyncHandle({syIcon});
}

void TCustomForm::PlaceForShowing()
{
    if (placed_)
        return;
    placed_ = true;
    const TRect work = Screen->WorkAreaRect();
    if (Align() == alClient) {
        // A client-aligned form fills the desktop's work area in place of its design bounds.
        SetBounds(work.Left, work.Top, work.Width(), work.Height());
        return;
    }
    switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
        SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        TCustomForm* main = position_ == poOwnerFormCenter ? dynamic_cast<TCustomForm*>(Owner()) : nullptr;
        if (!main && Application)
            main = Application->MainForm();
        if (main && main != this)
            SetBounds(main->Left() + (main->Width() - Width()) / 2, main->Top() + (main->Height() - Height()) / 2,
                      Width(), Height());
        else
            SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
        break;
    }
    case poDefault:
    case poDefaultPosOnly: {
        // The system's choice: a cascade from the work area's top-left corner, below the
        // menu bars of the program's other windows, whose menus stay within the mouse's
        // reach. (Left to itself, a window manager puts a new window over a maximised one
        // at the same corner.)
        static int cascade = 0;
        const int step = 24 * (cascade++ % 8);
        const int left = work.Left + 24 + step;
        int top = work.Top + 24 + step;
        for (TCustomForm* other : Screen->FormList()) {
            if (other == this || !other->Visible() || !other->Menu())
                continue;
            // A maximised window's bar is at the top of the work area, wherever the window
            // system has yet to put it.
            const bool maximized = other->WindowState() == wsMaximized;
            const TPoint client = other->ClientOrigin();
            const int barLeft = maximized ? work.Left : client.X;
            const int barRight = maximized ? work.Right : client.X + other->ClientRect().Width();
            const int barBottom = maximized ? work.Top + other->NonClientMargins().Top : client.Y;
            const int barTop = barBottom - Backend().MenuBarHeight();
            if (left < barRight && left + Width() > barLeft && top < barBottom && top + Height() > barTop)
                top = barBottom + step;
        }
        SetBounds(left, top, Width(), Height());
        break;
    }
    default: break;
    }
}

void TCustomForm::SetVisible(bool value)
{
    if (value == Visible())
        return;
    if (value) {
        AdoptCurrentFrame();
        PlaceForShowing();
        HandleNeeded();
    }
    bool wasActive = active_;
    TCustomControl::SetVisible(value);
    if (value) {
        if (OnShow)
            OnShow(this);
        if (Handle())
            Handle()->Activate();
    } else {
        if (OnHide)
            OnHide(this);
        // The window system keeps pointing at a hidden active window; hand activation on.
        if (wasActive || Screen->ActiveForm() == this)
            Screen->ActivateNextAfterHiding(this);
    }
}

namespace {
bool BroadcastDialogKey(TWinControl* parent, WPARAM key)
{
    // The handlers may add or free controls, so the walk uses a snapshot of the list. It goes
    // depth first: a control is asked before its children, and they before its next sibling.
    for (TControl* c : parent->ControlsSnapshot()) {
        if (c->Perform(CM_DIALOGKEY, key, 0) != 0)
            return true;
        if (auto* w = dynamic_cast<TWinControl*>(c); w && BroadcastDialogKey(w, key))
            return true;
    }
    return false;
}
} // namespace

bool TCustomForm::DialogKey(WPARAM key) { return BroadcastDialogKey(this, key); }

void TCustomForm::BringToFront()
{
    if (!Visible())
        SetVisible(true);
    else if (Handle())
        Handle()->Activate();
}

void TCustomForm::Close()
{
    TCloseAction action = caHide;
    DoClose(action);
    // OnClose can veto the close by setting caNone. For the main form, any other action ends the
    // program, whichever one was chosen.
    if (action == caNone)
        return;
    if (Application && Application->MainForm() == this)
        Application->Terminate();
    else if (action == caHide)
        SetVisible(false);
    else if (action == caFree)
        Release();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
}

void TCustomForm::Release()
{
    // Hidden at once, deleted later: the caller is often one of this form's own handlers, which
    // must return before the object goes.
    SetVisible(false);
    if (Application)
        Application->ReleaseForm(this);
}

void TCustomForm::DoClose(TCloseAction& Action)
{
    if (OnClose)
        OnClose(this, Action);
}

void TCustomForm::DoCreate()
{
    // A failing OnCreate is reported; the form stays made, as the classic form does.
    if (OnCreate)
        Guarded(this, [this] { OnCreate(this); });
}

void TCustomForm::SetActive(bool value)
{
    if (active_ == value)
        return;
    // The state is stored before the message is sent, so handlers already see the new value, and
    // focus is restored before OnActivate runs.
    active_ = value;
    Perform(WM_ACTIVATE, value ? WA_ACTIVE : WA_INACTIVE, 0);
    if (value) {
        if (OnActivate)
            OnActivate(this);
    } else if (OnDeactivate) {
        OnDeactivate(this);
    }
}

void TCustomForm::Dispatch(TMessage& Message)
{
    // Activation is handled here and not passed on to the base class.
    if (Message.Msg == WM_ACTIVATE) {
        WMActivateDefault(Message);
        return;
    }
    TCustomControl::Dispatch(Message);
}

void TCustomForm::WMActivateDefault(TMessage& Message)
{
    // An activated form gives the focus back to the control that had it.
    if (LoWord(Message.WParam) != WA_INACTIVE && activeControl_ && activeControl_->Handle())
        activeControl_->Handle()->SetFocus();
}
