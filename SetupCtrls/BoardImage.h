#pragma once

#include "framework/extctrls/CustomPanel.h"
#include "framework/graphics/Graphic.h"

#include <memory>
#include <vector>

class TBoardHighlight;
class TMainMenu;
class TPicture;

// The private message by which the help window asks a board image to demonstrate its
// first highlight.
constexpr unsigned WM_BOARDSTART = WM_USER + 162;

// Shows the card photograph and holds the highlight circles over it. It paints its
// picture as a picture control would (stretch, centre, opaque and transparent handling,
// auto-size), centres itself on its parent at every paint, and remembers where it was
// at its first paint so that popups can be placed from the design position.
class TBoardImage : public TCustomPanel {
public:
    T_CLASS_NAME(TBoardImage)

    explicit TBoardImage(TComponent* AOwner);
    ~TBoardImage() override;

    TPicture* Picture() const { return picture_.get(); }
    void SetPicture(const TPicture* value);

    bool Stretch() const { return stretch_; }
    void SetStretch(bool value);
    bool Center() const { return center_; }
    void SetCenter(bool value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool Scale() const { return scale_; }
    void SetScale(bool value);
    bool CenterOnForm() const { return centerOnForm_; }
    void SetCenterOnForm(bool value) { centerOnForm_ = value; }

    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* value) { menu_ = value; }
    TBoardHighlight* First() const { return first_; }
    void SetFirst(TBoardHighlight* value) { first_ = value; }

    int DesignLeft() const { return designLeft_; }
    int DesignTop() const { return designTop_; }

    // Where the picture is drawn in the client area.
    TRect PictureRect() const;
    HPALETTE GetPalette() const;
    bool CanAutoSize(int& NewWidth, int& NewHeight) override;

    void HandlePictureChange(TObject* Sender);
    // Asks the form to realise a changed palette; true when it did.
    bool NotifyPaletteChange();

    TAccessibleRole AccessibleRole() const override { return arGraphic; }

    // Keyboard: the board takes focus, and Tab walks its highlights before it moves on;
    // Enter or Space opens and pins the focused one's popup, Esc closes it.
    // The highlights Tab visits: this board's own, visible and enabled, in child order.
    std::vector<TBoardHighlight*> TabHighlights() const;
    // The highlight that has the keyboard focus, or nullptr (also while the board has none).
    TBoardHighlight* FocusedHighlight() const;
    // The focused highlight wears a mark once the keyboard has been used on the board, as
    // the platform shows focus cues only to keyboard users.
    bool ShowsFocusMark() const;

protected:
    void Paint() override;
    void Dispatch(TMessage& Message) override;

private:
    // Tests read the picture's aspect ratio and whether the design position is known
    // through this seam (tests/support/SetupCtrlsTesting.h).
    friend struct TBoardImageTesting;

    void WMBoardStart(TMessage& Message);
    void WMSetFocus(TMessage& Message);
    void WMKillFocus(TMessage& Message);
    void CMWantSpecialKey(TMessage& Message);
    void WMKeyDown(TMessage& Message);
    // The highlight Tab (or Shift+Tab) goes to from the current one; nullptr past the end.
    TBoardHighlight* NextHighlight(bool forward) const;
    void FocusHighlight(TBoardHighlight* highlight);
    void InvalidateHighlight(TBoardHighlight* highlight);
    // Compares only: control may have been freed.
    bool IsChild(const TControl* control) const;

    std::unique_ptr<TPicture> picture_;
    bool stretch_ = false;
    bool center_ = false;
    bool transparent_ = false;
    bool inPaint_ = false;
    double aspectRatio_ = 1.0;
    bool scale_ = true;
    TMainMenu* menu_ = nullptr;
    bool centerOnForm_ = true;
    bool designPosKnown_ = false;
    TBoardHighlight* first_ = nullptr;
    int designLeft_ = 0;
    int designTop_ = 0;
    bool hasFocus_ = false;
    bool keyboardUsed_ = false;
    TBoardHighlight* focusHighlight_ = nullptr;
};
