// The product's wording that the supporter's properties fill in: the main window's header
// line, the installed-cards entry and window, and the technical-support text. The help
// document is assembled in SetupSupporterHelpDocument.cpp.
#include "SetupCtrls/SetupSupporter.h"

namespace {

const char* const kCrLf = "\r\n";

} // namespace

std::string TSetupSupporter::HeaderCaption(const std::string& cardName, bool found) const
{
    if (found)
        return cardName + (bSeries_ ? " Series" : "") + " Settings Program";
    return "No " + cardName + (bSeries_ ? " Series Card" : "") + " Found";
}

std::string TSetupSupporter::CardsEntryCaption(const std::string& cardName)
{
    return "Display " + cardName + " Cards Installed";
}

std::string TSetupSupporter::CardsWindowCaption(const std::string& cardName) { return cardName + " Cards installed"; }

std::string TSetupSupporter::SupportText() const
{
    return "There are several ways to get technical support. First and fastest is to skim the relevant "
           "sections of the manual. However, some questions require personal assistance, and " +
           companyName_ + " stands ready to provide that help. You can call us " + callHow_ +
           " for any of your product questions." + kCrLf + kCrLf +
           "In order to provide the best and fastest support possible, we ask that you be at your "
           "computer when you call, and have the " +
           companyName_ + " product manual and Kitbase CD at hand.";
}
