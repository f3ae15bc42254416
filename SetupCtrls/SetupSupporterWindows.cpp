// The windows the supporter builds by hand at run time, with no stored layout: the main
// window's header line, the help window, the technical-support window and the
// installed-cards window with its File-menu entry, and their buttons' handlers.
#include "SetupCtrls/SetupSupporter.h"

#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/PCIForm.h"
#include "SetupCtrls/TechForm.h"

#include "framework/classes/Exception.h"
#include "framework/classes/StringStream.h"
#include "framework/classes/Strings.h"
#include "framework/forms/Application.h"
#include "framework/forms/Screen.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Font.h"
#include "framework/menus/MainMenu.h"
#include "framework/menus/MenuItem.h"
#include "framework/stdctrls/Button.h"
#include "framework/stdctrls/Label.h"
#include "framework/stdctrls/Memo.h"
#include "framework/stdctrls/RichEdit.h"

#include <algorithm>
#include <cmath>

namespace {

TCustomForm* MainWindow()
{
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (!main)
        throw EInvalidOperation("The setup supporter needs the application's main window");
    return main;
}

// The fit rule: the form's automatic sizing switched on and straight off.
void FitToChildren(TCustomForm* form)
{
    form->SetAutoSize(true);
    form->SetAutoSize(false);
}

// The read-only text box of the support and cards windows, before the fit.
TMemo* AddTextBox(TForm* form, const char* name)
{
    auto* memo = new TMemo(form);
    memo->SetName(name);
    memo->SetBounds(8, 8, 305, 89);
    memo->SetReadOnly(true);
    memo->SetScrollBars(ssVertical);
    memo->SetParent(form);
    return memo;
}

// The Close button of the support and cards windows (Esc presses it), before the fit.
TButton* AddCloseButton(TForm* form, int left, TNotifyEvent onClick)
{
    auto* close = new TButton(form);
    close->SetName("CloseButton");
    close->SetBounds(left, 105, 73, 25);
    close->SetCancel(true);
    close->SetCaption("Close");
    close->SetTabOrder(0);
    close->OnClick = std::move(onClick);
    close->SetParent(form);
    return close;
}

// A client size scaled to the screen, halves to the even neighbour.
int Scaled(int size, double s) { return static_cast<int>(std::nearbyint(size * s)); }

// The help window's steps, in the order of the build.

THelpForm* CreateHelpWindow(TCustomForm* main)
{
    auto* form = new THelpForm(main);
    form->SetName("HelpForm");
    form->SetCaption("Instructions for Settings utility");
    form->SetFormStyle(fsStayOnTop);
    form->SetPosition(poMainFormCenter);
    return form;
}

void AddHelpLabel(THelpForm* form)
{
    auto* label = new TLabel(form);
    form->HelpLabel = label;
    label->SetName("HelpLabel");
    label->SetAlign(alTop);
    label->SetAlignment(taCenter);
    label->SetCaption("How to use this program");
    label->Font()->SetSize(12);
    label->Font()->SetName("Verdana");
    label->Font()->SetStyle({fsBold});
    label->SetParent(form);
}

TRichEdit* AddHelpRich(THelpForm* form)
{
    auto* rich = new TRichEdit(form);
    form->HelpRich = rich;
    rich->SetName("HelpRich");
    rich->SetBounds(0, 24, 305, 73);
    rich->SetReadOnly(true);
    rich->SetScrollBars(ssVertical);
    rich->SetParent(form);
    rich->SetColor(RGB(221, 221, 221));
    return rich;
}

// Through a string stream that lives only while the box reads it.
void LoadDocument(TRichEdit* rich, const std::string& document)
{
    TStringStream stream(document);
    rich->Lines()->LoadFromStream(&stream);
}

TButton* AddStartButton(THelpForm* form)
{
    auto* start = new TButton(form);
    form->StartButton = start;
    start->SetName("StartButton");
    start->SetDefault(true);
    start->SetTop(105);
    start->SetWidth(173);
    start->SetHeight(25);
    start->SetCancel(true);
    start->SetCaption("Start");
    start->SetTabOrder(0);
    start->OnClick = TNotifyEvent(form, &THelpForm::StartButtonClick);
    start->SetParent(form);
    return start;
}

// The text box sets the width, the fit the height, plus a margin of 8 below the button,
// which stays centred at the bottom.
void FitHelpWindow(THelpForm* form)
{
    TRichEdit* rich = form->HelpRich;
    TButton* start = form->StartButton;
    form->SetClientWidth(rich->Width());
    FitToChildren(form);
    form->SetClientHeight(form->ClientHeight() + 8);
    rich->SetAnchors({akLeft, akTop, akRight, akBottom});
    start->SetLeft((form->ClientWidth() - start->Width()) / 2);
    start->SetAnchors({akBottom});
}

// Larger screens get a larger window (the fonts keep their size); it never shrinks.
void ScaleToScreen(THelpForm* form)
{
    const double s = std::max(
        1.0, std::min(static_cast<double>(Screen->Height()) / 450.0, static_cast<double>(Screen->Width()) / 800.0));
    form->SetClientWidth(Scaled(form->ClientWidth(), s));
    form->SetClientHeight(Scaled(form->ClientHeight(), s));
}

} // namespace

void TSetupSupporter::BuildHeaderLabel()
{
    TCustomForm* main = MainWindow();
    auto* label = new TLabel(main);
    headerLabel_ = label;
    label->SetName("HeaderLabel");
    label->SetAlign(alTop);
    label->SetAlignment(taCenter);
    label->Font()->SetSize(18);
    label->Font()->SetName("Tahoma");
    label->Font()->SetStyle({fsBold});
    label->Font()->SetColor(clBlack);
    label->SetParent(main);
}

void TSetupSupporter::BuildHelpForm(const std::string& cardName)
{
    THelpForm* form = CreateHelpWindow(MainWindow());
    helpForm_ = form;
    AddHelpLabel(form);
    TRichEdit* rich = AddHelpRich(form);
    LoadDocument(rich, HelpDocument(cardName));
    AddStartButton(form);
    FitHelpWindow(form);
    ScaleToScreen(form);
}

void TSetupSupporter::BuildTechForm()
{
    TCustomForm* main = MainWindow();
    auto* form = new TTechForm(main);
    techForm_ = form;
    form->SetName("TechForm");
    form->SetCaption("Technical Support");
    form->SetFormStyle(fsStayOnTop);
    form->SetPosition(poDefaultPosOnly);

    TMemo* memo = AddTextBox(form, "TechMemo");
    form->TechMemo = memo;
    memo->Lines()->SetText(SupportText());

    TButton* close = AddCloseButton(form, 165, TNotifyEvent(this, &TSetupSupporter::CloseButtonClick));
    form->CloseButton = close;

    FitToChildren(form);
    memo->SetAnchors({akLeft, akTop, akRight, akBottom});
    close->SetLeft((form->ClientWidth() - close->Width()) / 2);
    close->SetAnchors({akBottom});
}

bool TSetupSupporter::BuildPCIForm(const std::string& cardName)
{
    TCustomForm* main = MainWindow();
    if (TMainMenu* menu = main->Menu()) {
        TMenuItem* file = nullptr;
        for (int i = 0; i < menu->Items()->Count() && !file; ++i)
            if (menu->Items()->Items(i)->Caption() == "&File")
                file = menu->Items()->Items(i);
        if (file) {
            auto* entry = new TMenuItem(file);
            entry->SetName("DisplayPCI");
            entry->SetCaption(CardsEntryCaption(cardName));
            entry->OnClick = TNotifyEvent(this, &TSetupSupporter::DisplayPCIClick);
            file->Insert(0, entry);
        }
    }

    auto* form = new TPCIForm(main);
    pciForm_ = form;
    form->SetName("PCIForm");
    form->SetCaption(CardsWindowCaption(cardName));
    form->SetFormStyle(fsStayOnTop);
    form->SetPosition(poDefaultPosOnly);
    form->Show();

    TMemo* memo = AddTextBox(form, "PCIMemo");
    form->PCIMemo = memo;
    memo->Font()->SetName("Tahoma");
    memo->Font()->SetSize(10);
    memo->Font()->SetStyle({fsBold});

    TButton* close =
        AddCloseButton(form, (form->Width() - 73) / 2, TNotifyEvent(this, &TSetupSupporter::CloseButtonClick));
    form->CloseButton = close;

    FitToChildren(form);
    memo->SetAnchors({akLeft, akTop, akRight, akBottom});
    close->SetAnchors({akBottom});

    return ListInstalledCards(memo);
}

void TSetupSupporter::DisplayPCIClick(TObject*)
{
    if (pciForm_)
        pciForm_->BringToFront();
}

void TSetupSupporter::CloseButtonClick(TObject* Sender)
{
    if (auto* control = dynamic_cast<TControl*>(Sender))
        if (TWinControl* holder = control->Parent())
            holder->Hide();
}
