#include "framework/controls/WinControl.h"

#include "framework/backend/Backend.h"
#include "framework/backend/Guarded.h"
#include "framework/backend/WindowHandle.h"
#include "framework/classes/Exception.h"
#include "framework/classes/ScopeExit.h"
#include "framework/controls/GraphicControl.h"
#include "framework/controls/Mouse.h"
#include "framework/controls/SizeConstraints.h"
#include "framework/graphics/Brush.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Font.h"

#include <algorithm>
#include <climits>

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    // Owned components go first, while this control is still whole; children owned
    // elsewhere are only detached.
    MarkDestroying();
    DestroyComponents();
    for (TControl* c : ControlsSnapshot()) {
        if (auto* w = dynamic_cast<TWinControl*>(c))
            w->DestroyHandle();
        // A child may outlive this control, so it must not keep a pointer to it.
        c->parent_ = nullptr;
    }
    graphics_.clear();
    windowed_.clear();
    DestroyHandle();
    // Leave the parent while still a TWinControl: ~TControl could only look among
    // the light-weight children and would leave a dangling entry behind.
    if (Parent())
        Parent()->RemoveControl(this);
}

TControl* TWinControl::Controls(int index) const
{
    if (index < 0 || index >= ControlCount())
        throw EInvalidOperation("Control index out of bounds (" + std::to_string(index) + ")");
    auto i = static_cast<std::size_t>(index);
    // The index runs through the light-weight children first: with two of them, index 3 is
    // windowed_[1].
    if (i < graphics_.size())
        return graphics_[i];
    return windowed_[i - graphics_.size()];
}

std::vector<TControl*> TWinControl::ControlsSnapshot() const
{
    std::vector<TControl*> all(graphics_.begin(), graphics_.end());
    all.insert(all.end(), windowed_.begin(), windowed_.end());
    return all;
}

bool TWinControl::ContainsControl(const TControl* control) const
{
    for (const TControl* c = control; c; c = c->Parent())
        if (c == this)
            return true;
    return false;
}

void TWinControl::InsertControl(TControl* AControl)
{
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
        // ContainsControl counts a control as containing itself, so this also refuses to make a
        // control its own parent.
        if (w->ContainsControl(this))
            throw EInvalidOperation("A control cannot be the parent of its own parent");
        windowed_.push_back(w);
    } else {
        graphics_.push_back(AControl);
    }
    AControl->parent_ = this;
    AControl->controlState_.Include(csReadingState);
    if (AControl->ParentFont())
        AControl->Font()->Assign(Font());
    AControl->controlState_.Exclude(csReadingState);
    // Written straight to the field, so taking over the colour leaves the child's ParentColor flag
    // as it is.
    if (AControl->ParentColor())
        AControl->color_ = Color();
    AControl->UpdateAnchorRules();
    // The child gets a window now only if this control has one; otherwise CreateHandle makes it
    // later, along with this control's. Font and colour are set before this point, so the new
    // window can start out with them.
    if (auto* w = dynamic_cast<TWinControl*>(AControl))
        if (HandleAllocated())
            w->HandleNeeded();
    if (AControl->Align() != alNone)
        Realign();
    AControl->Invalidate();
}

void TWinControl::RemoveControl(TControl* AControl)
{
    AControl->Invalidate();
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
        w->DestroyHandle();
        windowed_.erase(std::remove(windowed_.begin(), windowed_.end(), w), windowed_.end());
    } else {
        graphics_.erase(std::remove(graphics_.begin(), graphics_.end(), AControl), graphics_.end());
    }
    AControl->parent_ = nullptr;
    if (Mouse)
        Mouse->ControlGone(AControl);
    if (AControl->Align() != alNone && !IsDestroying())
        Realign();
}

void TWinControl::SetChildOrder(TControl* child, int position)
{
    // Position counts within the child's own list after the child has been taken out: moving A to
    // 1 in A, B, C gives B, A, C. A negative or too large position appends it, which is the front.
    // A control that is not in the list changes nothing and gives false.
    auto move = [&](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end())
            return false;
        list.erase(it);
        if (position < 0 || position >= static_cast<int>(list.size()))
            list.push_back(item);
        else
            list.insert(list.begin() + position, item);
        return true;
    };
    if (auto* w = dynamic_cast<TWinControl*>(child)) {
        if (move(windowed_, w))
            w->SyncHandle({syZOrder});
    } else if (move(graphics_, child)) {
        child->Invalidate();
    }
}

TControl* TWinControl::ControlAtPos(TPoint pos, bool allowDisabled, bool allowWinControls) const
{
    auto hit = [&](const TControl* c) {
        return c->Visible() && (c->Enabled() || allowDisabled) && c->BoundsRect().Contains(pos);
    };
    // Both lists run back to front, so walking them in reverse finds the topmost child first.
    // Windowed children lie above the light-weight ones and are therefore tried before them.
    if (allowWinControls)
        for (auto it = windowed_.rbegin(); it != windowed_.rend(); ++it)
            if (hit(*it))
                return *it;
    for (auto it = graphics_.rbegin(); it != graphics_.rend(); ++it)
        if (hit(*it))
            return *it;
    return nullptr;
}

void TWinControl::HandleNeeded()
{
    if (handle_ || IsDestroying())
        return;
    // A window needs its parent's window first, so the call climbs to the topmost ancestor without
    // one. That ancestor's CreateHandle then comes back down through its windowed children.
    if (Parent() && !Parent()->HandleAllocated()) {
        Parent()->HandleNeeded();
        if (handle_)
            return; // the parent made ours along with its own
    }
    CreateHandle();
}

void TWinControl::CreateHandle()
{
    handle_ = Backend().CreateWindowHandle(this);
    if (!handle_)
        return;
    // handle_ is set by now, so a child's HandleNeeded finds its parent's window and does not
    // climb again. The loop walks a copy because making windows may change the list.
    for (TWinControl* w : std::vector<TWinControl*>(windowed_))
        w->HandleNeeded();
}

void TWinControl::DestroyHandle()
{
    if (!handle_)
        return;
    // Children's windows go first: the window system would take them with ours.
    for (TWinControl* w : windowed_)
        w->DestroyHandle();
    handle_.reset();
}

void TWinControl::SyncHandle(TSyncItems what)
{
    if (handle_)
        handle_->Sync(what);
}

void TWinControl::SetAutoSize(bool value)
{
    if (AutoSize() == value)
        return;
    TControl::SetAutoSize(value);
    if (!value || IsLoading())
        return;
    bool any = false;
    TRect united;
    for (TControl* c : ControlsSnapshot()) {
        if (!c->Visible())
            continue;
        const TRect b = c->BoundsRect();
        // The first visible child starts the union, as an empty rectangle at 0, 0 would hide the
        // gap before it. Children at (10, 20)-(60, 40) and (30, 50)-(90, 80) unite to (10,
        // 20)-(90, 80): all children move 10 left and 20 up, and the client size becomes 80 by 60.
        united = any ? Rect(std::min(united.Left, b.Left), std::min(united.Top, b.Top), std::max(united.Right, b.Right),
                            std::max(united.Bottom, b.Bottom))
                     : b;
        any = true;
    }
    if (!any)
        return;
    // A Realign asked for while the children are being shifted is held back until the scope ends,
    // so it does not work on a half-moved layout.
    DisableAlign();
    {
        TScopeExit aligned([this] { EnableAlign(); });
        if (united.Left != 0 || united.Top != 0)
            for (TControl* c : ControlsSnapshot())
                c->SetBounds(c->Left() - united.Left, c->Top() - united.Top, c->Width(), c->Height());
    }
    SetClientWidth(united.Width());
    SetClientHeight(united.Height());
}

void TWinControl::Realign()
{
    // While aligning is disabled the request is only remembered. However many arrive, EnableAlign
    // answers them with a single Realign.
    if (alignDisabled_ > 0) {
        alignPending_ = true;
        return;
    }
    if (aligning_ || IsLoading() || IsDestroying())
        return;
    // Placing a child can lead back here; with the flag set, the nested call returns at once
    // instead of recursing.
    aligning_ = true;
    TScopeExit aligned([this] { aligning_ = false; });
    TRect r = ClientRect();
    AdjustClientRect(r);
    AlignControls(nullptr, r);
}

void TWinControl::EnableAlign()
{
    // Disabling nests: after two DisableAlign calls only the second EnableAlign can realign, and
    // only if a request came in meanwhile. A call without a matching DisableAlign does nothing.
    if (alignDisabled_ > 0 && --alignDisabled_ == 0 && alignPending_) {
        alignPending_ = false;
        Realign();
    }
}

void TWinControl::AlignControls(TControl*, TRect& Rect)
{
    // The order decides who gets the corners. In a 200 by 100 client area, an alTop child 20 high
    // takes the full width, an alLeft child 50 wide then gets (0, 20) to (50, 100), and alClient
    // is left with (50, 20) to (200, 100).
    const TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
    for (TAlign align : order) {
        std::vector<TControl*> list;
        // Hidden children take no room, except at design time, when they are laid out like visible
        // ones.
        for (TControl* c : ControlsSnapshot())
            if (c->Align() == align && (c->Visible() || c->IsDesigning()))
                list.push_back(c);
        // Aligned controls stack in the order of their current positions.
        std::stable_sort(list.begin(), list.end(), [align](TControl* a, TControl* b) {
            // The child nearest the edge it aligns to comes first, so bottom and right compare the
            // far edges in descending order. Ties, and all alClient children, keep their child
            // order because the sort is stable.
            switch (align) {
            case alTop: return a->Top() < b->Top();
            case alBottom: return a->Top() + a->Height() > b->Top() + b->Height();
            case alLeft: return a->Left() < b->Left();
            case alRight: return a->Left() + a->Width() > b->Left() + b->Width();
            default: return false;
            }
        });
        // An aligned control still keeps within its constraints.
        auto place = [](TControl* c, int l, int t, int w, int h) {
            c->Constraints()->Apply(w, h);
            c->SetBoundsDirect(l, t, w, h);
        };
        for (TControl* c : list) {
            int w = c->Width(), h = c->Height();
            // Children may need more room than there is, which leaves Rect with a negative size:
            // heights of 30 and 40 in a room of 50 give -20. Later children then get 0 instead.
            int rw = std::max(0, Rect.Width()), rh = std::max(0, Rect.Height());
            switch (align) {
            case alTop:
                place(c, Rect.Left, Rect.Top, rw, h);
                // The height is read back from the child because its constraints may have changed
                // it: a height of 10 with a minimum of 25 moves Top down by 25.
                Rect.Top += c->Height();
                break;
            case alBottom:
                place(c, Rect.Left, Rect.Bottom - h, rw, h);
                Rect.Bottom -= c->Height();
                break;
            case alLeft:
                place(c, Rect.Left, Rect.Top, w, rh);
                Rect.Left += c->Width();
                break;
            case alRight:
                place(c, Rect.Right - w, Rect.Top, w, rh);
                Rect.Right -= c->Width();
                break;
            // Rect is not reduced here, so several alClient children are all given the same area
            // and overlap.
            default: place(c, Rect.Left, Rect.Top, rw, rh); break;
            }
        }
    }
}

void TWinControl::InvalidateRect(const TRect& r)
{
    if (handle_)
        handle_->InvalidateRect(r.Left, r.Top, r.Right, r.Bottom);
}

void TWinControl::Invalidate()
{
    if (handle_)
        handle_->InvalidateRect(0, 0, Width(), Height());
}

void TWinControl::Update()
{
    if (handle_)
        handle_->Update();
}

bool TWinControl::Focused() const { return handle_ && handle_->Focused(); }

bool TWinControl::CanFocus() const
{
    // The walk starts at the control itself and goes up, so one hidden or disabled ancestor is
    // enough to refuse focus.
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

void TWinControl::SetFocus()
{
    TWinControl* top = this;
    while (top->Parent())
        top = top->Parent();
    if (top->FocusWithin(this))
        return;
    if (handle_)
        handle_->SetFocus();
}

void TWinControl::SetTabOrder(int value) { tabOrder_ = value; }

std::vector<TWinControl*> TWinControl::TabOrderList() const
{
    std::vector<TWinControl*> children = windowed_;
    // A stable sort keeps the child order among equal tab orders.
    std::stable_sort(children.begin(), children.end(), [](const TWinControl* a, const TWinControl* b) {
        const auto key = [](const TWinControl* c) { return c->tabOrder_ < 0 ? INT_MAX : c->tabOrder_; };
        return key(a) < key(b);
    });
    std::vector<TWinControl*> list;
    for (TWinControl* child : children) {
        list.push_back(child);
        std::vector<TWinControl*> inner = child->TabOrderList();
        list.insert(list.end(), inner.begin(), inner.end());
    }
    return list;
}

TWinControl* TWinControl::FindNextControl(const TWinControl* current, bool forward, bool checkTabStop) const
{
    const std::vector<TWinControl*> list = TabOrderList();
    if (list.empty())
        return nullptr;
    const auto count = static_cast<std::ptrdiff_t>(list.size());
    std::ptrdiff_t start = std::find(list.begin(), list.end(), current) - list.begin();
    if (start == count)
        start = forward ? count - 1 : 0;
    std::ptrdiff_t i = start;
    do {
        i = forward ? (i + 1) % count : (i + count - 1) % count;
        TWinControl* c = list[static_cast<std::size_t>(i)];
        if (c->CanFocus() && (!checkTabStop || c->TabStop()))
            return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SetTabStop(bool value)
{
    if (tabStop_ == value)
        return;
    tabStop_ = value;
    SyncHandle({syStyle});
}

TAccessibleState TWinControl::AccessibleState() const
{
    TAccessibleState state;
    if (tabStop_)
        state.Include(asFocusable);
    if (Focused())
        state.Include(asFocused);
    return state;
}

std::vector<TControl*> TWinControl::AccessibleChildren() const
{
    std::vector<TControl*> result;
    for (TControl* c : ControlsSnapshot())
        if (c->Visible() || c->HasWindow())
            result.push_back(c);
    return result;
}

void TWinControl::PaintWindow(TCanvas&) {}

void TWinControl::PaintHandler(const TSurface& surface, TPoint origin, const TRect& dirty)
{
    auto onSurface = [&](const TRect& r) {
        return TRect{r.Left + origin.X, r.Top + origin.Y, r.Right + origin.X, r.Bottom + origin.Y};
    };
    TCanvas canvas;
    canvas.Bind(surface, origin, onSurface(dirty));
    // Controls not marked opaque get their background erased first.
    if (!ControlStyle().Contains(csOpaque)) {
        canvas.Brush()->SetColor(Color());
        canvas.Brush()->SetStyle(bsSolid);
        canvas.FillRect(dirty);
    }
    PaintWindow(canvas);
    // A copy, because a Paint may change the list; the Parent test passes over a child that an
    // earlier Paint moved to another parent.
    for (TControl* c : std::vector<TControl*>(graphics_)) {
        if (!(c->Visible() || c->IsDesigning()) || c->Parent() != this)
            continue;
        // Bounds and dirty are both in this control's client coordinates. A child at (20, 10)-(70,
        // 30) with dirty (0, 0)-(40, 100) is clipped to (20, 10)-(40, 30), which onSurface then
        // shifts by the origin.
        TRect clip = IntersectRect(c->BoundsRect(), dirty);
        if (clip.IsEmpty())
            continue;
        if (auto* g = dynamic_cast<TGraphicControl*>(c))
            g->PaintOn(surface, {c->Left() + origin.X, c->Top() + origin.Y}, onSurface(clip));
    }
}

TRect TWinControl::PaintExtent(const TRect& rect) const
{
    // PaintHandler erases no background for an opaque control, so there the colour alone is never
    // enough.
    if (HasCustomPaint() || ControlStyle().Contains(csOpaque))
        return rect;
    TRect extent{};
    for (const TControl* c : graphics_) {
        if (!c->Visible() && !c->IsDesigning())
            continue;
        // The result is one bounding rectangle and may take in gaps: children spanning 0 to 10 and
        // 90 to 100 give 0 to 100.
        extent = UnionRect(extent, IntersectRect(c->BoundsRect(), rect));
    }
    return extent;
}

void TWinControl::WindowBoundsChanged(const TRect& bounds)
{
    fromWindow_ = true;
    // Reset on every way out, since a flag left set would keep later bounds changes from reaching
    // the window.
    TScopeExit reported([this] { fromWindow_ = false; });
    SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
}

void TWinControl::BoundsChanged()
{
    if (!fromWindow_)
        SyncHandle({syBounds, syStyle});
}

void TWinControl::VisibleChanged()
{
    // A control shown late may still lack a window. The parent's window is tested first because
    // HandleNeeded would otherwise climb and create the ancestors' windows just because a child
    // was shown.
    if (Visible() && !handle_ && Parent() && Parent()->HandleAllocated())
        HandleNeeded();
    SyncHandle({syVisible});
}

void TWinControl::EnabledChanged() { SyncHandle({syEnabled}); }
void TWinControl::TextChanged() { SyncHandle({syText}); }

void TWinControl::ColorChanged()
{
    SyncHandle({syColor});
    for (TControl* c : ControlsSnapshot())
        if (c->ParentColor()) {
            c->SetColor(Color());
            // Set again after SetColor, so the child goes on following this control's colour.
            c->SetParentColor(true);
        }
    Invalidate();
}

void TWinControl::FontChanged()
{
    SyncHandle({syFont});
    for (TControl* c : ControlsSnapshot())
        if (c->ParentFont()) {
            // An inherited font is assigned under csReadingState here and in InsertControl; keep
            // the two alike.
            c->SetControlState(c->ControlState() + TControlState{csReadingState});
            c->Font()->Assign(Font());
            c->SetControlState(c->ControlState() - TControlState{csReadingState});
        }
    Invalidate();
}

void TWinControl::Resize()
{
    // Children adjust to the new size first and Realign comes after, so the places it gives to
    // aligned children are the ones that stand.
    for (TControl* c : ControlsSnapshot())
        c->ParentResized();
    Realign();
    TControl::Resize();
}

void PaintReportingOnce(TWinControl* control, const TSurface& surface, TPoint origin, const TRect& dirty, bool& failed)
{
    try {
        control->PaintHandler(surface, origin, dirty);
        failed = false;
    } catch (...) {
        if (!failed) {
            failed = true;
            std::exception_ptr error = std::current_exception();
            Backend().Post([error, control] { Guarded(control, [&] { std::rethrow_exception(error); }); });
        }
    }
}
