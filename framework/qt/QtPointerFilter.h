#pragma once

#include <QObject>

class QWidget;

// Passes pointer entry, movement and exit of every widget of ours to the model's
// tracking, and mouse buttons of painted widgets to the model; the focus that the user
// moves makes the form's active control.
class QtPointerFilter : public QObject {
public:
    static QtPointerFilter* Instance();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void FocusMoved(QWidget* widget, Qt::FocusReason reason);
};
