#pragma once

#include "framework/classes/Component.h"
#include "framework/classes/Event.h"

#include <string>
#include <vector>

class TMainMenu;

// An entry of a menu. Captions stay exactly as set; "&" marks the access key and
// "&&" is a literal ampersand. An item frees its sub-items.
class TMenuItem : public TComponent {
public:
    T_CLASS_NAME(TMenuItem)

    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& value);
    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);

    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const;
    int IndexOf(const TMenuItem* item) const;
    TMenuItem* Parent() const { return parent_; }
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);

    // The main menu whose tree holds this item.
    TMainMenu* GetParentMenu() const;

    virtual void Click();
    TNotifyEvent OnClick;

private:
    friend class TMainMenu;
    void Changed(bool structure);

    std::string caption_;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
    TMainMenu* menu_ = nullptr; // set on the root item only
};
