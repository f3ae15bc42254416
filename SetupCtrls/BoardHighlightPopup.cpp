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

} // namespace

void TBoardHighlight::ShowPopup()
{
    if (popupForm_) {
        if (!popupForm_->Visible())
            pinned_ = false;
        popupForm_->BringToFront();
        return;
    }
    // A form with our caption and kind already serves (normally a linked highlight's popup).
    for (TCustomForm* f : Screen->FormList())
        if (f->Caption() == plainTitle_ && f->Tag() == static_cast<std::intptr_t>(highlightType_))
            return;

    auto* popup = new TPopupForm(this);
    popup->Highlight = this;
    popup->HandleNeeded();
    if (!popup->HandleAllocated()) {
        // No window could be made: nothing is built, and PopupForm stays empty.
        delete popup;
        return;
    }
    popupForm_ = popup;

    popup->SetAutoScroll(false);
    popup->SetBorderStyle(bsSizeToolWin);
    popup->SetFormStyle(fsStayOnTop);
    pinned_ = false;

    TRadioPanel* panel = radioPanel_;
    int memoHeight = kDefaultMemoHeight;
    int panelLeft = 0, panelTop = 0;
    if (panel) {
        memoHeight = panel->MemoHeight();
        popup->OnActivate = panel->OnActivate;
        popup->OnDeactivate = panel->OnDeactivate;
        panelLeft = panel->Left();
        panelTop = panel->Top();
        panel->SetBounds(0, 0, panel->Width(), panel->Height());
        panel->SetVisible(true);
        popup->SetClientWidth(panel->Width());
        popup->SetClientHeight(panel->Height() + 32 + memoHeight + kStatusHeight);
        panel->SetParent(popup);
        panel->SetAnchors(panel->FinalAnchors());
        panel->SetInPopup();
    } else {
        popup->SetBounds(popup->Left(), popup->Top(), kMinWidth, kDefaultMemoHeight + 64 + kStatusHeight);
    }

    popup->SetCaption(plainTitle_);
    popup->SetBounds(popup->Left(), popup->Top(), std::max(kMinWidth, popup->Width()),
                     std::max(kMinHeight, popup->Height()));
    popup->Constraints()->SetMinWidth(popup->Width());
    popup->Constraints()->SetMinHeight(popup->Height());
    popup->SetTag(static_cast<std::intptr_t>(highlightType_));
    popup->SetPosition(poDesigned);

    TControl* board = Parent();
    int a = 0, b = 0;
    if (OnBoardImage()) {
        auto* image = static_cast<TBoardImage*>(board);
        a = image->DesignLeft() - panelLeft;
        b = image->DesignTop() - panelTop;
    }
    if (!panel) {
        a = 0;
        b = -((board ? board->Height() : 0) + kBelowBoard);
    }
    int boardLeft = board ? board->Left() : 0, boardTop = board ? board->Top() : 0;
    popup->SetBounds(boardLeft - a, boardTop - b, popup->Width(), popup->Height());

    popup->OnClose = TCloseEvent(this, &TBoardHighlight::PopupClose);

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
              TNotifyEvent(this, &TBoardHighlight::PreviousClick));
    AddButton(popup, "NextButton", "Next", (cw - kButtonWidth) / 2, buttonTop, {akBottom},
              TNotifyEvent(this, &TBoardHighlight::NextClick));
    TButton* done = AddButton(popup, "DoneButton", "Done", cw - 64, buttonTop, {akRight, akBottom},
                              TNotifyEvent(this, &TBoardHighlight::DoneClick));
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

    // Keep the popup on the screen.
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
