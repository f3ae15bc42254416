#pragma once

#include "framework/qt/QtHandle.h"

#include <QWidget>

class QFocusEvent;
class QKeyEvent;
class QPainter;

class TWinControl;

// A widget whose client area the model paints (forms' client areas, panels).
class QtPaintedWidget : public QWidget {
public:
    QtPaintedWidget(TWinControl* control, QWidget* parent);

    // Runs the model's paint once off the screen, before the window is first shown:
    // controls that place themselves when they paint are then in place for the first
    // frame, which the window system shows once instead of twice.
    void Prepaint();

protected:
    void paintEvent(QPaintEvent* event) override;
    // Keys and focus go to the model: a control may keep Tab to move within itself (a
    // board's highlights) and act on keys; what it leaves goes on to the form.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Render(const QRect& dirty, QPainter* painter);

    TWinControl* control_;
    bool failed_ = false;
};

class QtPaintedHandle : public QtHandle {
public:
    explicit QtPaintedHandle(TWinControl* control);

protected:
    void SyncKind(TSyncItems what) override;
};
