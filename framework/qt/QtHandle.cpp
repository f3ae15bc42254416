#include "framework/qt/QtHandle.h"

#include "framework/qt/QtAccessible.h"
#include "framework/qt/QtFonts.h"
#include "framework/qt/QtPointerFilter.h"
#include "framework/qt/QtText.h"

#include "framework/controls/WinControl.h"
#include "framework/graphics/Font.h"

namespace {
const char* const kControlProperty = "tcontrol";
}

QtHandle::QtHandle(TWinControl* control, QWidget* widget) : control_(control), widget_(widget) { Adopt(widget); }

QtHandle::~QtHandle()
{
    if (widget_) {
        widget_->hide();
        delete widget_.data();
    }
}

void QtHandle::Adopt(QWidget* widget)
{
    widget->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(control_)));
    widget->setMouseTracking(true);
    widget->installEventFilter(QtPointerFilter::Instance());
}

TWinControl* QtHandle::ControlOf(QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        QVariant v = w->property(kControlProperty);
        if (v.isValid())
            return static_cast<TWinControl*>(v.value<void*>());
    }
    return nullptr;
}

QWidget* QtHandle::ParentContainer(TWinControl* control)
{
    TWinControl* parent = control->Parent();
    if (!parent || !parent->Handle())
        return nullptr;
    return static_cast<QtHandle*>(parent->Handle())->Container();
}

void QtHandle::SyncBounds()
{
    widget_->setGeometry(control_->Left(), control_->Top(), control_->Width(), control_->Height());
}

void QtHandle::Sync(TSyncItems what)
{
    if (!widget_)
        return;
    syncing_ = true;
    if (what.Contains(syBounds))
        SyncBounds();
    if (what.Contains(syEnabled))
        widget_->setEnabled(control_->Enabled());
    if (what.Contains(syFont))
        widget_->setFont(ToQFont(*control_->Font()));
    if (what.Contains(syText) || what.Contains(syItems))
        widget_->setAccessibleName(ToQString(control_->AccessibleName()));
    if (what.Contains(syZOrder))
        widget_->raise();
    SyncKind(what);
    if (what.Contains(syVisible))
        widget_->setVisible(control_->Visible());
    syncing_ = false;
}

// The rectangle is in client coordinates: those of the container (a form's client area
// lies below its menu bar).
void QtHandle::InvalidateRect(int left, int top, int right, int bottom)
{
    if (QWidget* client = widget_ ? Container() : nullptr)
        client->update(QRect(left, top, right - left, bottom - top));
}

void QtHandle::Update()
{
    if (QWidget* client = widget_ ? Container() : nullptr)
        client->repaint();
}

void QtHandle::SetFocus()
{
    if (widget_)
        widget_->setFocus(Qt::OtherFocusReason);
}

bool QtHandle::Focused() const { return widget_ && widget_->hasFocus(); }

void QtHandle::AccessibleFocus(TControl* child)
{
    if (widget_)
        QtAccessibleFocus(Container(), child);
}
