#pragma once
// Small test boards for the board view controls: a form with a main menu holding "&File"
// and "&Help", a board image showing a patterned picture, highlights and radio panels,
// all owned by the form, on the screen backend.

#include "tests/support/AppFixture.h"
#include "tests/support/NativeWindow.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/RadioPanel.h"

#include "framework/classes/StringList.h"
#include "framework/forms/Form.h"
#include "framework/forms/Screen.h"
#include "framework/graphics/Bitmap.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Picture.h"
#include "framework/menus/MainMenu.h"
#include "framework/menus/MenuItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A picture whose every pixel differs from its neighbours, so that a misplaced copy shows.
inline std::unique_ptr<TBitmap> PatternBitmap(int w, int h)
{
    auto bitmap = std::make_unique<TBitmap>();
    TBitmap& b = *bitmap;
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = b.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            row[4 * x + 0] = static_cast<std::uint8_t>(x * 7 + y);
            row[4 * x + 1] = static_cast<std::uint8_t>(y * 5 + 40);
            row[4 * x + 2] = static_cast<std::uint8_t>((x + y) * 3);
            row[4 * x + 3] = 0;
        }
    }
    return bitmap;
}

// What the control's window shows, painted through the screen backend.
inline TShot GrabOf(TWinControl* control) { return native::Grab(control); }

inline TColor PixelOf(const TBitmap& b, int x, int y)
{
    const std::uint8_t* p = b.ScanLine(y) + 4 * x;
    return RGB(p[2], p[1], p[0]);
}

class BoardFixture : public AppFixture {
protected:
    void TearDown() override
    {
        // Leave the pointer over no window, so the next test starts from nowhere.
        if (Pointer)
            Pointer->MoveTo(-5000, -5000);
        AppFixture::TearDown();
    }

    // A form at the screen's top-left with the given client size and a main menu with
    // "&File" and "&Help".
    void MakeForm(int clientWidth = 800, int clientHeight = 600)
    {
        form = new TForm(App);
        form->SetCaption("Board");
        menu = new TMainMenu(form);
        menu->SetName("MainMenu1");
        fileMenu = AddTopMenu("&File", "File1");
        helpMenu = AddTopMenu("&Help", "Help1");
        form->SetMenu(menu);
        form->SetBounds(0, 0, 100, 100);
        form->SetClientWidth(clientWidth);
        form->SetClientHeight(clientHeight);
    }

    // Frees the form with everything on it, popups included, so that the next case
    // starts with no forms of its own.
    void DropForm()
    {
        delete form;
        form = nullptr;
        menu = nullptr;
        fileMenu = helpMenu = nullptr;
        board = nullptr;
        Settle();
    }

    TMenuItem* AddTopMenu(const std::string& caption, const std::string& name)
    {
        auto* item = new TMenuItem(form);
        item->SetName(name);
        item->SetCaption(caption);
        menu->Items()->Add(item);
        return item;
    }

    // A board image on the form showing a pattern picture of its own size, stretched.
    TBoardImage* MakeBoard(int width = 400, int height = 300, int left = 100, int top = 50)
    {
        board = new TBoardImage(form);
        board->SetName("BoardImage1");
        board->SetAutoSize(false);
        board->SetBounds(left, top, width, height);
        board->SetStretch(true);
        board->Picture()->Assign(PatternBitmap(width, height).get());
        board->SetMenu(menu);
        board->SetParent(form);
        return board;
    }

    TBoardHighlight* AddHighlight(const std::string& title, THighlightType kind, TRect bounds,
                                  TWinControl* parent = nullptr)
    {
        auto* h = new TBoardHighlight(form);
        h->SetName("Highlight" + std::to_string(++highlightCount));
        h->SetTitle(title);
        h->SetHighlightType(kind);
        h->SetBoundsRect(bounds);
        h->SetParent(parent ? parent : board);
        return h;
    }

    // An invisible content panel on the form, as a layout places one.
    TRadioPanel* AddPanel(TRect bounds, const std::string& line = "Explains the feature.")
    {
        auto* p = new TRadioPanel(form);
        p->SetName("Panel" + std::to_string(++panelCount));
        p->SetBoundsRect(bounds);
        p->Lines()->Add(line);
        p->SetParent(form);
        return p;
    }

    void ShowForm()
    {
        form->Show();
        Settle();
    }

    static TShot Grab(TWinControl* control) { return GrabOf(control); }

    // The screen point at (x, y) of a control's client area.
    static TPoint At(TControl* c, int x, int y) { return c->ClientToScreen({x, y}); }
    static TPoint CentreOf(TControl* c) { return At(c, c->Width() / 2, c->Height() / 2); }

    // Over the form but over none of the highlights.
    TPoint EmptySpot() const { return At(form, 5, 5); }

    void Hover(TControl* c)
    {
        Pointer->MoveTo(CentreOf(c));
        Settle();
    }

    TMenuItem* KindMenu(const std::string& caption) const
    {
        for (int i = 0; i < menu->Items()->Count(); ++i)
            if (menu->Items()->Items(i)->Caption() == caption)
                return menu->Items()->Items(i);
        return nullptr;
    }

    std::vector<std::string> TopCaptions() const
    {
        std::vector<std::string> captions;
        for (int i = 0; i < menu->Items()->Count(); ++i)
            captions.push_back(menu->Items()->Items(i)->Caption());
        return captions;
    }

    static std::vector<std::string> Captions(TMenuItem* parent)
    {
        std::vector<std::string> captions;
        for (int i = 0; parent && i < parent->Count(); ++i)
            captions.push_back(parent->Items(i)->Caption());
        return captions;
    }

    int PopupCount() const
    {
        int n = 0;
        for (TCustomForm* f : Screen->FormList())
            n += std::string(f->ClassName()) == "TPopupForm";
        return n;
    }

    TForm* form = nullptr;
    TMainMenu* menu = nullptr;
    TMenuItem* fileMenu = nullptr;
    TMenuItem* helpMenu = nullptr;
    TBoardImage* board = nullptr;
    int highlightCount = 0;
    int panelCount = 0;
};
