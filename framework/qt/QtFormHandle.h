#pragma once

#include "QtHandle.h"

#include "framework/Backend.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

class QMenu;
class QMenuBar;
class QAction;
class QtFormHandle;
class QtPaintedWidget;
class TCustomForm;
class TMenuItem;

// The top-level widget of a form: menu bar on top, the painted client area below.
class QtFormWidget : public QWidget {
public:
    explicit QtFormWidget(QtFormHandle* handle);
    // The handle is going: events from the widget's own end reach no model.
    void Detach() { handle_ = nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QtFormHandle* handle_;
};

class QtFormHandle : public QtHandle {
public:
    explicit QtFormHandle(TCustomForm* form);
    ~QtFormHandle() override;

    QWidget* Container() const override;
    void Activate() override;

    TCustomForm* Form() const;
    // The window system moved or resized the window.
    void WindowGeometryChanged();
    // The window system (its user) maximised, restored or minimised the window.
    void WindowStateChanged();
    void LayoutChildren();
    bool Syncing() const { return syncing_; }

protected:
    void SyncBounds() override;
    void SyncKind(TSyncItems what) override;

private:
    bool Maximized() const;
    TFrameMetrics Frame() const;
    bool FrameIsReal() const;
    void ApplyFlags();
    void ScheduleMenuUpdate();
    void UpdateMenu();
    void BuildItems(TMenuItem* parent, QWidget* menu);
    void ShowWindow();
    void Prepaint();

    QtPaintedWidget* client_;
    QPointer<QMenuBar> menuBar_;
    QMap<TMenuItem*, QPointer<QAction>> actions_;
    unsigned builtVersion_ = ~0u;
    bool menuUpdatePending_ = false;
    Qt::WindowFlags flags_;
    TFrameMetrics syncedFrame_; // the frame the window was last placed and sized with
    bool placedWithGuess_ = false; // ... and whether that frame was only the classic guess
    bool prepainted_ = false;
    bool alive_ = true;
};
