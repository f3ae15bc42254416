#pragma once

#include "QtHandle.h"

#include <QWidget>

class TWinControl;

// A widget whose client area the model paints (forms' client areas, panels).
class QtPaintedWidget : public QWidget {
public:
    QtPaintedWidget(TWinControl* control, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TWinControl* control_;
    bool failed_ = false;
};

class QtPaintedHandle : public QtHandle {
public:
    explicit QtPaintedHandle(TWinControl* control);

protected:
    void SyncKind(TSyncItems what) override;
};
