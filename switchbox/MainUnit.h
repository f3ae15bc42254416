#pragma once

#include "framework/forms/Form.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace carddrv {
class CardLock;
}

class TButton;
class TCheckBox;
class TComboBox;
class TGroupBox;
class TTimer;

// One listed card: the driver's card index and its channel count.
struct TCardEntry {
    std::int32_t CardNo;
    std::int32_t ChannelCount;
};

// The switchbox window: pick a card, press Go, watch the inputs and switch the outputs.
class TMainForm : public TForm {
public:
    T_CLASS_NAME(TMainForm)

    explicit TMainForm(TComponent* AOwner);

    TGroupBox* GroupBox1 = nullptr;
    TComboBox* CardCombo = nullptr;
    TButton* GoButton = nullptr;
    TGroupBox* InGroup0 = nullptr;
    TGroupBox* OutGroup0 = nullptr;
    TGroupBox* InGroup1 = nullptr;
    TGroupBox* OutGroup1 = nullptr;
    TTimer* ReadTime = nullptr;

    std::array<TCheckBox*, 24> InChecks{};
    std::array<TCheckBox*, 24> OutChecks{};
    // The program's copy of the output register: read back once at Go, then changed
    // one bit at a time and always written whole.
    std::uint32_t OutShadow = 0;
    std::int32_t SelectedCard = 0;
    std::int32_t ChannelCount = 0;
    std::vector<TCardEntry> CardList;
    // The chosen card's shared locks (none when the lock file cannot be used): marked open
    // from Go on, so that krtio can tell its user that the next click overwrites its
    // changes; each write holds the update lock, so that no read-modify-write of krtio
    // straddles it.
    std::shared_ptr<carddrv::CardLock> CardLockFile;

    void FormCreate(TObject* Sender);
    void GoButtonClick(TObject* Sender);
    void ReadTimeTimer(TObject* Sender);
    void OutCheckClick(TObject* Sender);
};

extern TMainForm* MainForm;
