#include "QtPaintedHandle.h"

#include "framework/Application.h"
#include "framework/Backend.h"
#include "framework/Canvas.h"
#include "framework/WinControl.h"

#include <QImage>
#include <QPainter>
#include <QPaintEvent>

QtPaintedWidget::QtPaintedWidget(TWinControl* control, QWidget* parent) : QWidget(parent), control_(control)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QtPaintedWidget::paintEvent(QPaintEvent*)
{
    // RGB32 keeps its pixels as blue, green, red, fourth byte: the model's layout.
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    TSurface surface{image.bits(), image.width(), image.height(), image.bytesPerLine()};
    try {
        control_->PaintHandler(surface, Rect(0, 0, image.width(), image.height()));
        failed_ = false;
    } catch (...) {
        // Reported once from the loop, not from inside the paint, which would repeat it
        // on every repaint behind the message box.
        if (!failed_) {
            failed_ = true;
            std::exception_ptr error = std::current_exception();
            TWinControl* control = control_;
            Backend().Post([error, control] {
                Guarded(control, [&] { std::rethrow_exception(error); });
            });
        }
    }
    QPainter painter(this);
    // On a scaled screen the model's pixels are stretched to the device's.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image);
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
