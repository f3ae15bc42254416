#pragma once

#include "framework/win32/Win32Handle.h"

class TButton;
class TCheckBox;
class TComboBox;
class TGroupBox;
class TMemo;
class TStatusBar;

// Windowed controls that the system draws itself.

class Win32ButtonHandle : public Win32Handle {
public:
    explicit Win32ButtonHandle(TButton* button);
    void Command(unsigned code) override;

protected:
    void SyncKind(TSyncItems what) override;
};

class Win32CheckBoxHandle : public Win32Handle {
public:
    explicit Win32CheckBoxHandle(TCheckBox* box);
    void Command(unsigned code) override;

protected:
    void SyncKind(TSyncItems what) override;
};

class Win32ComboBoxHandle : public Win32Handle {
public:
    explicit Win32ComboBoxHandle(TComboBox* combo);
    void Command(unsigned code) override;

protected:
    void SyncBounds() override;
    void SyncKind(TSyncItems what) override;
};

class Win32GroupBoxHandle : public Win32Handle {
public:
    explicit Win32GroupBoxHandle(TGroupBox* box);
    bool HandleMessage(unsigned msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    void SyncKind(TSyncItems what) override;
};

class Win32MemoHandle : public Win32Handle {
public:
    explicit Win32MemoHandle(TMemo* memo);
    void Command(unsigned code) override;

protected:
    void SyncKind(TSyncItems what) override;
};

class Win32StatusBarHandle : public Win32Handle {
public:
    explicit Win32StatusBarHandle(TStatusBar* bar);

protected:
    void SyncKind(TSyncItems what) override;
};
