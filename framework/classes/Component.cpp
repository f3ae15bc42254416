/*
 * Keeps the ownership tree of components and the links through which they learn of each other's
 * end. InsertComponent and RemoveComponent change the owner's list and the child's owner pointer
 * together, and the constructor and destructor go through them. Both lists hold plain pointers, so
 * a dying component first deletes what it owns, then cuts its notification links and last leaves
 * its owner's list.
 */
#include "framework/classes/Component.h"

#include "framework/classes/Exception.h"

#include <algorithm>
#include <cctype>

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Must come before the children are deleted: each of them calls RemoveComponent here, which
    // then skips telling the siblings.
    state_.Include(csDestroying);
    // The derived part of this object is already gone, so a Notification sent to it from here on
    // reaches only the empty base version.
    DestroyComponents();
    // Those who asked to hear of our end drop their references now.
    while (!freeNotifies_.empty()) {
        TComponent* other = freeNotifies_.back();
        // Both ends of the link are cut before Notification runs, so a handler may call
        // RemoveFreeNotification itself and the loop still ends.
        freeNotifies_.pop_back();
        auto& theirs = other->freeNotifies_;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        other->Notification(this, opRemove);
    }
    if (owner_)
        owner_->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        throw EComponentError("Component index out of bounds (" + std::to_string(index) + ")");
    return components_[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const
{
    if (!owner_)
        return -1;
    auto& list = owner_->components_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool TComponent::SameText(const std::string& a, const std::string& b)
{
    // Bytes are taken as unsigned char because tolower is undefined for negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

bool TComponent::IsValidIdent(const std::string& text)
{
    if (text.empty())
        return false;
    auto alpha = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!alpha(static_cast<unsigned char>(text[0])))
        return false;
    return std::all_of(text.begin() + 1, text.end(),
                       [&](unsigned char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

TComponent* TComponent::FindComponent(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    for (TComponent* c : components_)
        if (SameText(c->name_, name))
            return c;
    return nullptr;
}

void TComponent::SetName(const std::string& value)
{
    if (value == name_)
        return;
    if (!value.empty() && !IsValidIdent(value))
        throw EComponentError("\"" + value + "\" is not a valid component name");
    if (owner_ && !value.empty()) {
        TComponent* other = owner_->FindComponent(value);
        // The search ignores case and can find this component itself, so "edit1" may be renamed to
        // "Edit1".
        if (other && other != this)
            throw EComponentError("A component named " + value + " already exists");
    }
    name_ = value;
}

void TComponent::SetDesigning(bool value, bool includeOwned)
{
    if (value)
        state_.Include(csDesigning);
    else
        state_.Exclude(csDesigning);
    if (includeOwned)
        for (TComponent* c : components_)
            c->SetDesigning(value, true);
}

void TComponent::SetLoading() { state_.Include(csLoading); }

void TComponent::Loaded() { state_.Exclude(csLoading); }

void TComponent::InsertComponent(TComponent* component)
{
    if (!component || component->owner_ == this)
        return;
    // Checked before the old owner lets go, so a name clash leaves the component where it was.
    if (!component->name_.empty() && FindComponent(component->name_))
        throw EComponentError("A component named " + component->name_ + " already exists");
    if (component->owner_)
        component->owner_->RemoveComponent(component);
    components_.push_back(component);
    component->owner_ = this;
    if (state_.Contains(csDesigning))
        component->SetDesigning(true);
}

void TComponent::RemoveComponent(TComponent* component)
{
    auto it = std::find(components_.begin(), components_.end(), component);
    if (it == components_.end())
        return;
    // Off the list before anyone is told, so the component gets no notice of its own removal. The
    // loop below walks a copy because a handler may change the list.
    components_.erase(it);
    component->owner_ = nullptr;
    // Siblings may hold plain references to it.
    if (!IsDestroying())
        for (TComponent* c : std::vector<TComponent*>(components_))
            c->Notification(component, opRemove);
    // The owner hears of it last, even while it is being destroyed itself.
    Notification(component, opRemove);
}

void TComponent::DestroyComponents()
{
    // Re-read the list each time: a dying component may take others with it.
    while (!components_.empty())
        delete components_.back();
}

void TComponent::FreeNotification(TComponent* Target)
{
    if (!Target || Target == this)
        return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), Target) == freeNotifies_.end()) {
        // Stored on both sides, so Target is also told when this component dies. Looking for a
        // duplicate on one side is enough because the two lists change together.
        freeNotifies_.push_back(Target);
        Target->freeNotifies_.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* Target)
{
    if (!Target)
        return;
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), Target), freeNotifies_.end());
    Target->freeNotifies_.erase(std::remove(Target->freeNotifies_.begin(), Target->freeNotifies_.end(), this),
                                Target->freeNotifies_.end());
}

void TComponent::Notification(TComponent*, TOperation) {}
