#include "framework/qt/QtAccessible.h"

#include "framework/qt/QtFormHandle.h"
#include "framework/qt/QtHandle.h"
#include "framework/qt/QtPaintedHandle.h"
#include "framework/qt/QtText.h"

#include "framework/controls/WinControl.h"
#include "framework/forms/Application.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <map>
#include <vector>

namespace {

QAccessible::Role ToQRole(TAccessibleRole role)
{
    switch (role) {
    case arWindow: return QAccessible::Window;
    case arPushButton: return QAccessible::Button;
    case arCheckBox: return QAccessible::CheckBox;
    case arComboBox: return QAccessible::ComboBox;
    case arGrouping: return QAccessible::Grouping;
    case arStaticText: return QAccessible::StaticText;
    case arText: return QAccessible::EditableText;
    case arList: return QAccessible::List;
    case arStatusBar: return QAccessible::StatusBar;
    case arGraphic: return QAccessible::Graphic;
    case arPane: break;
    }
    return QAccessible::Pane;
}

QAccessible::State ToQState(TAccessibleState s)
{
    QAccessible::State state;
    state.focusable = s.Contains(asFocusable);
    state.focused = s.Contains(asFocused);
    state.checkable = s.Contains(asCheckable);
    state.checked = s.Contains(asChecked);
    state.pressed = s.Contains(asPressed);
    return state;
}

// The light-weight children that a painted widget shows, in the model's order (its child
// widgets are Qt's own children of it).
std::vector<TControl*> PaintedChildren(const TWinControl* parent)
{
    std::vector<TControl*> result;
    if (!parent)
        return result;
    for (TControl* c : parent->AccessibleChildren())
        if (!c->HasWindow())
            result.push_back(c);
    return result;
}

// A light-weight control: no widget of its own, so it lives through its parent's widget.
class QtGraphicAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    QtGraphicAccessible(QWidget* widget, TControl* control) : widget_(widget), control_(control) {}

    TControl* Control() const { return control_; }

    // The control may be gone: it is only compared, never read, until found among the
    // children of the widget's control.
    bool isValid() const override
    {
        const TWinControl* parent = widget_ ? QtHandle::ControlOf(widget_) : nullptr;
        for (int i = 0; parent && i < parent->ControlCount(); ++i)
            if (parent->Controls(i) == control_)
                return true;
        return false;
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return widget_ ? widget_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(widget_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return ToQString(control_->AccessibleName());
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QPoint topLeft = widget_->mapToGlobal(QPoint(control_->Left(), control_->Top()));
        return QRect(topLeft, QSize(control_->Width(), control_->Height()));
    }
    QAccessible::Role role() const override
    {
        return isValid() ? ToQRole(control_->AccessibleRole()) : QAccessible::NoRole;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s = ToQState(control_->AccessibleState());
        s.invisible = !control_->Showing();
        s.disabled = !control_->Enabled();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface && Pressable())
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }
    QStringList actionNames() const override { return Pressable() ? QStringList{pressAction()} : QStringList{}; }
    void doAction(const QString& name) override
    {
        if (name != pressAction() || !isValid())
            return;
        TControl* control = control_;
        Guarded(control, [control] { control->AccessiblePress(); });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    bool Pressable() const { return isValid() && control_->AccessibleAction() == aaPress; }

    QPointer<QWidget> widget_;
    TControl* control_;
};

// A widget the model paints: its role and name from its control, and the light-weight
// controls painted on it as children before its child widgets.
class QtPaintedAccessible final : public QAccessibleWidget {
public:
    explicit QtPaintedAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Pane) {}
    ~QtPaintedAccessible() override
    {
        for (auto& [control, id] : children_)
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessible::Role role() const override
    {
        // A form's client area is only a pane within its window.
        TWinControl* c = Control();
        if (!c || c->AccessibleRole() == arWindow)
            return QAccessible::Client;
        return ToQRole(c->AccessibleRole());
    }
    QString text(QAccessible::Text t) const override
    {
        TWinControl* c = Control();
        if (t == QAccessible::Name && c && c->AccessibleRole() != arWindow)
            return ToQString(c->AccessibleName());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (TWinControl* c = Control();
            c && c->AccessibleRole() != arWindow && c->AccessibleState().Contains(asFocusable))
            s.focusable = true;
        return s;
    }

    int childCount() const override
    {
        return static_cast<int>(PaintedChildren(Control()).size()) + QAccessibleWidget::childCount();
    }
    QAccessibleInterface* child(int index) const override
    {
        const std::vector<TControl*> painted = PaintedChildren(Control());
        if (index < 0)
            return nullptr;
        if (index < static_cast<int>(painted.size()))
            return ChildFor(painted[static_cast<std::size_t>(index)]);
        return QAccessibleWidget::child(index - static_cast<int>(painted.size()));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const std::vector<TControl*> painted = PaintedChildren(Control());
        for (std::size_t i = 0; i < painted.size(); ++i)
            if (auto it = children_.find(painted[i]);
                it != children_.end() && QAccessible::accessibleInterface(it->second) == child)
                return static_cast<int>(i);
        const int index = QAccessibleWidget::indexOfChild(child);
        return index < 0 ? -1 : index + static_cast<int>(painted.size());
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const std::vector<TControl*> painted = PaintedChildren(Control());
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        // The topmost first: the last painted.
        for (auto it = painted.rbegin(); it != painted.rend(); ++it)
            if ((*it)->BoundsRect().Contains({local.x(), local.y()}))
                return ChildFor(*it);
        return QAccessibleWidget::childAt(x, y);
    }

    // The child interface of control, made once and kept while the control lives.
    QAccessibleInterface* ChildFor(TControl* control) const
    {
        if (auto it = children_.find(control); it != children_.end()) {
            QAccessibleInterface* known = QAccessible::accessibleInterface(it->second);
            if (known && known->isValid())
                return known;
            if (known)
                QAccessible::deleteAccessibleInterface(it->second);
            children_.erase(it);
        }
        auto* iface = new QtGraphicAccessible(widget(), control);
        children_[control] = QAccessible::registerAccessibleInterface(iface);
        return iface;
    }

private:
    TWinControl* Control() const { return QtHandle::ControlOf(widget()); }

    mutable std::map<TControl*, QAccessible::Id> children_;
};

} // namespace

QAccessibleInterface* QtAccessibleFactory(const QString&, QObject* object)
{
    if (auto* painted = dynamic_cast<QtPaintedWidget*>(object))
        return new QtPaintedAccessible(painted);
    // A form is a window whatever widget class carries it.
    if (auto* form = dynamic_cast<QtFormWidget*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

void InstallQtAccessibleFactory() { QAccessible::installFactory(&QtAccessibleFactory); }

void QtAccessibleFocus(QWidget* widget, TControl* child)
{
    if (!QAccessible::isActive() || !widget)
        return;
    auto* parent = dynamic_cast<QtPaintedAccessible*>(QAccessible::queryAccessibleInterface(widget));
    if (!parent)
        return;
    QAccessibleEvent event(parent->ChildFor(child), QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}
