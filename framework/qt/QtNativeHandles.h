/*
 * Declares one QtHandle subclass for each of six windowed controls. Each constructor takes the
 * model control that the handle stands for, and each class overrides SyncKind, which receives the
 * set of changed items, so that what differs between the kinds of control stays in its own class.
 * The control types are only forward-declared, since pointers to them are all these declarations
 * need.
 */
#pragma once

#include "framework/qt/QtHandle.h"

class TButton;
class TCheckBox;
class TComboBox;
class TGroupBox;
class TMemo;
class TStatusBar;

// Windowed controls that Qt draws itself.

class QtButtonHandle : public QtHandle {
public:
    explicit QtButtonHandle(TButton* button);

protected:
    void SyncKind(TSyncItems what) override;
};

class QtCheckBoxHandle : public QtHandle {
public:
    explicit QtCheckBoxHandle(TCheckBox* box);

protected:
    void SyncKind(TSyncItems what) override;
};

class QtComboBoxHandle : public QtHandle {
public:
    explicit QtComboBoxHandle(TComboBox* combo);

protected:
    void SyncKind(TSyncItems what) override;
};

class QtGroupBoxHandle : public QtHandle {
public:
    explicit QtGroupBoxHandle(TGroupBox* box);

protected:
    void SyncKind(TSyncItems what) override;
};

class QtMemoHandle : public QtHandle {
public:
    explicit QtMemoHandle(TMemo* memo);

protected:
    void SyncKind(TSyncItems what) override;
};

class QtStatusBarHandle : public QtHandle {
public:
    explicit QtStatusBarHandle(TStatusBar* bar);

protected:
    void SyncKind(TSyncItems what) override;
};
