#include "framework/qt/QtPaintedHandle.h"

#include "framework/backend/Backend.h"
#include "framework/controls/WinControl.h"
#include "framework/forms/Application.h"
#include "framework/graphics/Canvas.h"
#include "framework/graphics/Color.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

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
            painter->fillRect(dirty, QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
        if (extent.IsEmpty())
            return;
    }
    const QRect area(extent.Left, extent.Top, extent.Width(), extent.Height());
    // RGB32 keeps its pixels as blue, green, red, fourth byte: the model's layout.
    QImage image(area.size(), QImage::Format_RGB32);
    if (control_->ControlStyle().Contains(csOpaque))
        image.fill(Qt::white); // an opaque control paints everything; this only hides a lapse
    TSurface surface{image.bits(), image.width(), image.height(), image.bytesPerLine()};
    try {
        control_->PaintHandler(surface, {-area.x(), -area.y()}, extent);
        failed_ = false;
    } catch (...) {
        // Reported once from the loop, not from inside the paint, which would repeat it
        // on every repaint behind the message box.
        if (!failed_) {
            failed_ = true;
            std::exception_ptr error = std::current_exception();
            TWinControl* control = control_;
            Backend().Post([error, control] { Guarded(control, [&] { std::rethrow_exception(error); }); });
        }
    }
    if (!painter)
        return;
    // On a scaled screen the model's pixels are stretched to the device's.
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(area.topLeft(), image);
}

QtPaintedHandle::QtPaintedHandle(TWinControl* control)
    : QtHandle(control, new QtPaintedWidget(control, ParentContainer(control)))
{
    Sync({syBounds, syEnabled, syFont, syVisible});
}

void QtPaintedHandle::SyncKind(TSyncItems what)
{
    if (what.Contains(syColor) || what.Contains(syStyle) || what.Contains(syText))
        widget_->update();
}
