#pragma once

#include <QMap>
#include <QMenuBar>
#include <QPointer>

#include <functional>

class QAction;
class QWidget;
class TMainMenu;
class TMenuItem;

// The menu bar of a form's window, built from the form's main menu. Item state
// (caption, check, enabled) is refreshed in place; a change of the tree's shape
// rebuilds the bar.
class QtMenuBar {
public:
    // menu gives the form's current main menu (or nullptr); relayout is called when the
    // bar appears or goes, so the window can place its client area below it.
    QtMenuBar(QWidget* window, std::function<TMainMenu*()> menu, std::function<void()> relayout);

    // The bar as shown, or nullptr when the form has no menu.
    QMenuBar* Bar() const { return bar_; }
    bool Visible() const;

    void Update();
    // Menus change from inside paints and menu commands: rebuild from the loop.
    void ScheduleUpdate();
    bool UpdatePending() const { return pending_; }

private:
    void Drop();
    void BuildItems(TMenuItem* parent, QWidget* menu);

    QWidget* window_;
    std::function<TMainMenu*()> menu_;
    std::function<void()> relayout_;
    QPointer<QMenuBar> bar_;
    QMap<TMenuItem*, QPointer<QAction>> actions_;
    unsigned builtVersion_ = ~0u;
    bool pending_ = false;
};
