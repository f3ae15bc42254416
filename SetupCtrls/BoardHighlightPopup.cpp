// The highlight's popup window: building, showing and closing it, and the RadioPanel
// property that supplies its content.
#include "BoardHighlight.h"

#include "BoardImage.h"
#include "PopupForm.h"
#include "RadioPanel.h"

#include "framework/classes/Strings.h"
#include "framework/controls/SizeConstraints.h"
#include "framework/extctrls/StatusBar.h"
#include "framework/forms/Application.h"
#include "framework/forms/Screen.h"
#include "framework/stdctrls/Button.h"
#include "framework/stdctrls/Memo.h"

#include <algorithm>

namespace {

// The popup's fixed layout below the panel: one free row, the text box, six free rows,
// the buttons and the status bar.
constexpr int kMinWidth = 194;
constexpr int kMinHeight = 122;
constexpr int kDefaultMemoHeight = 58;
constexpr int kStatusHeight = 19;
constexpr int kButtonWidth = 58;
constexpr int kButtonHeight = 25;
constexpr int kBelowBoard = 38;

TButton* AddButton(TPopupForm* popup, const char* name, const char* text, int left, int top, TAnchors anchors,
                   TNotifyEvent onClick)
{
    auto* b = new TButton(popup);
    b->SetName(name);
    b->SetCaption(text);
    b->SetBounds(left, top, kButtonWidth, kButtonHeight);
    b->SetParent(popup);
    b->SetAnchors(anchors);
    b->OnClick = std::move(onClick);
    return b;
}

// Where the radio panel was designed, and the text box height it asks for.
struct TPanelPlace {
    int Left = 0;
    int Top = 0;
    int MemoHeight = kDefaultMemoHeight;
};

// A form with this caption and kind already serves (normally a linked highlight's popup).
bool AnotherFormServes(const std::string& caption, THighlightType type)
{
    for (TCustomForm* f : Screen->FormList())
        if (f->Caption() == caption && f->Tag() == static_cast<std::intptr_t>(type))
            return true;
    return false;
}

// The popup window, owned by its highlight; nullptr when no window could be made.
TPopupForm* CreatePopupWindow(TBoardHighlight* highlight)
{
    auto* popup = new TPopupForm(highlight);
    popup->Highlight = highlight;
    popup->HandleNeeded();
    if (!popup->HandleAllocated()) {
        delete popup;
        return nullptr;
    }
    return popup;
}

// A sizeable tool window that stays on top.
void SetPopupFrame(TPopupForm* popup)
{
    popup->SetAutoScroll(false);
    popup->SetBorderStyle(bsSizeToolWin);
    popup->SetFormStyle(fsStayOnTop);
}

// The panel moves into the popup's top left corner and sizes its client area; without a
// panel the popup gets a fixed size.
TPanelPlace TakeOverPanel(TPopupForm* popup, TRadioPanel* panel)
{
    TPanelPlace place;
    if (!panel) {
        popup->SetBounds(popup->Left(), popup->Top(), kMinWidth, kDefaultMemoHeight + 64 + kStatusHeight);
        return place;
    }
    place.MemoHeight = panel->MemoHeight();
    popup->OnActivate = panel->OnActivate;
    popup->OnDeactivate = panel->OnDeactivate;
    place.Left = panel->Left();
    place.Top = panel->Top();
    panel->SetBounds(0, 0, panel->Width(), panel->Height());
    panel->SetVisible(true);
    popup->SetClientWidth(panel->Width());
    popup->SetClientHeight(panel->Height() + 32 + place.MemoHeight + kStatusHeight);
    panel->SetParent(popup);
    panel->SetAnchors(panel->FinalAnchors());
    panel->SetInPopup();
    return place;
}

// Caption and Tag let linked highlights find the popup; it may grow but not shrink.
void SetCaptionSizeAndTag(TPopupForm* popup, const std::string& caption, THighlightType type)
{
    popup->SetCaption(caption);
    popup->SetBounds(popup->Left(), popup->Top(), std::max(kMinWidth, popup->Width()),
                     std::max(kMinHeight, popup->Height()));
    popup->Constraints()->SetMinWidth(popup->Width());
    popup->Constraints()->SetMinHeight(popup->Height());
    popup->SetTag(static_cast<std::intptr_t>(type));
    popup->SetPosition(poDesigned);
}

// Where the panel was designed relative to the board image's design position, moved
// along with the board since; without a panel, below the board. image is the board when
// it is exactly a board image.
void PlaceByDesign(TPopupForm* popup, const TControl* board, const TBoardImage* image, const TPanelPlace& place,
                   bool hasPanel)
{
    int a = 0, b = 0;
    if (image) {
        a = image->DesignLeft() - place.Left;
        b = image->DesignTop() - place.Top;
    }
    if (!hasPanel) {
        a = 0;
        b = -((board ? board->Height() : 0) + kBelowBoard);
    }
    int boardLeft = board ? board->Left() : 0, boardTop = board ? board->Top() : 0;
    popup->SetBounds(boardLeft - a, boardTop - b, popup->Width(), popup->Height());
}

// The status bar, the three buttons and the text box, laid out on the client area as it
// is now; returns the Done button.
TButton* AddPopupControls(TPopupForm* popup, TBoardHighlight* highlight, TRadioPanel* panel, int memoHeight)
{
    const int cw = popup->ClientWidth(), ch = popup->ClientHeight();
    auto* status = new TStatusBar(popup);
    status->SetName("PopupStatus");
    status->SetAlign(alNone);
    status->SetBounds(0, ch - kStatusHeight, cw, kStatusHeight);
    status->SetParent(popup);
    status->SetAnchors({akLeft, akRight, akBottom});
    status->AddPanel()->SetBevel(pbNone);
    popup->PopupStatus = status;

    const int buttonTop = ch - 44;
    AddButton(popup, "PreviousButton", "Previous", 6, buttonTop, {akLeft, akBottom},
              TNotifyEvent(highlight, &TBoardHighlight::PreviousClick));
    AddButton(popup, "NextButton", "Next", (cw - kButtonWidth) / 2, buttonTop, {akBottom},
              TNotifyEvent(highlight, &TBoardHighlight::NextClick));
    TButton* done = AddButton(popup, "DoneButton", "Done", cw - 64, buttonTop, {akRight, akBottom},
                              TNotifyEvent(highlight, &TBoardHighlight::DoneClick));
    done->SetCancel(true); // Esc closes the popup as Done does

    auto* memo = new TMemo(popup);
    memo->SetName("StatusMemo");
    memo->SetBounds(6, buttonTop - 6 - memoHeight, cw - 12, memoHeight);
    memo->SetParent(popup);
    memo->SetAnchors({akLeft, akTop, akRight, akBottom});
    memo->SetReadOnly(true);
    memo->SetScrollBars(ssVertical);
    memo->Lines()->Clear();
    if (panel) {
        memo->Lines()->Assign(panel->Lines());
        panel->SetLinkedMemo(memo);
    }
    return done;
}

void KeepOnScreen(TPopupForm* popup)
{
    int left = popup->Left(), top = popup->Top();
    if (left < 0)
        left = 0;
    else if (left + popup->Width() > Screen->Width())
        left = Screen->Width() - popup->Width();
    if (top < 0)
        top = 0;
    else if (top + popup->Height() > Screen->Height())
        top = Screen->Height() - popup->Height();
    popup->SetBounds(left, top, popup->Width(), popup->Height());
}

} // namespace

void TBoardHighlight::ShowPopup()
{
    if (popupForm_) {
        if (!popupForm_->Visible())
            pinned_ = false;
        popupForm_->BringToFront();
        return;
    }
    if (AnotherFormServes(plainTitle_, highlightType_))
        return;
    TPopupForm* popup = CreatePopupWindow(this);
    if (!popup)
        return; // nothing is built, and PopupForm stays empty
    popupForm_ = popup;
    SetPopupFrame(popup);
    pinned_ = false;
    TRadioPanel* panel = radioPanel_;
    const TPanelPlace place = TakeOverPanel(popup, panel);
    SetCaptionSizeAndTag(popup, plainTitle_, highlightType_);
    PlaceByDesign(popup, Parent(), OnBoardImage() ? static_cast<TBoardImage*>(Parent()) : nullptr, place,
                  panel != nullptr);
    popup->OnClose = TCloseEvent(this, &TBoardHighlight::PopupClose);
    TButton* done = AddPopupControls(popup, this, panel, place.MemoHeight);
    KeepOnScreen(popup);
    popup->Show();
    if (panel)
        panel->SetFocus();
    else
        done->SetFocus();
}

void TBoardHighlight::PopupClose(TObject*, TCloseAction&)
{
    CheckMenuItem(false);
    if (popupForm_)
        popupForm_->CloseOnLeave = false;
    ClearHot();
    for (TBoardHighlight* h : LinkedHighlights())
        h->ClearHot();
}

void TBoardHighlight::SetRadioPanel(TRadioPanel* Value)
{
    if (Value == radioPanel_)
        return;
    if (!Value) {
        radioPanel_ = nullptr;
        return;
    }
    TWinControl* parent = Parent();
    if (parent) {
        for (TControl* c : parent->ControlsSnapshot()) {
            if (c == this || std::string(c->ClassName()) != "TBoardHighlight")
                continue;
            auto* other = static_cast<TBoardHighlight*>(c);
            if (other->radioPanel_ == Value && (other->title_ != title_ || other->highlightType_ != highlightType_)) {
                if (parent->IsDesigning())
                    Application->MessageBox(Value->Name() + " has already been assigned to " + other->Name() + ".",
                                            Application->Title(), MB_OK | MB_ICONERROR);
                return;
            }
        }
    }
    radioPanel_ = Value;
    if (!parent || !IsDesigning() || IsLoading())
        return;
    for (TControl* c : parent->ControlsSnapshot()) {
        if (c == this || std::string(c->ClassName()) != "TBoardHighlight")
            continue;
        auto* other = static_cast<TBoardHighlight*>(c);
        if (other->title_ == title_ && other->highlightType_ == highlightType_ && other->radioPanel_ != Value) {
            int answer = Application->MessageBox(
                Name() + "'s RadioPanel property changed. Synchronize linked component " + other->Name() + "?",
                Application->Title(), MB_YESNO | MB_ICONQUESTION);
            if (answer == IDYES)
                other->AssignRadioPanel(Value);
        }
    }
}

void TBoardHighlight::AssignRadioPanel(TRadioPanel* Panel)
{
    if (radioPanel_ != Panel)
        radioPanel_ = Panel;
}
