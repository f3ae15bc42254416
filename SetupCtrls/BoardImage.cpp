/*
 * Shows a picture in a panel and lets the keyboard move among the highlights on it. Changes to the
 * picture or its display options go through HandlePictureChange, which updates aspect ratio, size
 * and opacity and asks for a repaint. focusHighlight_ remembers the last choice, but it counts
 * only when FocusedHighlight confirms that the board has the focus and the highlight is still a
 * visible, enabled child. Keys arrive through Dispatch: CMWantSpecialKey claims Tab only while
 * there is a highlight to move to, so the focus can leave the board at either end, and WMKeyDown
 * then makes the move.
 */
#include "BoardImage.h"

#include "BoardHighlight.h"

#include "framework/backend/Backend.h"
#include "framework/classes/ScopeExit.h"
#include "framework/controls/Messages.h"
#include "framework/forms/CustomForm.h"
#include "framework/forms/Screen.h"
#include "framework/graphics/Brush.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Pen.h"
#include "framework/graphics/Picture.h"

#include <algorithm>
#include <cmath>

TBoardImage::TBoardImage(TComponent* AOwner) : TCustomPanel(AOwner), picture_(std::make_unique<TPicture>())
{
    SetControlStyle(ControlStyle() + TControlStyle{csReplicatable});
    picture_->SetOnChange(TNotifyEvent(this, &TBoardImage::HandlePictureChange));
    SetHeight(105);
    SetWidth(105);
    SetAutoSize(true);
    SetTabStop(true);
}

TBoardImage::~TBoardImage() { picture_.reset(); }

void TBoardImage::SetPicture(const TPicture* value) { picture_->Assign(value); }

void TBoardImage::SetStretch(bool value)
{
    if (stretch_ == value)
        return;
    stretch_ = value;
    HandlePictureChange(this);
}

void TBoardImage::SetCenter(bool value)
{
    if (center_ == value)
        return;
    center_ = value;
    HandlePictureChange(this);
}

void TBoardImage::SetTransparent(bool value)
{
    if (transparent_ == value)
        return;
    transparent_ = value;
    HandlePictureChange(this);
}

void TBoardImage::SetScale(bool value)
{
    if (scale_ == value)
        return;
    scale_ = value;
    HandlePictureChange(this);
}

// Also called directly by the setters, since each of their options can alter the opacity or the
// drawing. An empty picture leaves the previous aspect ratio and bounds alone.
void TBoardImage::HandlePictureChange(TObject*)
{
    int pw = 0, ph = 0;
    try {
        pw = picture_->Width();
        ph = picture_->Height();
        if (pw > 0 && ph > 0)
            aspectRatio_ = static_cast<double>(ph) / static_cast<double>(pw);
    } catch (const std::exception&) {
        // A picture that cannot tell its size keeps the neutral ratio; nothing is reported.
        aspectRatio_ = 1.0;
        // The width may have been read before the height failed; zeroing both keeps the resize
        // below from using half a size.
        pw = ph = 0;
    }
    if (AutoSize() && pw > 0 && ph > 0)
        SetBounds(Left(), Top(), pw, ph);
    TControlStyle style = ControlStyle();
    if (TGraphic* graphic = picture_->Graphic()) {
        std::string kind = graphic->ClassName();
        if (kind != "TMetafile" && kind != "TIcon")
            graphic->SetTransparent(transparent_);
        // Opaque promises that the picture covers the whole control, so it needs a stretched
        // picture or one at least as large as the control. The size is compared after the resize
        // above.
        if (!graphic->Transparent() && (stretch_ || (graphic->Width() >= Width() && graphic->Height() >= Height())))
            style.Include(csOpaque);
        else
            style.Exclude(csOpaque);
        SetControlStyle(style);
        if (NotifyPaletteChange() && inPaint_)
            Update();
    } else {
        style.Exclude(csOpaque);
        SetControlStyle(style);
    }
    // During a paint an invalidation would only ask for another paint, so it is left out.
    if (!inPaint_)
        Invalidate();
}

TRect TBoardImage::PictureRect() const
{
    int pw = picture_->Width(), ph = picture_->Height();
    if (stretch_)
        return ClientRect();
    // A picture larger than the control gets a negative offset and is cropped on both sides: 140
    // pixels in a width of 100 start at -20.
    if (center_)
        return Bounds((Width() - pw) / 2, (Height() - ph) / 2, pw, ph);
    return Rect(0, 0, pw, ph);
}

HPALETTE TBoardImage::GetPalette() const
{
    TGraphic* graphic = picture_->Graphic();
    return graphic ? graphic->Palette() : nullptr;
}

// True when the form has been asked to take up the new palette, at once during a paint and
// otherwise by a posted call. If the form is not active or has no window yet, the modified mark
// stays set so that a later call can try again.
bool TBoardImage::NotifyPaletteChange()
{
    TGraphic* graphic = picture_->Graphic();
    if (!Visible() || IsLoading() || !graphic || !graphic->PaletteModified())
        return false;
    if (!graphic->Palette()) {
        graphic->SetPaletteModified(false);
        return false;
    }
    TCustomForm* form = GetParentForm(this);
    if (!form || Screen->ActiveForm() != form || !form->HandleAllocated())
        return false;
    if (inPaint_) {
        form->Perform(WM_QUERYNEWPALETTE, 0, 0);
    } else {
        Backend().Post([form] { form->Perform(WM_QUERYNEWPALETTE, 0, 0); });
    }
    graphic->SetPaletteModified(false);
    return true;
}

bool TBoardImage::CanAutoSize(int& NewWidth, int& NewHeight)
{
    int pw = picture_->Width(), ph = picture_->Height();
    // In the designer an empty picture leaves the proposed size as it came, so the control does
    // not collapse to nothing.
    if (IsDesigning() && !(pw > 0 && ph > 0))
        return true;
    TAlign a = Align();
    // Only the dimensions that the alignment leaves free follow the picture: alTop takes its
    // height but not its width, and alClient takes neither.
    if (a == alNone || a == alLeft || a == alRight)
        NewWidth = pw;
    if (a == alNone || a == alTop || a == alBottom)
        NewHeight = ph;
    return true;
}

void TBoardImage::Paint()
{
    // Must come before the centring below: popups are placed relative to the position the board
    // had at its first paint.
    if (!designPosKnown_) {
        designLeft_ = Left();
        designTop_ = Top();
        designPosKnown_ = true;
    }
    if (centerOnForm_ && !IsDesigning() && Parent()) {
        SetLeft((Parent()->Width() - Width()) / 2);
        SetTop((Parent()->Height() - Height()) / 2);
    }
    TCanvas& canvas = *Canvas();
    if (IsDesigning()) {
        // With a 400 by 300 picture the ratio is 0.75, so a width of 200 gives a height of 150.
        if (scale_)
            SetHeight(static_cast<int>(std::nearbyint(Width() * aspectRatio_)));
        canvas.Pen()->SetStyle(psDash);
        canvas.Brush()->SetStyle(bsClear);
        canvas.Rectangle(0, 0, Width(), Height());
    }
    // Puts back the earlier value rather than false, so a nested paint does not end the outer
    // one's mark, and does so even if drawing throws.
    TScopeExit painted([this, saved = inPaint_] { inPaint_ = saved; });
    inPaint_ = true;
    if (TGraphic* graphic = picture_->Graphic())
        canvas.StretchDraw(PictureRect(), graphic);
}

void TBoardImage::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_BOARDSTART: WMBoardStart(Message); return;
    case WM_SETFOCUS: WMSetFocus(Message); return;
    case WM_KILLFOCUS: WMKillFocus(Message); return;
    case CM_WANTSPECIALKEY: CMWantSpecialKey(Message); return;
    case WM_KEYDOWN: WMKeyDown(Message); return;
    default: TCustomPanel::Dispatch(Message);
    }
}

void TBoardImage::WMBoardStart(TMessage& Message)
{
    if (!first_)
        return;
    // Plays a pointer's visit to the first highlight: it enters, clicks and leaves, in that order.
    first_->CMMouseEnter(Message);
    first_->Click();
    first_->CMMouseLeave(Message);
}

// The order of the parent's control list is the Tab order. The class name is compared exactly, and
// the cast relies on that.
std::vector<TBoardHighlight*> TBoardImage::TabHighlights() const
{
    std::vector<TBoardHighlight*> result;
    for (TControl* c : ControlsSnapshot())
        if (std::string(c->ClassName()) == "TBoardHighlight" && c->Visible() && c->Enabled())
            result.push_back(static_cast<TBoardHighlight*>(c));
    return result;
}

// Compares addresses without following the pointer, so a highlight that has already been freed can
// be asked about.
bool TBoardImage::IsChild(const TControl* control) const
{
    for (int i = 0; control && i < ControlCount(); ++i)
        if (Controls(i) == control)
            return true;
    return false;
}

TBoardHighlight* TBoardImage::FocusedHighlight() const
{
    // A highlight that was freed or hidden since it took the focus no longer has it.
    if (!hasFocus_ || !IsChild(focusHighlight_))
        return nullptr;
    return focusHighlight_->Visible() && focusHighlight_->Enabled() ? focusHighlight_ : nullptr;
}

bool TBoardImage::ShowsFocusMark() const { return keyboardUsed_ && FocusedHighlight(); }

// Without a current highlight the search starts at the near end: the first going forward, the last
// going back. From the last of three, forward gives nullptr rather than wrapping round.
TBoardHighlight* TBoardImage::NextHighlight(bool forward) const
{
    const std::vector<TBoardHighlight*> list = TabHighlights();
    if (list.empty())
        return nullptr;
    TBoardHighlight* current = FocusedHighlight();
    auto at = std::find(list.begin(), list.end(), current);
    if (at == list.end())
        return forward ? list.front() : list.back();
    if (forward)
        return at + 1 == list.end() ? nullptr : *(at + 1);
    return at == list.begin() ? nullptr : *(at - 1);
}

void TBoardImage::InvalidateHighlight(TBoardHighlight* highlight)
{
    if (IsChild(highlight))
        highlight->Invalidate();
}

void TBoardImage::FocusHighlight(TBoardHighlight* highlight)
{
    TBoardHighlight* old = FocusedHighlight();
    // Old and new are compared through FocusedHighlight, so while the board lacks the focus both
    // are null and nothing is redrawn or announced.
    focusHighlight_ = highlight;
    if (old == FocusedHighlight())
        return;
    InvalidateHighlight(old);
    InvalidateHighlight(FocusedHighlight());
    if (HandleAllocated() && FocusedHighlight())
        Handle()->AccessibleFocus(FocusedHighlight());
}

void TBoardImage::WMSetFocus(TMessage& Message)
{
    hasFocus_ = true;
    // Positive means the focus came by Tab, negative by Shift+Tab, and 0 some other way.
    const auto how = static_cast<int>(Message.LParam);
    if (how != 0)
        keyboardUsed_ = true;
    // Coming by Tab starts at the first highlight, by Shift+Tab at the last; coming back
    // otherwise (a popup closed, the window activated again) keeps the one it had.
    TBoardHighlight* target = focusHighlight_;
    if (how != 0 || !FocusedHighlight()) {
        // Cleared first so that NextHighlight finds no current highlight and starts from an end
        // instead of stepping on from the old one.
        focusHighlight_ = nullptr;
        target = NextHighlight(how >= 0);
    }
    // With the old choice gone, FocusHighlight sees a change even when the target is the same
    // highlight, and so redraws it and tells the screen reader.
    focusHighlight_ = nullptr;
    FocusHighlight(target);
}

void TBoardImage::WMKillFocus(TMessage&)
{
    // Has to precede clearing hasFocus_, after which FocusedHighlight returns nullptr and the mark
    // would stay on screen.
    InvalidateHighlight(FocusedHighlight());
    hasFocus_ = false;
}

void TBoardImage::CMWantSpecialKey(TMessage& Message)
{
    if (Message.WParam != VK_TAB || !hasFocus_)
        return;
    // Tab is the keyboard in use even where it has nowhere to go (a board with one
    // highlight, the only stop in its window): the focus mark shows where the focus stays.
    if (!keyboardUsed_) {
        keyboardUsed_ = true;
        InvalidateHighlight(FocusedHighlight());
    }
    const bool back = TShiftState::FromBits(static_cast<std::uint64_t>(Message.LParam)).Contains(ssShift);
    // A result of 1 keeps Tab for the board; 0 lets it move on to the next control.
    Message.Result = NextHighlight(!back) ? 1 : 0;
}

void TBoardImage::WMKeyDown(TMessage& Message)
{
    const TShiftState shift = TShiftState::FromBits(static_cast<std::uint64_t>(Message.LParam));
    // Taken before the switch, so Enter, Space and Esc act on the highlight that had the focus
    // when the key went down.
    TBoardHighlight* focused = FocusedHighlight();
    if (!keyboardUsed_) {
        keyboardUsed_ = true;
        InvalidateHighlight(focused);
    }
    switch (Message.WParam) {
    case VK_TAB:
        if (TBoardHighlight* next = NextHighlight(!shift.Contains(ssShift))) {
            FocusHighlight(next);
            Message.Result = 1;
        }
        break;
    case VK_RETURN:
    case VK_SPACE:
        if (focused) {
            focused->OpenPinned();
            Message.Result = 1;
        }
        break;
    case VK_ESCAPE:
        // Esc counts as handled only if a popup was really closed; otherwise the result stays as
        // it came.
        if (focused && focused->ClosePopup())
            Message.Result = 1;
        break;
    default: break;
    }
}
