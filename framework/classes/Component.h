#pragma once

#include "framework/classes/Persistent.h"
#include "framework/classes/Set.h"

#include <cstdint>
#include <string>
#include <vector>

enum TComponentStateFlag { csLoading, csReading, csDestroying, csDesigning };
using TComponentState = TSet<TComponentStateFlag>;

enum TOperation { opInsert, opRemove };

// A named, owned object. An owner destroys what it owns, last created first; a
// component that dies leaves its owner's list. Names are unique per owner, compared
// without regard to case.
class TComponent : public TPersistent {
public:
    T_CLASS_NAME(TComponent)

    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }

    const std::string& Name() const { return name_; }
    virtual void SetName(const std::string& value);

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;
    TComponent* FindComponent(const std::string& name) const;
    int ComponentIndex() const;

    std::intptr_t Tag() const { return tag_; }
    void SetTag(std::intptr_t value) { tag_ = value; }

    TComponentState ComponentState() const { return state_; }
    bool IsLoading() const { return state_.Contains(csLoading); }
    bool IsDesigning() const { return state_.Contains(csDesigning); }
    bool IsDestroying() const { return state_.Contains(csDestroying); }

    // Marks this component (and what it owns) as shown in a visual designer.
    void SetDesigning(bool value, bool includeOwned = true);
    // Set by the layout reader while it fills in the component.
    void SetLoading();

    // Runs after the layout that created the component has been read completely.
    virtual void Loaded();
    // Runs once the object is whole, after its constructor (and the layout it reads) has
    // finished: TApplication::CreateForm calls it, and so must anyone who makes a form
    // with its own new.
    virtual void AfterConstruction() {}

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    // Frees every owned component, last created first.
    void DestroyComponents();

    // Asks Target to tell this component when it goes away (Notification with opRemove).
    void FreeNotification(TComponent* Target);
    void RemoveFreeNotification(TComponent* Target);

    static bool IsValidIdent(const std::string& text);
    static bool SameText(const std::string& a, const std::string& b);

protected:
    // Called first thing by destructors that free owned components early, while the
    // derived object is still whole.
    void MarkDestroying() { state_.Include(csDestroying); }

    // Another component that this one knows of is inserted or removed.
    virtual void Notification(TComponent* AComponent, TOperation Operation);

private:
    TComponent* owner_ = nullptr;
    std::string name_;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    std::intptr_t tag_ = 0;
    TComponentState state_;
};
