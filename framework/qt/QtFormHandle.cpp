#include "framework/qt/QtFormHandle.h"

#include "framework/controls/Messages.h"
#include "framework/qt/QtBackend.h"
#include "framework/qt/QtMenuBar.h"
#include "framework/qt/QtPaintedHandle.h"
#include "framework/qt/QtText.h"
#include "framework/qt/QtX11.h"

#include "framework/backend/TimerService.h"
#include "framework/controls/SizeConstraints.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"
#include "framework/forms/Screen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <memory>

QtFormWidget::QtFormWidget(QtFormHandle* handle) : QWidget(nullptr), handle_(handle) {}

void QtFormWidget::closeEvent(QCloseEvent* event)
{
    // The model decides: closing may only hide the form, or end the program.
    event->ignore();
    if (!handle_)
        return;
    TCustomForm* form = handle_->Form();
    Guarded(form, [form] { form->Close(); });
}

void QtFormWidget::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool dialogKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    if (!dialogKey || !handle_ || (event->modifiers() & ~Qt::KeypadModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    TCustomForm* form = handle_->Form();
    bool handled = false;
    Guarded(form, [&] { handled = form->DialogKey(key == Qt::Key_Escape ? VK_ESCAPE : VK_RETURN); });
    if (handled)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void QtFormWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && handle_) {
        handle_->WindowStateChanged();
        return;
    }
    if (event->type() != QEvent::ActivationChange || !handle_)
        return;
    TCustomForm* form = handle_->Form();
    bool active = isActiveWindow() && isVisible();
    Guarded(form, [form, active] {
        if (active)
            Screen->FormActivated(form);
        else
            Screen->FormDeactivated(form);
    });
}

void QtFormWidget::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (handle_ && !handle_->Syncing())
        handle_->WindowGeometryChanged();
}

void QtFormWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!handle_)
        return;
    handle_->LayoutChildren();
    if (!handle_->Syncing())
        handle_->WindowGeometryChanged();
}

QtFormHandle::QtFormHandle(TCustomForm* form) : QtHandle(form, new QtFormWidget(this))
{
    client_ = new QtPaintedWidget(form, widget_);
    Adopt(client_);
    menuBar_ = std::make_unique<QtMenuBar>(
        widget_, [form] { return form->Menu(); }, [this] { LayoutChildren(); });
    widget_->setAttribute(Qt::WA_DeleteOnClose, false);
    ApplyFlags();
    menuBar_->Update(); // built before the first show, so the first frame has its menu bar
    Sync({syBounds, syText, syEnabled, syFont, syIcon});
    if (form->Visible())
        ShowWindow();
}

QtFormHandle::~QtFormHandle()
{
    StopKeepingOnWorkArea();
    if (!widget_)
        return;
    static_cast<QtFormWidget*>(widget_.data())->Detach();
    // The windows it owns are their own handles' to destroy, not Qt's with this one.
    for (QWidget* owned : widget_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (owned->isWindow())
            owned->setParent(nullptr, owned->windowFlags());
}

TCustomForm* QtFormHandle::Form() const { return static_cast<TCustomForm*>(control_); }

QWidget* QtFormHandle::Container() const { return client_; }

void QtFormHandle::LayoutChildren()
{
    if (!widget_)
        return;
    int menuHeight = 0;
    if (menuBar_ && menuBar_->Visible()) {
        menuHeight = Form()->NonClientMargins().Top - Frame().Top;
        menuBar_->Bar()->setGeometry(0, 0, widget_->width(), menuHeight);
    }
    client_->setGeometry(0, menuHeight, widget_->width(), widget_->height() - menuHeight);
}

bool QtFormHandle::Maximized() const { return Form()->WindowState() == wsMaximized; }

TFrameMetrics QtFormHandle::Frame() const
{
    return QtBackend::Instance()->FrameMetrics(Form()->BorderStyle(), Maximized());
}

bool QtFormHandle::FrameIsReal() const { return QtBackend::Instance()->FrameKnown(Form()->BorderStyle(), Maximized()); }

void QtFormHandle::SyncBounds()
{
    TFrameMetrics frame = Frame();
    syncedFrame_ = frame;
    placedWithGuess_ = !FrameIsReal();
    int w = Form()->Width() - frame.Left - frame.Right;
    int h = Form()->Height() - frame.Top - frame.Bottom;
    // A window manager's frame is placed at Left/Top; without one, the window keeps the
    // classic frame's room free around itself so that the client area lies where the
    // model has it.
    if (FrameIsReal())
        widget_->move(Form()->Left(), Form()->Top());
    else
        widget_->move(Form()->Left() + frame.Left, Form()->Top() + frame.Top);
    const QSize asked(w < 1 ? 1 : w, h < 1 ? 1 : h);
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(requestedSizes_, [&](const RequestedSize& r) { return r.Size == asked || now - r.At > kEchoWindow; });
    requestedSizes_.push_back({asked, now});
    widget_->resize(asked);
    LayoutChildren();
    int minW = Form()->Constraints()->MinWidth(), minH = Form()->Constraints()->MinHeight();
    widget_->setMinimumSize(minW > 0 ? std::max(1, minW - frame.Left - frame.Right) : 0,
                            minH > 0 ? std::max(1, minH - frame.Top - frame.Bottom) : 0);
}

bool QtFormHandle::EchoOfEarlierRequest()
{
    // The window system answers each request, not always in the order they were made, and
    // sometimes after the last one: a size asked for before the last, reported within a
    // moment of asking, is such an answer. Nobody drags a window to exactly that size then.
    if (requestedSizes_.empty() || Maximized())
        return false;
    const QSize size = widget_->size();
    const auto now = std::chrono::steady_clock::now();
    const RequestedSize& latest = requestedSizes_.back();
    const bool earlier = size != latest.Size &&
                         std::any_of(requestedSizes_.begin(), requestedSizes_.end() - 1, [&](const RequestedSize& r) {
                             return r.Size == size && now - r.At <= kEchoWindow;
                         });
    if (!earlier)
        return false;
    syncing_ = true;
    widget_->resize(latest.Size);
    syncing_ = false;
    return true;
}

void QtFormHandle::WindowGeometryChanged()
{
    if (!widget_ || !widget_->isVisible())
        return;
    if (EchoOfEarlierRequest())
        return;
    if (settleTimer_)
        ScheduleWorkAreaCheck();
    QtBackend::Instance()->LearnFrame(Form()->BorderStyle(), Maximized(), widget_->frameGeometry(),
                                      widget_->geometry());
    TCustomForm* form = Form();
    if (placedWithGuess_ && FrameIsReal() && !(Frame() == syncedFrame_) && !Maximized()) {
        // The window was placed and sized with a frame it does not have. What the program
        // asked for stays: the client size, and the frame's corner at Left/Top. (A
        // maximised window's size is the window manager's to give.)
        TFrameMetrics now = Frame();
        int dw = now.Left + now.Right - syncedFrame_.Left - syncedFrame_.Right;
        int dh = now.Top + now.Bottom - syncedFrame_.Top - syncedFrame_.Bottom;
        Guarded(form, [form, dw, dh] { form->FrameChanged(dw, dh); });
        if (widget_)
            SyncBounds();
        return;
    }
    if (HoldingPlace() && FrameIsReal() && !Maximized() && !widget_->isMinimized()) {
        const QPoint place(form->Left(), form->Top());
        if (widget_->frameGeometry().topLeft() != place) {
            widget_->move(place);
            return;
        }
    }
    QRect outer = widget_->frameGeometry();
    if (!FrameIsReal()) {
        TFrameMetrics f = Frame();
        QRect client = widget_->geometry();
        outer = QRect(client.x() - f.Left, client.y() - f.Top, client.width() + f.Left + f.Right,
                      client.height() + f.Top + f.Bottom);
    }
    TRect bounds = Bounds(outer.x(), outer.y(), outer.width(), outer.height());
    if (bounds == form->BoundsRect())
        return;
    Guarded(form, [form, bounds] { form->WindowBoundsChanged(bounds); });
}

void QtFormHandle::WindowStateChanged()
{
    if (!widget_ || Syncing())
        return;
    const Qt::WindowStates s = widget_->windowState();
    const TWindowState state = s.testFlag(Qt::WindowMinimized)   ? wsMinimized
                               : s.testFlag(Qt::WindowMaximized) ? wsMaximized
                                                                 : wsNormal;
    TCustomForm* form = Form();
    if (state == form->WindowState())
        return; // our own showing in the state the form has
    const bool restored = form->WindowState() == wsMaximized && state == wsNormal;
    // The window manager has the say over the geometry that comes with the new state.
    placedWithGuess_ = false;
    StopKeepingOnWorkArea();
    Guarded(form, [form, state] { form->WindowStateChanged(state); });
    if (restored && widget_)
        StartKeepingOnWorkArea();
}

// A window manager gives a restored window back the size it had before it was maximised;
// for a window that filled the work area that puts its frame off the screen. The state
// change comes before that geometry, in one or more steps, and the frame's new size is
// known only after them: every geometry change for a while after a restore is checked.
void QtFormHandle::StartKeepingOnWorkArea()
{
    if (!Application)
        return;
    settleTimers_ = &Application->Timers();
    settleTimer_ = settleTimers_->Start(RestoreSettleMs, [this] { StopKeepingOnWorkArea(); });
    ScheduleWorkAreaCheck();
}

void QtFormHandle::StopKeepingOnWorkArea()
{
    if (settleTimer_)
        settleTimers_->Stop(settleTimer_);
    settleTimer_ = 0;
    settleTimers_ = nullptr;
}

void QtFormHandle::StartHoldingPlace()
{
    holdPlaceUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(PlaceSettleMs);
}

bool QtFormHandle::HoldingPlace() const { return std::chrono::steady_clock::now() < holdPlaceUntil_; }

void QtFormHandle::ScheduleWorkAreaCheck()
{
    if (workAreaCheckPending_)
        return;
    workAreaCheckPending_ = true;
    QTimer::singleShot(0, widget_.data(), [this] {
        workAreaCheckPending_ = false;
        KeepOnWorkArea();
    });
}

void QtFormHandle::KeepOnWorkArea()
{
    const Qt::WindowStates other = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    if (!settleTimer_ || !widget_ || !widget_->isVisible() || (widget_->windowState() & other) || !widget_->screen())
        return;
    const QRect work = widget_->screen()->availableGeometry();
    const QRect frame = widget_->frameGeometry(), client = widget_->geometry();
    if (work.contains(frame))
        return;
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                           frame.bottom() - client.bottom());
    // The size it came back with where it fits, else the work area's; then moved onto it.
    QRect fitted(frame.topLeft(), frame.size().boundedTo(work.size()));
    fitted.moveLeft(std::clamp(fitted.left(), work.left(), work.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), work.top(), work.bottom() + 1 - fitted.height()));
    widget_->setGeometry(fitted.marginsRemoved(margins));
}

void QtFormHandle::ApplyFlags()
{
    Qt::WindowFlags flags = Qt::Window;
    switch (Form()->BorderStyle()) {
    // Tool windows and dialogs carry a close button only, as classic ones do.
    case bsToolWindow:
    case bsSizeToolWin:
        flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    case bsDialog:
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    case bsNone: flags = Qt::Window | Qt::FramelessWindowHint; break;
    default: break;
    }
    if (Form()->FormStyle() == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    if (flags == flags_)
        return;
    flags_ = flags;
    bool shown = widget_->isVisible();
    widget_->setWindowFlags(flags); // hides the window
    if (shown)
        ShowWindow();
}

void QtFormHandle::BecomeOwned()
{
    // Every window but the main form belongs to it, as owned windows do on Windows: the
    // window manager keeps it with the main window (no taskbar entry of its own, minimised
    // with it) and above it.
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (!main || main == Form() || !main->Handle() || widget_->parentWidget())
        return;
    QWidget* owner = static_cast<QtFormHandle*>(main->Handle())->widget_;
    if (!owner)
        return;
    widget_->setParent(owner, widget_->windowFlags());
}

void QtFormHandle::ShowWindow()
{
    const bool maximized = Form()->WindowState() == wsMaximized;
    if (!widget_->isVisible() && !widget_->testAttribute(Qt::WA_WState_Created))
        BecomeOwned();
    // Without a window manager nothing would maximise the window: fill the work area.
    if (maximized)
        if (QScreen* screen = QGuiApplication::primaryScreen())
            widget_->setGeometry(screen->availableGeometry());
    if (!prepainted_ && !widget_->isVisible()) {
        prepainted_ = true;
        Prepaint();
        QtBackend::Instance()->AwaitFirstPaint(client_);
    }
    if (maximized) {
        widget_->showMaximized();
    } else if (Form()->WindowState() == wsMinimized) {
        widget_->showMinimized();
    } else {
        if (!widget_->isVisible())
            StartHoldingPlace();
        widget_->show();
    }
    // Qt clears the mark on every show of a window that is neither a dialog nor a tool
    // window: it goes on after.
    MarkTransientFor(widget_, widget_->parentWidget());
    widget_->raise();
    widget_->activateWindow();
}

void QtFormHandle::Prepaint()
{
    // Before the first show: the model's first paint, parents before children, so that a
    // control that centres itself when it paints is centred in the first frame.
    LayoutChildren(); // a hidden window gets its resize event only when shown
    client_->Prepaint();
    // (Our painted widget has no meta-object of its own, so findChildren cannot pick it.)
    for (QWidget* child : client_->findChildren<QWidget*>())
        if (auto* painted = dynamic_cast<QtPaintedWidget*>(child); painted && painted->isVisibleTo(widget_))
            painted->Prepaint();
    // Menu entries that the paint added belong in the first frame too.
    if (menuBar_->UpdatePending())
        menuBar_->Update();
}

void QtFormHandle::Activate()
{
    if (!widget_)
        return;
    if (!widget_->isVisible())
        return;
    widget_->raise();
    widget_->activateWindow();
}

void QtFormHandle::SyncKind(TSyncItems what)
{
    TCustomForm* form = Form();
    if (what.Contains(syText))
        widget_->setWindowTitle(ToQString(form->Caption()));
    if (what.Contains(syStyle))
        ApplyFlags();
    if (what.Contains(syMenu))
        menuBar_->ScheduleUpdate();
    if (what.Contains(syIcon) && !form->IconData().empty()) {
        const auto& data = form->IconData();
        QImage icon = QImage::fromData(data.data(), static_cast<int>(data.size()));
        if (!icon.isNull())
            widget_->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    }
    if (what.Contains(syColor))
        client_->update();
    if (what.Contains(syVisible)) {
        if (form->Visible() && !widget_->isVisible())
            ShowWindow();
        else if (!form->Visible() && widget_->isVisible())
            widget_->hide();
    }
    if (what.Contains(syState) && widget_->isVisible())
        ShowWindow();
}
