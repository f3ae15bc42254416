#pragma once

#include "framework/controls/BorderStyle.h"
#include "framework/controls/CustomControl.h"
#include "framework/menus/MenuHost.h"

#include <array>
#include <cstdint>
#include <vector>

class TMainMenu;

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
// The names layouts store, in the enumeration's order.
constexpr auto EnumNames(TFormStyle)
{
    return std::to_array<const char*>({"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"});
}
static_assert(EnumNames(TFormStyle{}).size() == fsStayOnTop + 1);
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
// The names layouts store, in the enumeration's order.
constexpr auto EnumNames(TPosition)
{
    return std::to_array<const char*>({"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                                       "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"});
}
static_assert(EnumNames(TPosition{}).size() == poOwnerFormCenter + 1);
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
// The names layouts store, in the enumeration's order.
constexpr auto EnumNames(TWindowState)
{
    return std::to_array<const char*>({"wsNormal", "wsMinimized", "wsMaximized"});
}
static_assert(EnumNames(TWindowState{}).size() == wsMaximized + 1);
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = TEvent<void(TObject* Sender, TCloseAction& Action)>;

// A top-level window. Left/Top/Width/Height are its outer frame in screen coordinates;
// the client area lies inside the frame, below the menu bar.
class TCustomForm : public TCustomControl, public TMenuHost {
public:
    T_CLASS_NAME(TCustomForm)

    // An empty form, with no stored layout.
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    TWidgetKind WidgetKind() const override { return wkForm; }
    TAccessibleRole AccessibleRole() const override { return arWindow; }

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle value);
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle value);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition value) { position_ = value; }
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState value);
    bool AutoScroll() const { return autoScroll_; }
    void SetAutoScroll(bool value) { autoScroll_ = value; }

    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* value);
    void MenuChanged() override;
    void MenuGone() override { SetMenu(nullptr); }

    TRect ClientRect() const override;
    void SetClientWidth(int value) override;
    void SetClientHeight(int value) override;
    TPoint ClientOrigin() const override;
    // Frame and menu bar around the client area.
    TRect NonClientMargins() const;
    // Called by the screen backend when the window system's frame turned out dw wider and
    // dh higher than the one the outer size was figured with: the client size stays, so
    // the outer size and its limits grow by as much; a centred form keeps its centre.
    void FrameChanged(int dw, int dh);
    // Called by the screen backend when the window system maximised, restored or
    // minimised the window: the state follows without being handed back.
    void WindowStateChanged(TWindowState value);

    TWinControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* value);
    // Gives Control the focus now if this form is active, else when it becomes active.
    void FocusControl(TWinControl* Control);
    bool FocusWithin(TWinControl* control) override
    {
        FocusControl(control);
        return true;
    }
    bool IsForm() const override { return true; }
    bool Active() const { return active_; }

    // Enter or Esc (VK_RETURN, VK_ESCAPE) that no control took for itself: the first control
    // that answers CM_DIALOGKEY acts on it. True when one did.
    bool DialogKey(WPARAM key);

    void SetVisible(bool value) override;
    void Close();
    // Hides the form and frees it once the handling in progress has returned.
    void Release();
    // The form shows its window (and the window system's activation follows).
    void BringToFront();

    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int value) { pixelsPerInch_ = value; }
    int TextHeight() const { return textHeight_; }
    void SetTextHeight(int value) { textHeight_ = value; }

    // The window icon, as the bytes of an .ico file.
    const std::vector<std::uint8_t>& IconData() const { return iconData_; }
    void SetIconData(std::vector<std::uint8_t> data);

    // Raises OnCreate: after the constructor has finished, layout included.
    void AfterConstruction() override { DoCreate(); }
    void DoCreate();
    // Called by the screen when this form becomes, or stops being, the active form.
    void SetActive(bool value);

    TNotifyEvent OnCreate;
    TCloseEvent OnClose;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

protected:
    // A form paints its background and its light-weight children; a form class with a
    // Paint of its own says so here.
    bool HasCustomPaint() const override { return false; }
    void Dispatch(TMessage& Message) override;
    void Resize() override;
    virtual void DoClose(TCloseAction& Action);

private:
    void WMActivateDefault(TMessage& Message);
    void PlaceForShowing();
    // The frame's width and height (left plus right, top plus bottom) now.
    TPoint FrameSize() const;
    // A form sized while hidden, with a frame that the window system has since turned out
    // not to have, takes the real one on before it shows: the client size asked for is the
    // one the user gets.
    void AdoptCurrentFrame();

    TFormBorderStyle borderStyle_ = bsSizeable;
    TFormStyle formStyle_ = fsNormal;
    TPosition position_ = poDesigned;
    TWindowState windowState_ = wsNormal;
    bool autoScroll_ = true;
    TMainMenu* menu_ = nullptr;
    TPoint sizedWith_{}; // the frame size that the outer size was last figured with
    TWinControl* activeControl_ = nullptr;
    bool active_ = false;
    bool placed_ = false;
    int pixelsPerInch_ = 96;
    int textHeight_ = 13;
    std::vector<std::uint8_t> iconData_;
};

// The form that holds Control, or nullptr.
TCustomForm* GetParentForm(const TControl* Control);
