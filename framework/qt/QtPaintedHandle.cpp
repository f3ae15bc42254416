#include "framework/qt/QtPaintedHandle.h"

#include "framework/backend/Backend.h"
#include "framework/controls/Messages.h"
#include "framework/controls/WinControl.h"
#include "framework/forms/Application.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Color.h"

#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

QtPaintedWidget::QtPaintedWidget(TWinControl* control, QWidget* parent) : QWidget(parent), control_(control)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QtPaintedWidget::paintEvent(QPaintEvent* event)
{
    // Only the part that needs painting: moving a control over a large window exposes
    // a little of it.
    if (event->rect().isEmpty())
        return;
    QPainter painter(this);
    Render(event->rect(), &painter);
}

namespace {

// The smallest whole number of logical pixels that is a whole number of device pixels.
int AlignmentStep(qreal scale)
{
    for (int step = 1; step <= 8; ++step)
        if (std::abs(step * scale - std::round(step * scale)) < 1e-6)
            return step;
    return 1;
}

WPARAM VirtualKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    default: return 0;
    }
}

LPARAM ShiftBits(const QKeyEvent* event)
{
    TShiftState shift;
    if ((event->modifiers() & Qt::ShiftModifier) || event->key() == Qt::Key_Backtab)
        shift.Include(ssShift);
    if (event->modifiers() & Qt::ControlModifier)
        shift.Include(ssCtrl);
    if (event->modifiers() & Qt::AltModifier)
        shift.Include(ssAlt);
    return static_cast<LPARAM>(shift.Bits());
}

} // namespace

bool QtPaintedWidget::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const LPARAM shift = ShiftBits(key);
            bool kept = false;
            TWinControl* control = control_;
            Guarded(control, [&] {
                kept = control->Perform(CM_WANTSPECIALKEY, VK_TAB, shift) != 0 &&
                       control->Perform(WM_KEYDOWN, VK_TAB, shift) != 0;
            });
            if (kept) {
                event->accept();
                return true;
            }
        }
    }
    return QWidget::event(event);
}

void QtPaintedWidget::keyPressEvent(QKeyEvent* event)
{
    const WPARAM key = VirtualKey(event->key());
    bool handled = false;
    if (key != 0 && key != VK_TAB) {
        const LPARAM shift = ShiftBits(event);
        TWinControl* control = control_;
        Guarded(control, [&] { handled = control->Perform(WM_KEYDOWN, key, shift) != 0; });
    }
    if (handled)
        event->accept();
    else
        QWidget::keyPressEvent(event); // ignored: on to the form
}

void QtPaintedWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    const LPARAM how = event->reason() == Qt::TabFocusReason ? 1 : event->reason() == Qt::BacktabFocusReason ? -1 : 0;
    TWinControl* control = control_;
    Guarded(control, [control, how] { control->Perform(WM_SETFOCUS, 0, how); });
}

void QtPaintedWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    TWinControl* control = control_;
    Guarded(control, [control] { control->Perform(WM_KILLFOCUS, 0, 0); });
}

void QtPaintedWidget::Prepaint()
{
    if (width() > 0 && height() > 0)
        Render(rect(), nullptr);
}

// Paints dirty (widget coordinates) through painter; without one, only the model paints.
void QtPaintedWidget::Render(const QRect& dirty, QPainter* painter)
{
    const TRect extent = control_->PaintExtent(Bounds(dirty.x(), dirty.y(), dirty.width(), dirty.height()));
    if (extent.IsEmpty() || extent.Width() != dirty.width() || extent.Height() != dirty.height()) {
        // Background beyond what the model draws: no need to go through its surface. A
        // large window with a picture in it thus copies the picture, not the window.
        std::uint32_t rgb = ColorToRGB(control_->Color());
        if (painter)
            painter->fillRect(dirty, QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)));
        if (extent.IsEmpty())
            return;
    }
    // On a scaled screen the model paints at the device's resolution. The area starts on a
    // whole device pixel, so that the picture is copied to the screen, not resampled.
    const qreal scale = devicePixelRatioF();
    const int step = AlignmentStep(scale);
    const int left = extent.Left - extent.Left % step, top = extent.Top - extent.Top % step;
    const QRect area(left, top, extent.Right - left, extent.Bottom - top);
    const TRect painted = Rect(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
    // RGB32 keeps its pixels as blue, green, red, fourth byte: the model's layout.
    QImage image(
        QSize(static_cast<int>(std::ceil(area.width() * scale)), static_cast<int>(std::ceil(area.height() * scale))),
        QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    if (control_->ControlStyle().Contains(csOpaque))
        image.fill(Qt::white); // an opaque control paints everything; this only hides a lapse
    TSurface surface{image.bits(), image.width(), image.height(), image.bytesPerLine(), scale};
    PaintReportingOnce(control_, surface, {-area.x(), -area.y()}, painted, failed_);
    if (!painter)
        return;
    painter->drawImage(area.topLeft(), image);
}

QtPaintedHandle::QtPaintedHandle(TWinControl* control)
    : QtHandle(control, new QtPaintedWidget(control, ParentContainer(control)))
{
    Sync({syBounds, syEnabled, syFont, syStyle, syVisible});
}

void QtPaintedHandle::SyncKind(TSyncItems what)
{
    if (what.Contains(syStyle))
        widget_->setFocusPolicy(control_->TabStop() ? Qt::StrongFocus : Qt::NoFocus);
    if (what.Contains(syColor) || what.Contains(syStyle) || what.Contains(syText))
        widget_->update();
}
