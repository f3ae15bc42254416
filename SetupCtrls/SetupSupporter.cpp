#include "SetupCtrls/SetupSupporter.h"

#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/PCIForm.h"
#include "SetupCtrls/TechForm.h"

#include "carddrv/CardFamily.h"
#include "carddrv/LLCARDDRV.h"

#include "framework/classes/Exception.h"
#include "framework/classes/ScopeExit.h"
#include "framework/classes/StringStream.h"
#include "framework/classes/Strings.h"
#include "framework/controls/Messages.h"
#include "framework/forms/Application.h"
#include "framework/forms/MessageBox.h"
#include "framework/forms/Screen.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Font.h"
#include "framework/menus/MainMenu.h"
#include "framework/menus/MenuItem.h"
#include "framework/stdctrls/Button.h"
#include "framework/stdctrls/Label.h"
#include "framework/stdctrls/ListBox.h"
#include "framework/stdctrls/Memo.h"
#include "framework/stdctrls/RichEdit.h"
#include "framework/stdctrls/RtfEscape.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uintptr_t kTimerId = 1;
constexpr unsigned kTimerPeriodMs = 100;
const char* const kCrLf = "\r\n";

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

} // namespace

TSetupSupporter::TSetupSupporter(TComponent* AOwner) : TComponent(AOwner)
{
    windowHandle_ = AllocateHWnd(TWndMethod(this, &TSetupSupporter::WndProc));
}

TSetupSupporter::~TSetupSupporter()
{
    calibrating_ = false;
    // With both flags clear this only stops the timer; it cannot fail.
    KillTimer(windowHandle_, kTimerId);
    DeallocateHWnd(windowHandle_);
}

void TSetupSupporter::SetOnBeginCalib(const TNotifyEvent& value)
{
    onBeginCalib_ = value;
    UpdateTimer();
}

void TSetupSupporter::ApplicationIdle(TObject* Sender, bool&)
{
    if (auto* app = dynamic_cast<TApplication*>(Sender))
        app->OnIdle = nullptr;
    BuildWindows();
}

void TSetupSupporter::BuildWindows()
{
    if (IsDesigning())
        return;
    const std::string cardName = CardName();
    BuildHeaderLabel();
    BuildHelpForm(cardName);
    BuildTechForm();
    // The installed-cards window comes with a host that describes its cards.
    const bool found = OnGetCardString ? BuildPCIForm(cardName) : true;
    std::string header;
    if (found) {
        header = cardName + (bSeries_ ? " Series" : "") + " Settings Program";
    } else {
        pciForm_->PCIMemo->Lines()->SetText("No Card Found");
        header = "No " + cardName + (bSeries_ ? " Series Card" : "") + " Found";
    }
    headerLabel_->SetCaption(header);
    helpPending_ = true;
    UpdateTimer();
}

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

std::string TSetupSupporter::HelpDocument(const std::string& cardName) const
{
    // Names join the document as text: a brace or a backslash in them must not end a
    // group or start a control word.
    const std::string company = RtfEscape(companyName_), card = RtfEscape(cardName);
    std::string d =
        R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss\fprq2\fcharset0 Verdana;}})"
        R"({\colortbl\red64\green64\blue64;\red255\green255\blue64;\red64\green64\blue255;\red255\green64\blue64;})"
        R"(\viewkind4\uc1\pard\f0\fs32\cf0)";
    d += kCrLf;
    d += R"({\b )";
    d += company + " " + card + (bSeries_ ? " Series" : "");
    d += R"( Settings Program}\par\par\fs24)";
    d += kCrLf;
    d += "This program will help you configure the option jumpers and settings associated with this product. "
         R"(You should have the product in-hand when first using this program.\par\par)";
    d += kCrLf;
    d += R"({\cf1\fs24\b Yellow circles} provide information on configuring jumpers and switches.\par\par)";
    d += kCrLf;
    d += R"({\cf2\fs24\b Blue circles} are informational only. )"
         R"(They provide information on standard and optional features of the product family.\par\par)";
    d += kCrLf;
    d += R"({\cf3\fs24\b Red circles} handle calibration and types of configuration that require actually )"
         "controlling the hardware device. Run this settings program again once the card is installed. ";
    d += R"(Repeat the {\cf1 setup circles} (using the same settings) to configure this program, )"
         R"(then perform the {\cf3 calibration circles}.\par\par)";
    d += kCrLf;
    d += R"(Mouse over the highlight circles to see configuration or information popups for {\cf1 setup}, )"
         R"({\cf2 features}, and {\cf3 calibration}. Click a highlight circle to make its popup remain on-screen. )";
    d += R"(You can have all or as many of these popups onscreen at the same time as you desire.\par\par)";
    d += kCrLf;
    if (multiPort_) {
        d += R"({\fs32\b Note:} Make sure to set the jumpers for each option group \emdash  )"
             "the configuration options for each port are handled identically; ";
        d += "this program only shows the setup once, but you need to perform this setup for each group of options "
             R"(on your device.\par\par)";
        d += kCrLf;
    }
    if (OnGetCardString) {
        d += "To see a list of " + card + " cards installed, click \"Display " + card +
             R"( Cards Installed" under the File menu.\par\par)";
        d += kCrLf;
    }
    d += "}";
    return d;
}

void TSetupSupporter::BuildHelpForm(const std::string& cardName)
{
    TCustomForm* main = MainWindow();
    auto* form = new THelpForm(main);
    helpForm_ = form;
    form->SetName("HelpForm");
    form->SetCaption("Instructions for Settings utility");
    form->SetFormStyle(fsStayOnTop);
    form->SetPosition(poMainFormCenter);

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

    auto* rich = new TRichEdit(form);
    form->HelpRich = rich;
    rich->SetName("HelpRich");
    rich->SetBounds(0, 24, 305, 73);
    rich->SetReadOnly(true);
    rich->SetScrollBars(ssVertical);
    rich->SetParent(form);
    rich->SetColor(RGB(221, 221, 221));
    {
        TStringStream stream(HelpDocument(cardName));
        rich->Lines()->LoadFromStream(&stream);
    }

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

    form->SetClientWidth(rich->Width());
    FitToChildren(form);
    form->SetClientHeight(form->ClientHeight() + 8);
    rich->SetAnchors({akLeft, akTop, akRight, akBottom});
    start->SetLeft((form->ClientWidth() - start->Width()) / 2);
    start->SetAnchors({akBottom});

    const double s = std::max(
        1.0, std::min(static_cast<double>(Screen->Height()) / 450.0, static_cast<double>(Screen->Width()) / 800.0));
    form->SetClientWidth(Scaled(form->ClientWidth(), s));
    form->SetClientHeight(Scaled(form->ClientHeight(), s));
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
    memo->Lines()->SetText("There are several ways to get technical support. First and fastest is to skim the relevant "
                           "sections of the manual. However, some questions require personal assistance, and " +
                           companyName_ + " stands ready to provide that help. You can call us " + callHow_ +
                           " for any of your product questions." + kCrLf + kCrLf +
                           "In order to provide the best and fastest support possible, we ask that you be at your "
                           "computer when you call, and have the " +
                           companyName_ + " product manual and Kitbase CD at hand.");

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
            entry->SetCaption("Display " + cardName + " Cards Installed");
            entry->OnClick = TNotifyEvent(this, &TSetupSupporter::DisplayPCIClick);
            file->Insert(0, entry);
        }
    }

    auto* form = new TPCIForm(main);
    pciForm_ = form;
    form->SetName("PCIForm");
    form->SetCaption(cardName + " Cards installed");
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

    LLCARDDRV::BindCardDriver();
    const int count = carddrv::ListedCount(LLCARDDRV::GetNumCards ? LLCARDDRV::GetNumCards() : 0);
    bool found = false;
    if (count > 0) {
        memo->Lines()->Clear();
        for (int index = 0; index < count; ++index) {
            const std::string text = OnGetCardString(this, index);
            if (!text.empty()) {
                memo->Lines()->Add(text);
                found = true;
            }
        }
    }
    return found;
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

void TSetupSupporter::UpdateTimer()
{
    KillTimer(windowHandle_, kTimerId);
    if ((helpPending_ || calibrating_) && SetTimer(windowHandle_, kTimerId, kTimerPeriodMs, nullptr) == 0)
        throw EOutOfResources("Not enough timers available");
}

void TSetupSupporter::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_TIMER) {
        // The report of an earlier tick's error may run a message loop of its own: no
        // reading starts until it is closed, and the ticks that came meanwhile are gone.
        if (reportingTickError_)
            return;
        try {
            TimerTick();
        } catch (...) {
            if (Application) {
                reportingTickError_ = true;
                TScopeExit reported([this] { reportingTickError_ = false; });
                Application->HandleException(this);
            }
        }
        return;
    }
    Message.Result = DefWindowProc(windowHandle_, Message.Msg, Message.WParam, Message.LParam);
}

void TSetupSupporter::TimerTick()
{
    if (helpPending_) {
        if (helpForm_)
            helpForm_->BringToFront();
        helpPending_ = false;
        UpdateTimer();
        return;
    }
    CalibrationReading();
}

void TSetupSupporter::SetCalibrating(bool value)
{
    if (calibrating_ == value)
        return;
    calibrating_ = value;
    UpdateTimer();
}

void TSetupSupporter::StopCalibration()
{
    if (changeButtons_)
        for (const TCalibView& view : std::vector<TCalibView>(calibViews_))
            if (TButton* button = view.Button ? *view.Button : nullptr) {
                button->OnClick = OnStartButtonClick;
                button->SetCaption("Start");
            }
    SetCalibrating(false);
}

void TSetupSupporter::SetChannelLine(std::uint8_t channel, const std::string& text)
{
    const std::string line = "Channel " + std::to_string(channel) + "\t" + text;
    for (const TCalibView& view : std::vector<TCalibView>(calibViews_))
        if (TListBox* readings = view.Readings ? *view.Readings : nullptr)
            readings->Items()->Put(channel, line);
}

void TSetupSupporter::AddCalibView(const TCalibView& view)
{
    if (static_cast<int>(calibViews_.size()) >= kMaxCalibViews)
        throw EInvalidOperation("A setup supporter takes at most " + std::to_string(kMaxCalibViews) +
                                " calibration views");
    calibViews_.push_back(view);
}

void TSetupSupporter::CalibrationReading()
{
    if (onBeginCalib_)
        onBeginCalib_(this);
    if (!OnGetCalibString) {
        SetCalibrating(false);
        Application->MessageBox("Error: calibration begun, but OnGetCalibString isn't assigned.",
                                "OnGetCalibString Not Assigned",
                                MB_OK | MB_ICONWARNING | MB_SETFOREGROUND | MB_TOPMOST);
        StopCalibration();
        return;
    }
    for (const TCalibView& view : std::vector<TCalibView>(calibViews_))
        if (TControl* hidden = view.HiddenWhileReading ? *view.HiddenWhileReading : nullptr)
            hidden->Hide();
    bool itsAllBad = true;
    for (int channel = 0; channel < channels_; ++channel) {
        const auto c = static_cast<std::uint8_t>(channel);
        SetChannelLine(c, OnGetCalibString(this, c, itsAllBad));
    }
    if (!itsAllBad)
        return;
    SetCalibrating(false);
    const int answer = Application->MessageBox(
        "Total A/D failure. The card may not be installed, or it may be installed at a different base address.",
        "Total A/D failure", MB_RETRYCANCEL | MB_DEFBUTTON2 | MB_ICONWARNING | MB_SETFOREGROUND | MB_TOPMOST);
    if (answer == IDRETRY)
        SetCalibrating(true);
    else
        StopCalibration();
}
