#pragma once

class QAccessibleInterface;
class QObject;
class QString;
class QWidget;
class TControl;

// Screen readers see the model: the widgets the model paints get an accessible interface
// whose children include the light-weight controls painted on them (a label, a highlight),
// each with its name, role, state, rectangle and press action from the model.
QAccessibleInterface* QtAccessibleFactory(const QString& key, QObject* object);
void InstallQtAccessibleFactory();
// Tells screen readers that focus moved to child, a light-weight control painted on widget.
void QtAccessibleFocus(QWidget* widget, TControl* child);
