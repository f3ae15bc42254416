#pragma once

// What shows a main menu (a form, in the room above): it hears of every change of the
// menu and of the menu going away.
class TMenuHost {
public:
    // The main menu changed its items or their state.
    virtual void MenuChanged() = 0;
    // The main menu is being destroyed: the host shows none from now on.
    virtual void MenuGone() = 0;

protected:
    ~TMenuHost() = default;
};
