#pragma once
// A key pressed and released on the widget that has the keyboard focus, through Qt's own
// delivery (keys the widget leaves go on to its parents).

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

inline bool PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        return false;
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    if (QApplication::focusWidget() == target) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(target, &release);
    }
    return true;
}
