#include "krtio/Card.h"

#include "carddrv/CardLock.h"
#include "carddrv/LLCARDDRV.h"
#include "krtio/Failure.h"
#include "krtio/System.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

void RequireDriver()
{
    LLCARDDRV::BindCardDriver();
    const std::pair<const char*, bool> needed[] = {
        {"GetNumCards", LLCARDDRV::GetNumCards != nullptr},
        {"QueryCardInfo", LLCARDDRV::QueryCardInfo != nullptr},
        {"RelInPortL", LLCARDDRV::RelInPortL != nullptr},
        {"RelOutPortL", LLCARDDRV::RelOutPortL != nullptr},
    };
    std::string missing;
    int missingCount = 0;
    for (const auto& [name, bound] : needed) {
        if (!bound) {
            missing += (missing.empty() ? "" : ", ") + std::string(name);
            ++missingCount;
        }
    }
    if (missingCount == 0)
        return;
    const std::string library = std::string("driver library ") + DriverLibraryFile();
    // The binding does not say whether the library loaded; one without any of the four is
    // no driver krtio can use either way.
    if (missingCount == 4)
        throw Failure(Failure::kRuntime, library + " not found");
    throw Failure(Failure::kRuntime, library + " lacks " + missing);
}

std::vector<carddrv::CardInfo> AnsweringCards()
{
    RequireDriver();
    return carddrv::ListCards(LLCARDDRV::GetNumCards, LLCARDDRV::QueryCardInfo);
}

Card Card::Open(std::int32_t index)
{
    RequireDriver();
    const std::int32_t count = LLCARDDRV::GetNumCards();
    const std::string card = "card " + std::to_string(index);
    if (index < 0)
        throw Failure(Failure::kRuntime, "no " + card + ": cards are numbered from 0");
    if (count <= 0)
        throw Failure(Failure::kRuntime, "no " + card + ": the driver reports no cards");
    if (index >= count)
        throw Failure(Failure::kRuntime, "no " + card + ": the driver reports " + std::to_string(count) +
                                             (count == 1 ? " card" : " cards"));
    if (index >= carddrv::ListedCount(count))
        throw Failure(Failure::kRuntime, "no " + card + ": only cards 0-" +
                                             std::to_string(carddrv::kMaxListedCards - 1) +
                                             " are used, whatever the driver reports");
    auto info = carddrv::ReadCardInfo(LLCARDDRV::QueryCardInfo, index);
    if (!info)
        throw Failure(Failure::kRuntime, card + " does not answer the driver's query");
    if (info->Channels == 0) {
        char id[16];
        std::snprintf(id, sizeof id, "0x%04X", static_cast<unsigned>(info->DeviceId));
        throw Failure(Failure::kRuntime, card + " is not a PCIe-KRT-12/24 card (device ID " + id + ")");
    }
    return Card(std::move(*info));
}

std::uint32_t Card::ChannelMask() const { return Channels() >= 32 ? ~0u : (1u << Channels()) - 1; }

void Card::CheckChannel(int channel) const
{
    if (channel < 0 || channel >= Channels())
        throw Failure(Failure::kRuntime, "channel " + std::to_string(channel) + " is not a channel of card " +
                                             std::to_string(info_.Index) + " (channels 0-" +
                                             std::to_string(Channels() - 1) + ")");
}

std::uint32_t Card::Inputs() const { return LLCARDDRV::RelInPortL(info_.Index, CARDDRV_REG_INPUTS) & ChannelMask(); }

std::uint32_t Card::Outputs() const { return LLCARDDRV::RelInPortL(info_.Index, CARDDRV_REG_OUTPUTS); }

void Card::WriteOutputs(std::uint32_t word) const { LLCARDDRV::RelOutPortL(info_.Index, CARDDRV_REG_OUTPUTS, word); }

Card::Card(carddrv::CardInfo info) : info_(std::move(info)) {}

carddrv::CardLock& Card::Lock() const
{
    if (!lock_) {
        try {
            lock_ = std::make_shared<carddrv::CardLock>(info_.Index);
        } catch (const std::runtime_error& e) {
            throw Failure(Failure::kRuntime,
                          std::string(e.what()) + " (CARDDRV_LOCK_DIR names the folder of the card locks)");
        }
    }
    return *lock_;
}

OutputUpdate::OutputUpdate(const Card& card) : card_(card)
{
    carddrv::CardLock& lock = card.Lock();
    if (!lock.LockUpdates(std::chrono::milliseconds(kLockWaitMs)))
        throw Failure(Failure::kRuntime, "card " + std::to_string(card.Info().Index) +
                                             " is being switched by another program: its lock " + lock.Path() +
                                             " stayed taken for " + std::to_string(kLockWaitMs / 1000) +
                                             " s; nothing was written");
    static bool told = false;
    if (!told && lock.MarkedOpen()) {
        told = true;
        std::fprintf(stderr,
                     "krtio: note: a switchbox has card %d open; its next click writes its own copy of the "
                     "outputs over this change\n",
                     static_cast<int>(card.Info().Index));
    }
}

OutputUpdate::~OutputUpdate() { card_.Lock().UnlockUpdates(); }
