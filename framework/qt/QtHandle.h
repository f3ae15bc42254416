#pragma once

#include "framework/backend/WindowHandle.h"

#include <QPointer>
#include <QWidget>

class TWinControl;

// The Qt window of one windowed control. Widgets carry a pointer back to their
// control so that pointer events find the model.
class QtHandle : public TWindowHandle {
public:
    QtHandle(TWinControl* control, QWidget* widget);
    ~QtHandle() override;

    TWinControl* Control() const { return control_; }
    QWidget* Widget() const { return widget_; }
    // Where the widgets of child controls go.
    virtual QWidget* Container() const { return widget_; }

    void Sync(TSyncItems what) override;
    void InvalidateRect(int left, int top, int right, int bottom) override;
    void Update() override;
    void SetFocus() override;
    bool Focused() const override;
    void AccessibleFocus(TControl* child) override;

    // The control whose widget is w or holds it; nullptr when none of ours.
    static TWinControl* ControlOf(QWidget* w);
    // The container that a control's widget goes into (its parent's), or nullptr.
    static QWidget* ParentContainer(TWinControl* control);

protected:
    virtual void SyncBounds();
    virtual void SyncKind(TSyncItems) {}
    void Adopt(QWidget* widget);

    TWinControl* control_;
    QPointer<QWidget> widget_;
    bool syncing_ = false;
};
