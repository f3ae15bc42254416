#pragma once

#include "framework/qt/QtHandle.h"

#include <QWidget>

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
