#include "carddrv/CardFamily.h"

#include <algorithm>
#include <cstring>

namespace carddrv {

std::optional<CardInfo> ReadCardInfo(CardDrvQueryCardInfoFn queryCardInfo, std::int32_t index)
{
    char name[CARDDRV_NAME_CAPACITY] = {};
    std::uint32_t nameSize = CARDDRV_NAME_CAPACITY;
    std::uint32_t deviceId = 0;
    if (queryCardInfo(index, &deviceId, nullptr, &nameSize, name) == 0)
        return std::nullopt;
    // The size counts the terminating zero; a driver may report more than the buffer holds.
    const std::uint32_t length = std::min<std::uint32_t>(nameSize != 0 ? nameSize - 1 : 0, CARDDRV_NAME_CAPACITY - 1);
    return CardInfo{index, deviceId, ChannelsOf(deviceId), std::string(name, ::strnlen(name, length))};
}

std::vector<CardInfo> ListCards(CardDrvGetNumCardsFn getNumCards, CardDrvQueryCardInfoFn queryCardInfo)
{
    std::vector<CardInfo> cards;
    const std::int32_t count = ListedCount(getNumCards());
    for (std::int32_t i = 0; i < count; ++i) {
        if (auto card = ReadCardInfo(queryCardInfo, i))
            cards.push_back(std::move(*card));
    }
    return cards;
}

} // namespace carddrv
