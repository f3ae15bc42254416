#include "framework/qt/QtPointerFilter.h"

#include "framework/controls/Messages.h"
#include "framework/qt/QtHandle.h"

#include "framework/backend/PointerScript.h"
#include "framework/controls/WinControl.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QMouseEvent>

QtPointerFilter* QtPointerFilter::Instance()
{
    static QtPointerFilter* filter = new QtPointerFilter;
    return filter;
}

static QPoint ClientPoint(TWinControl* control, QPointF global)
{
    auto* handle = static_cast<QtHandle*>(control->Handle());
    if (!handle || !handle->Container())
        return {};
    return handle->Container()->mapFromGlobal(global.toPoint());
}

// The user moved the focus (Tab, a click): the form's active control follows, so that the
// form, activated again, gives the focus back there.
void QtPointerFilter::FocusMoved(QWidget* widget, Qt::FocusReason reason)
{
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::MouseFocusReason)
        return;
    TWinControl* control = QtHandle::ControlOf(widget);
    TCustomForm* form = control ? GetParentForm(control) : nullptr;
    if (form && form != control)
        Guarded(form, [form, control] { form->SetActiveControl(control); });
}

bool QtPointerFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!Application || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn) {
        FocusMoved(widget, static_cast<QFocusEvent*>(event)->reason());
        return false;
    }
    if (PointerScript())
        return false;
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Leave: break;
    default: return false;
    }
    TWinControl* control = QtHandle::ControlOf(widget);
    if (!control || !control->Handle())
        return false;
    // Qt passes events that a child leaves unhandled on to its parents, and enters the
    // parents of a widget too: only the innermost control under the pointer counts.
    if (event->type() != QEvent::Leave) {
        QPointF global = event->type() == QEvent::Enter ? static_cast<QEnterEvent*>(event)->globalPosition()
                                                        : static_cast<QMouseEvent*>(event)->globalPosition();
        QWidget* child = widget->childAt(widget->mapFromGlobal(global.toPoint()));
        if (child && QtHandle::ControlOf(child) != control)
            return false;
    }
    bool painted = control->WidgetKind() == wkPainted || control->WidgetKind() == wkForm;
    bool consumed = false;
    Guarded(control, [&] {
        switch (event->type()) {
        case QEvent::Enter: {
            auto* e = static_cast<QEnterEvent*>(event);
            QPoint p = ClientPoint(control, e->globalPosition());
            Application->PointerAt(control, {p.x(), p.y()});
            break;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            QPoint p = ClientPoint(control, e->globalPosition());
            Application->PointerAt(control, {p.x(), p.y()});
            break;
        }
        case QEvent::Leave: Application->PointerLeftWindow(control); break;
        default: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (!painted || e->button() != Qt::LeftButton)
                break;
            QPoint p = ClientPoint(control, e->globalPosition());
            unsigned msg = event->type() == QEvent::MouseButtonPress     ? WM_LBUTTONDOWN
                           : event->type() == QEvent::MouseButtonRelease ? WM_LBUTTONUP
                                                                         : WM_LBUTTONDBLCLK;
            Application->MouseButton(control, {p.x(), p.y()}, msg);
            consumed = true;
            break;
        }
        }
    });
    return consumed;
}
