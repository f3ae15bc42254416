// Ownership, names and free notification of components; detaching of children.
#include "framework/classes/Component.h"
#include "framework/classes/Exception.h"
#include "framework/controls/GraphicControl.h"
#include "framework/controls/WinControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Writes its name into a log when it dies.
class TLogged : public TComponent {
public:
    // The name is set in the constructor body, after the base class has linked the component to
    // its owner, so a name already taken there would throw from here.
    TLogged(TComponent* owner, Log& log, const std::string& name) : TComponent(owner), log_(log) { SetName(name); }
    // This body runs before the base destructor, so an owner logs its name ahead of the components
    // it owns.
    ~TLogged() override { log_.push_back(Name()); }

private:
    // Held by reference: the log must outlive every component that writes to it.
    Log& log_;
};

// Records the removals it is told of.
class TListener : public TComponent {
public:
    using TComponent::TComponent;
    // Holds addresses of components that are going away, so they may be compared but not
    // dereferenced.
    std::vector<TComponent*> Removed;

protected:
    void Notification(TComponent* c, TOperation op) override
    {
        // Insertions are reported through the same method and are left out here.
        if (op == opRemove)
            Removed.push_back(c);
    }
};

TEST(FrameworkComponent, ownerDestroysOwnedLastCreatedFirstAndDepthFirst)
{
    Log log;
    auto* owner = new TLogged(nullptr, log, "Owner");
    new TLogged(owner, log, "A");
    new TLogged(owner, log, "B");
    auto* c = new TLogged(owner, log, "C");
    new TLogged(c, log, "C1");
    new TLogged(c, log, "C2");
    delete owner;
    // Owner logs first, then its components from the last created: C, followed by C's own C2 and
    // C1 before B gets its turn, then A.
    EXPECT_EQ(log, (Log{"Owner", "C", "C2", "C1", "B", "A"}));
}

TEST(FrameworkComponent, destroyedComponentLeavesOwnerAndParent)
{
    TComponent owner(nullptr);
    auto* parent = new TWinControl(&owner);
    auto* first = new TGraphicControl(&owner);
    auto* gone = new TGraphicControl(&owner);
    auto* last = new TWinControl(&owner);
    gone->SetName("Gone");
    // The casts give the list one element type; TGraphicControl and TWinControl pointers side by
    // side would not compile.
    for (TControl* c : {static_cast<TControl*>(first), static_cast<TControl*>(gone), static_cast<TControl*>(last)})
        c->SetParent(parent);
    ASSERT_EQ(parent->ControlCount(), 3);

    delete gone;

    EXPECT_EQ(owner.ComponentCount(), 3);
    EXPECT_EQ(owner.FindComponent("Gone"), nullptr);
    // The owner held parent, first, gone and last at 0 to 3. Removing index 2 moves last down from
    // 3 to 2.
    EXPECT_EQ(last->ComponentIndex(), 2);
    ASSERT_EQ(parent->ControlCount(), 2);
    EXPECT_EQ(parent->Controls(0), first);
    EXPECT_EQ(parent->Controls(1), last);
    // Valid indexes end at count minus one. The two lists report a bad index with different
    // exception types.
    EXPECT_THROW(parent->Controls(2), EInvalidOperation);
    EXPECT_THROW(owner.Components(3), EComponentError);
}

TEST(FrameworkComponent, namesAreUniquePerOwnerWithoutRegardToCase)
{
    TComponent owner(nullptr);
    TComponent other(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("Panel1");

    EXPECT_THROW(b->SetName("PANEL1"), EComponentError);
    // The refused name is not stored, so b stays unnamed.
    EXPECT_EQ(b->Name(), "");
    a->SetName("panel1"); // renaming itself in another case is no clash
    EXPECT_EQ(a->Name(), "panel1");
    auto* elsewhere = new TComponent(&other);
    EXPECT_NO_THROW(elsewhere->SetName("Panel1"));

    // Moving a component into an owner that has its name is refused too.
    EXPECT_THROW(owner.InsertComponent(elsewhere), EComponentError);
    // The name is checked before the component changes hands, so a refused move leaves it with its
    // old owner.
    EXPECT_EQ(elsewhere->Owner(), &other);

    // Unnamed components never clash.
    auto* c = new TComponent(&owner);
    // b and c are both unnamed under the same owner.
    EXPECT_NO_THROW(b->SetName(""));
    EXPECT_EQ(c->Name(), "");
}

TEST(FrameworkComponent, nameMustBeAnIdentifier)
{
    struct Case {
        const char* name;
        bool valid;
    };
    // A valid name starts with a letter or underscore and holds no space, hyphen or dot. Letters
    // outside ASCII are refused as well.
    const Case cases[] = {{"Button1", true},   {"_tmp", true},      {"a", true},         {"1Button", false},
                          {"Bad Name", false}, {"Bad-Name", false}, {"Bad.Name", false}, {"Ä", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TComponent comp(nullptr);
        // A valid name is set first, to show that a refused one leaves it in place.
        comp.SetName("Before");
        if (c.valid) {
            EXPECT_NO_THROW(comp.SetName(c.name));
            EXPECT_EQ(comp.Name(), c.name);
        } else {
            EXPECT_THROW(comp.SetName(c.name), EComponentError);
            EXPECT_EQ(comp.Name(), "Before");
        }
    }
}

TEST(FrameworkComponent, findComponentIgnoresCaseAndLooksOnlyAtOwnedComponents)
{
    TComponent owner(nullptr);
    auto* button = new TComponent(&owner);
    button->SetName("OkButton");
    auto* inner = new TComponent(button);
    inner->SetName("Inner");

    EXPECT_EQ(owner.FindComponent("okbutton"), button);
    EXPECT_EQ(owner.FindComponent("OKBUTTON"), button);
    // Inner belongs to the button, one level down, and the search does not descend.
    EXPECT_EQ(owner.FindComponent("Inner"), nullptr);
    EXPECT_EQ(button->FindComponent("inner"), inner);
    EXPECT_EQ(owner.FindComponent(""), nullptr);
}

TEST(FrameworkComponent, dyingParentFreesWhatItOwnsAndDetachesTheRest)
{
    TComponent formOwner(nullptr);
    Log log;
    auto* parent = new TWinControl(&formOwner);
    // Owned by the parent: dies with it.
    auto* ownChild = new TGraphicControl(parent);
    ownChild->SetParent(parent);
    // Its log entry proves that ownChild was really destroyed, together with what it owned in
    // turn.
    new TLogged(ownChild, log, "OwnedByChild");
    // Owned elsewhere: survives, without a parent.
    auto* foreignGraphic = new TGraphicControl(&formOwner);
    auto* foreignWindow = new TWinControl(&formOwner);
    foreignGraphic->SetParent(parent);
    foreignWindow->SetParent(parent);

    delete parent;

    EXPECT_EQ(log, Log{"OwnedByChild"});
    EXPECT_EQ(foreignGraphic->Parent(), nullptr);
    EXPECT_EQ(foreignWindow->Parent(), nullptr);
    // formOwner held three components; the parent has left, and the two controls that merely sat
    // on it remain.
    EXPECT_EQ(formOwner.ComponentCount(), 2);
    // The detached controls can be placed again.
    TWinControl other(nullptr);
    foreignGraphic->SetParent(&other);
    EXPECT_EQ(other.ControlCount(), 1);
    foreignGraphic->SetParent(nullptr);
}

TEST(FrameworkComponent, freeNotificationTellsBothSidesAndCanBeWithdrawn)
{
    // Two owners are needed: components under one owner hear of each other's removal anyway, which
    // would hide whether the request had any effect.
    TComponent ownerA(nullptr), ownerB(nullptr);
    auto* watcher = new TListener(&ownerA);
    auto* target = new TComponent(&ownerB);
    auto* second = new TComponent(&ownerB);
    watcher->FreeNotification(target);
    watcher->FreeNotification(target); // asking twice tells once
    watcher->FreeNotification(second);
    watcher->RemoveFreeNotification(second);

    // The request for this one was withdrawn, so its end must go unreported.
    delete second;
    EXPECT_TRUE(watcher->Removed.empty());
    // The address is saved while the object still exists, so the pointer variable need not be read
    // after the delete.
    const std::vector<TComponent*> targetGone{target};
    delete target;
    EXPECT_EQ(watcher->Removed, targetGone);

    // The link runs both ways: a target that listens hears of its watcher's end.
    auto* target2 = new TListener(&ownerB);
    auto* watcher2 = new TListener(&ownerA);
    watcher2->FreeNotification(target2);
    const std::vector<TComponent*> watcherGone{watcher2};
    delete watcher2;
    // target2 made no request itself; the one made by watcher2 links both.
    EXPECT_EQ(target2->Removed, watcherGone);
}

TEST(FrameworkComponent, siblingsHearOfARemovedComponent)
{
    // No FreeNotification is called here: having the same owner is enough.
    TComponent owner(nullptr);
    auto* sibling = new TListener(&owner);
    auto* doomed = new TComponent(&owner);
    const std::vector<TComponent*> gone{doomed};
    delete doomed;
    EXPECT_EQ(sibling->Removed, gone);
}

} // namespace

// The caption takes the new name if three things hold: csSetCaption is in the style, the control
// is not loading, and the caption equals the old name. A new control has both empty, so "" equals
// "" and the caption becomes "Panel1". A caption "Inputs" differs from the empty old name and
// stays.
TEST(FrameworkComponent, aControlShowingItsNameFollowsANewNameWhileItsStyleSaysSo)
{
    struct Case {
        const char* what;
        bool setCaption; // csSetCaption in the style
        const char* captionBefore;
        bool loading;
        const char* captionAfter;
    };
    const Case cases[] = {
        {"made at run time", true, "", false, "Panel1"},
        {"caption given before the name", true, "Inputs", false, "Inputs"},
        {"style without csSetCaption", false, "", false, ""},
        {"read from a layout", true, "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TWinControl w(nullptr);
        // The style holds csSetCaption from the start, so only the case without it needs a change.
        if (!c.setCaption)
            w.SetControlStyle(w.ControlStyle() - TControlStyle{csSetCaption});
        w.SetCaption(c.captionBefore);
        // Loading must be set before the name, because SetName decides about the caption at the
        // time of the call.
        if (c.loading)
            w.SetLoading();
        w.SetName("Panel1");
        EXPECT_EQ(w.Caption(), c.captionAfter);
    }
    // Renamed while still showing its name: the caption follows again.
    TWinControl w(nullptr);
    w.SetName("Panel1");
    w.SetName("Panel2");
    // After the first SetName the caption was "Panel1", equal to the old name, so the second call
    // replaces it.
    EXPECT_EQ(w.Caption(), "Panel2");
}
