// The one call into the card driver: the listing of the installed cards, one line of the
// host's text per card the driver counts.
#include "SetupCtrls/SetupSupporter.h"

#include "carddrv/CardFamily.h"
#include "carddrv/LLCARDDRV.h"

#include "framework/classes/Strings.h"
#include "framework/stdctrls/Memo.h"

bool TSetupSupporter::ListInstalledCards(TMemo* memo)
{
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
