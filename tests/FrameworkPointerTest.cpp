// Pointer tracking and clicks on a shown form, driven by the scripted pointer.
#include "tests/support/AppFixture.h"
#include "tests/support/MessageRecorder.h"

#include "framework/controls/GraphicControl.h"
#include "framework/controls/WinControl.h"
#include "framework/forms/Form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = TMessageLog;

// Records the pointer notifications it receives, then handles them as usual.
template <class Base>
class TWatched : public TRecorded<Base> {
public:
    TWatched(TComponent* owner, Log& log, std::string who) : TRecorded<Base>(owner, log, std::move(who))
    {
        this->Records = [](unsigned msg) { return msg == CM_MOUSEENTER || msg == CM_MOUSELEAVE; };
    }
};

LPARAM L(TControl* c) { return reinterpret_cast<LPARAM>(c); }

class FrameworkPointer : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        form = new TWatched<TForm>(App, log, "form");
        form->SetBounds(100, 100, 300, 200);
        a = Graphic(form, "a", Bounds(10, 10, 50, 50));
        b = Graphic(form, "b", Bounds(100, 10, 50, 50));
        panel = new TWatched<TWinControl>(App, log, "panel");
        panel->SetBounds(10, 100, 120, 80);
        panel->SetParent(form);
        c = Graphic(panel, "c", Bounds(5, 5, 30, 30));
        form->Show();
        Settle();
        log.clear();
    }

    TControl* Graphic(TWinControl* parent, const std::string& who, TRect bounds)
    {
        auto* g = new TWatched<TGraphicControl>(App, log, who);
        g->SetBoundsRect(bounds);
        g->SetParent(parent);
        return g;
    }

    // Moves the pointer to a client point of the form.
    void MoveTo(int x, int y) { Pointer->MoveTo(form->ClientToScreen({x, y})); }

    Log log;
    TForm* form = nullptr;
    TWinControl* panel = nullptr;
    TControl* a = nullptr;
    TControl* b = nullptr;
    TControl* c = nullptr;
};

TEST_F(FrameworkPointer, movingBetweenControlsSendsLeaveToTheOldAndEnterToTheNew)
{
    MoveTo(20, 20);
    EXPECT_EQ(App->MouseControl(), a);
    EXPECT_EQ(log, (Log{{"a", CM_MOUSEENTER, 0, 0}, {"form", CM_MOUSEENTER, 0, L(a)}}));

    log.clear();
    MoveTo(30, 30); // still over a: nothing new
    EXPECT_TRUE(log.empty());

    MoveTo(120, 20);
    EXPECT_EQ(App->MouseControl(), b);
    EXPECT_EQ(log, (Log{{"a", CM_MOUSELEAVE, 0, 0},
                        {"form", CM_MOUSELEAVE, 0, L(a)},
                        {"b", CM_MOUSEENTER, 0, 0},
                        {"form", CM_MOUSEENTER, 0, L(b)}}));

    // Into a windowed child and onto its light-weight child.
    log.clear();
    MoveTo(20, 110);
    EXPECT_EQ(App->MouseControl(), c);
    EXPECT_EQ(log, (Log{{"b", CM_MOUSELEAVE, 0, 0},
                        {"form", CM_MOUSELEAVE, 0, L(b)},
                        {"c", CM_MOUSEENTER, 0, 0},
                        {"panel", CM_MOUSEENTER, 0, L(c)},
                        {"form", CM_MOUSEENTER, 0, L(panel)}}));

    // Onto the form's own surface, then off every window.
    log.clear();
    MoveTo(250, 20);
    EXPECT_EQ(App->MouseControl(), form);
    EXPECT_EQ(log.back(), (TRecordedMessage{"form", CM_MOUSEENTER, 0, 0}));
    log.clear();
    Pointer->MoveTo(1200, 1000);
    EXPECT_EQ(App->MouseControl(), nullptr);
    EXPECT_EQ(log, (Log{{"form", CM_MOUSELEAVE, 0, 0}}));
}

TEST_F(FrameworkPointer, hiddenControlIsNotUnderThePointerAndAFreedOneIsForgotten)
{
    a->Hide();
    MoveTo(20, 20);
    EXPECT_EQ(App->MouseControl(), form);

    MoveTo(120, 20);
    ASSERT_EQ(App->MouseControl(), b);
    delete b;
    EXPECT_EQ(App->MouseControl(), nullptr);
    log.clear();
    MoveTo(250, 20);
    EXPECT_EQ(log, (Log{{"form", CM_MOUSEENTER, 0, 0}}));
}

TEST_F(FrameworkPointer, clickOnAGraphicControlNeedsPressAndReleaseInside)
{
    int clicksA = 0, clicksB = 0;
    TPoint down{-1, -1};
    a->OnClick = TNotifyEvent::FromFunction([&](TObject*) { ++clicksA; });
    b->OnClick = TNotifyEvent::FromFunction([&](TObject*) { ++clicksB; });
    a->OnMouseDown = TMouseEvent::FromFunction([&](TObject*, TMouseButton, TShiftState, int x, int y) {
        down = {x, y};
    });

    MoveTo(25, 35);
    Pointer->Click();
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(down, (TPoint{15, 25})); // in a's own coordinates
    EXPECT_EQ(App->CaptureControl(), nullptr);

    // Pressed on a, released over b: neither clicks.
    MoveTo(25, 35);
    Pointer->Press();
    EXPECT_EQ(App->CaptureControl(), a);
    MoveTo(120, 20);
    Pointer->Release();
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);

    // Pressed on a, released outside every window: no click, and the press is over.
    MoveTo(25, 35);
    Pointer->Press();
    Pointer->MoveTo(1200, 1000);
    Pointer->Release();
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(App->CaptureControl(), nullptr);

    MoveTo(120, 20);
    Pointer->Click();
    EXPECT_EQ(clicksB, 1);
    EXPECT_EQ(clicksA, 1);
}

TEST_F(FrameworkPointer, pressedWindowedControlReleasedOutsideDoesNotClick)
{
    int clicks = 0;
    panel->OnClick = TNotifyEvent::FromFunction([&](TObject*) { ++clicks; });
    MoveTo(100, 150); // the panel's own surface
    Pointer->Click();
    EXPECT_EQ(clicks, 1);

    Pointer->Press();
    Pointer->MoveTo(1200, 1000);
    Pointer->Release();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(App->CaptureControl(), nullptr);
}

} // namespace
