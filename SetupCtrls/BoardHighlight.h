#pragma once

#include "framework/controls/GraphicControl.h"
#include "framework/forms/CustomForm.h"
#include "framework/graphics/Color.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TBitmap;
class TMainMenu;
class TMenuItem;
class TPopupForm;
class TRadioPanel;

// The kind of a highlight: information only, jumpers and switches, calibration.
enum THighlightType : std::uint8_t { htOptions, htSettings, htCalibration };
// The names layouts store, in the enumeration's order.
constexpr auto EnumNames(THighlightType)
{
    return std::to_array<const char*>({"htOptions", "htSettings", "htCalibration"});
}
static_assert(EnumNames(THighlightType{}).size() == htCalibration + 1);

// A soft tinted ring over one feature of the card photograph. It lights up when the
// pointer comes over it and opens its popup; a click pins the popup; it is brightest
// while its popup is the active window. Highlights with the same Title and kind on one
// board image are linked and act as one. At its first paint it adds its entry to the
// board image's menu.
class TBoardHighlight : public TGraphicControl {
public:
    T_CLASS_NAME(TBoardHighlight)

    explicit TBoardHighlight(TComponent* AOwner);
    ~TBoardHighlight() override;

    bool CreatePopup() const { return createPopup_; }
    void SetCreatePopup(bool value) { createPopup_ = value; }
    THighlightType HighlightType() const { return highlightType_; }
    void SetHighlightType(THighlightType Value);
    TRadioPanel* RadioPanel() const { return radioPanel_; }
    void SetRadioPanel(TRadioPanel* Value);
    // Sets RadioPanel without any check or question.
    void AssignRadioPanel(TRadioPanel* Panel);
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& Value);

    const std::string& PlainTitle() const { return plainTitle_; }
    const std::string& TitleIdent() const { return titleIdent_; }
    bool Hot() const { return hot_; }
    bool Pinned() const { return pinned_; }
    bool PopupActive() const { return popupActive_; }
    TPopupForm* PopupForm() const { return popupForm_; }

    // Pointer notifications; WParam 1 marks one relayed from a linked highlight.
    void CMMouseEnter(TMessage& Message);
    void CMMouseLeave(TMessage& Message);
    void Click() override;
    void Pin();
    void PinAndFocus();
    void SetPopupActive(bool Value, bool Relay);
    void ClearHot();

    void ShowPopup();
    void PopupClose(TObject* Sender, TCloseAction& Action);

    void BuildMenu();
    void CheckMenuItem(bool Value);
    void MenuItemClick(TObject* Sender);
    // The keyboard's and the screen reader's way in: the popup opened and pinned, as the
    // menu entry does. ClosePopup closes the popup of this highlight or a linked one that
    // is open; true when there was one.
    void OpenPinned();
    bool ClosePopup();
    void PreviousClick(TObject* Sender);
    void NextClick(TObject* Sender);
    void DoneClick(TObject* Sender);

    // Makes the three pictures from what has been painted beneath the control.
    void BuildGlyphs();

    static std::string StripAmpersands(std::string Text);
    static std::string MakeIdent(std::string Text);
    // The caption of the top-level menu of a kind ("&Options", ...).
    static const char* KindCaption(THighlightType type);
    // The kind as a screen reader says it ("information", ...).
    static const char* KindName(THighlightType type);

    // Named by the title and the kind: "Connector, information".
    std::string AccessibleName() const override;
    TAccessibleRole AccessibleRole() const override { return arPushButton; }
    // Pressed while its popup is open and pinned.
    TAccessibleState AccessibleState() const override;
    TAccessibleAction AccessibleAction() const override { return aaPress; }
    bool AccessiblePress() override;

protected:
    void Paint() override;
    void Dispatch(TMessage& Message) override;

private:
    // Tests read the pictures and the kind's colour through this seam
    // (tests/support/SetupCtrlsTesting.h); the product shows them only by painting.
    friend struct TBoardHighlightTesting;

    // The picture the current state shows.
    TBitmap* CurrentGlyph() const;
    void FirstPaint();
    void PaintFocusMark();
    // The top-level menus of this highlight's kind in the board's menu, in order.
    std::vector<TMenuItem*> KindMenus() const;
    bool OnBoardImage() const;
    // The highlights linked with this one (itself included), in the parent's order at
    // the moment of the call; empty unless the parent is a board image.
    std::vector<TBoardHighlight*> LinkedHighlights() const;
    bool IsLinkedWith(const TControl* other) const;
    void PreviousOrNext(bool next);

    std::unique_ptr<TBitmap> idleGlyph_;
    std::unique_ptr<TBitmap> brightGlyph_;
    std::unique_ptr<TBitmap> litGlyph_;
    float idleAlpha_ = 0;
    float brightAlpha_ = 0;
    float litAlpha_ = 0;
    TColor glyphColor_ = 0;
    THighlightType highlightType_ = htOptions;
    bool hot_ = false;
    TPopupForm* popupForm_ = nullptr;
    std::string title_;
    std::string plainTitle_;
    std::string titleIdent_;
    TMainMenu* boardMenu_ = nullptr;
    bool glyphsReady_ = false;
    bool createPopup_ = true;
    bool pinned_ = false;
    TRadioPanel* radioPanel_ = nullptr;
    bool popupActive_ = false;
};
