#pragma once

#include "framework/classes/Component.h"
#include "framework/classes/Event.h"
#include "framework/controls/Messages.h"
#include "framework/platform/Platform.h"

#include <cstdint>
#include <string>
#include <vector>

class TButton;
class TControl;
class THelpForm;
class TListBox;
class TMemo;
class TPCIForm;
class TLabel;
class TTechForm;

// Text for one installed card (0-based index).
using TPCIEvent = TEvent<std::string(TObject* Sender, int CardIndex)>;
// Text for one calibration channel; the handler reads and writes ItsAllBad.
using TCalibEvent = TEvent<std::string(TObject* Sender, std::uint8_t Channel, bool& ItsAllBad)>;

// One calibration view of the host: where the host keeps its three controls, so that the
// control there at the time of use is taken. Readings holds one line per channel (line n
// is replaced, not appended); Button becomes a Start button when a cycle stops;
// HiddenWhileReading is hidden at the start of every reading.
struct TCalibView {
    TListBox** Readings = nullptr;
    TButton** Button = nullptr;
    TControl** HiddenWhileReading = nullptr;
};

// The non-visual helper of a setup window. It carries the product's wording and, on the
// first idle moment after its host installs ApplicationIdle, builds the header line and
// the help and technical-support windows at run time. One hidden message window with
// timer 1 shows the help window 100 ms after the build, and while a calibration cycle runs
// takes one reading of the host's channels every 100 ms.
class TSetupSupporter : public TComponent {
public:
    T_CLASS_NAME(TSetupSupporter)

    explicit TSetupSupporter(TComponent* AOwner);
    ~TSetupSupporter() override;

    // Stored in the layout.
    const std::string& CompanyName() const { return companyName_; }
    void SetCompanyName(const std::string& value) { companyName_ = value; }
    const std::string& CardNameA() const { return cardNameA_; }
    void SetCardNameA(const std::string& value) { cardNameA_ = value; }
    const std::string& CardNameB() const { return cardNameB_; }
    void SetCardNameB(const std::string& value) { cardNameB_ = value; }
    bool UseCardNameB() const { return useCardNameB_; }
    void SetUseCardNameB(bool value) { useCardNameB_ = value; }
    const std::string& CallHow() const { return callHow_; }
    void SetCallHow(const std::string& value) { callHow_ = value; }
    bool MultiPort() const { return multiPort_; }
    void SetMultiPort(bool value) { multiPort_ = value; }
    std::uint8_t Channels() const { return channels_; }
    void SetChannels(std::uint8_t value) { channels_ = value; }
    bool ChangeButtons() const { return changeButtons_; }
    void SetChangeButtons(bool value) { changeButtons_ = value; }
    bool bSeries() const { return bSeries_; }
    void SetbSeries(bool value) { bSeries_ = value; }

    TPCIEvent OnGetCardString;
    TCalibEvent OnGetCalibString;
    TNotifyEvent OnStopButtonClick;
    TNotifyEvent OnStartButtonClick;
    const TNotifyEvent& OnBeginCalib() const { return onBeginCalib_; }
    // Stores the event, then re-evaluates the timer (restarting its period).
    void SetOnBeginCalib(const TNotifyEvent& value);

    // The host's idle handler: removes itself from the application's OnIdle, then builds.
    void ApplicationIdle(TObject* Sender, bool& Done);
    // The one-time build of the header line and the windows.
    void BuildWindows();

    // What the build made (empty until then); the main window owns them.
    TLabel* HeaderLabel() const { return headerLabel_; }
    THelpForm* HelpForm() const { return helpForm_; }
    TTechForm* TechForm() const { return techForm_; }
    TPCIForm* PCIForm() const { return pciForm_; }

    bool HelpPending() const { return helpPending_; }

    // The calibration cycle. Setting Calibrating true starts readings one period later;
    // setting it again while running changes nothing.
    bool Calibrating() const { return calibrating_; }
    void SetCalibrating(bool value);
    // Ends a cycle; with ChangeButtons, every view's button becomes a Start button again.
    void StopCalibration();
    // Writes "Channel <n><TAB><text>" into line n of every view's readings.
    void SetChannelLine(std::uint8_t channel, const std::string& text);
    // Hosts register their views, at most 256; one more raises EInvalidOperation.
    static constexpr int kMaxCalibViews = 256;
    void AddCalibView(const TCalibView& view);
    const std::vector<TCalibView>& CalibViews() const { return calibViews_; }
    HWND WindowHandle() const { return windowHandle_; }

    // The help window's document, as RTF in code page 1252.
    std::string HelpDocument() const { return HelpDocument(CardName()); }

    // The card name the texts use: CardNameB when UseCardNameB, else CardNameA.
    const std::string& CardName() const { return useCardNameB_ ? cardNameB_ : cardNameA_; }

    // Hides the window that holds the button (the Sender's parent).
    void CloseButtonClick(TObject* Sender);
    // The File menu's installed-cards entry: shows the cards window.
    void DisplayPCIClick(TObject* Sender);

    // The hidden window's procedure: WM_TIMER runs a tick, the rest goes to DefWindowProc.
    void WndProc(TMessage& Message);

private:
    static constexpr std::uintptr_t kTimerId = 1;
    static constexpr unsigned kTimerPeriodMs = 100;
    static constexpr const char* kNoCardFound = "No Card Found";

    // Timer 1 runs exactly while the help window is pending or a calibration cycle runs;
    // every call restarts its period. Raises EOutOfResources when no timer can be had.
    void UpdateTimer();
    void TimerTick();
    void CalibrationReading();

    void BuildHeaderLabel();
    void BuildHelpForm(const std::string& cardName);
    void BuildTechForm();
    // The installed-cards menu entry and window, with the listing; true when a card was
    // listed.
    bool BuildPCIForm(const std::string& cardName);
    // Asks the driver how many cards there are and writes the host's line for each into
    // memo; true when a line was written.
    bool ListInstalledCards(TMemo* memo);
    std::string HelpDocument(const std::string& cardName) const;

    std::string HeaderCaption(const std::string& cardName, bool found) const;
    static std::string CardsEntryCaption(const std::string& cardName);
    static std::string CardsWindowCaption(const std::string& cardName);
    std::string SupportText() const;

    std::string companyName_;
    std::string cardNameA_;
    std::string cardNameB_;
    bool useCardNameB_ = false;
    std::string callHow_;
    bool multiPort_ = false;
    std::uint8_t channels_ = 8;
    bool changeButtons_ = true;
    bool bSeries_ = true;
    TNotifyEvent onBeginCalib_;
    bool helpPending_ = false;
    bool calibrating_ = false;
    std::vector<TCalibView> calibViews_;
    // Set while the application reports an error of a tick: ticks meanwhile are skipped.
    bool reportingTickError_ = false;
    HWND windowHandle_ = nullptr;
    TLabel* headerLabel_ = nullptr;
    THelpForm* helpForm_ = nullptr;
    TTechForm* techForm_ = nullptr;
    TPCIForm* pciForm_ = nullptr;
};
