#include "carddrv/LLCARDDRV.h"

#include "framework/platform/Platform.h"
#include "framework/platform/SystemLibrary.h"

namespace LLCARDDRV {

CardDrvGetNumCardsFn GetNumCards = nullptr;
CardDrvQueryCardInfoFn QueryCardInfo = nullptr;
void* QueryBARBase = nullptr;
void* WaitForIRQ = nullptr;
void* COSWaitForIRQ = nullptr;
void* WDGHandleIRQ = nullptr;
void* AbortRequest = nullptr;
void* CloseCard = nullptr;
void* WDGInit = nullptr;
void* WDGSetTimeout = nullptr;
void* WDGSetResetDuration = nullptr;
void* WDGPet = nullptr;
void* WDGReadTemp = nullptr;
void* WDGReadStatus = nullptr;
void* WDGStart = nullptr;
void* WDGStop = nullptr;
void* EmergencyReboot = nullptr;
void* InPortB = nullptr;
void* OutPortB = nullptr;
void* InPort = nullptr;
void* OutPort = nullptr;
void* InPortL = nullptr;
void* OutPortL = nullptr;
void* InPortDWord = nullptr;
void* OutPortDWord = nullptr;
void* RelInPortB = nullptr;
void* RelOutPortB = nullptr;
void* RelInPort = nullptr;
void* RelOutPort = nullptr;
CardDrvRelInPortLFn RelInPortL = nullptr;
CardDrvRelOutPortLFn RelOutPortL = nullptr;
void* RelInPortDWord = nullptr;
void* RelOutPortDWord = nullptr;

bool CardDriverReady = false;
std::string CardDriverLoadError;

namespace {

// Looks one export up and stores the result, null when it is missing.
template <typename EntryPoint>
void Bind(HMODULE library, const char* name, EntryPoint& entryPoint, bool& allFound)
{
    const FARPROC address = GetProcAddress(library, name); // NOLINT(misc-misplaced-const): the handle is const
    entryPoint = reinterpret_cast<EntryPoint>(address);
    allFound = allFound && address != nullptr;
}

} // namespace

void BindCardDriver()
{
    if (CardDriverReady)
        return;
    // The bare name: the loader's standard search finds it, never the current directory.
    const HMODULE library = LoadLibraryA("CARDDRV.dll"); // NOLINT(misc-misplaced-const): the handle is const
    if (library == nullptr) {
        CardDriverLoadError = SystemLibraryError();
        return;
    }
    CardDriverLoadError.clear();
    bool all = true;
    Bind(library, "GetNumCards", GetNumCards, all);
    Bind(library, "QueryCardInfo", QueryCardInfo, all);
    Bind(library, "QueryBARBase", QueryBARBase, all);
    Bind(library, "WaitForIRQ", WaitForIRQ, all);
    Bind(library, "COSWaitForIRQ", COSWaitForIRQ, all);
    Bind(library, "WDGHandleIRQ", WDGHandleIRQ, all);
    Bind(library, "AbortRequest", AbortRequest, all);
    Bind(library, "CloseCard", CloseCard, all);
    Bind(library, "WDGInit", WDGInit, all);
    Bind(library, "WDGSetTimeout", WDGSetTimeout, all);
    Bind(library, "WDGSetResetDuration", WDGSetResetDuration, all);
    Bind(library, "WDGPet", WDGPet, all);
    Bind(library, "WDGReadTemp", WDGReadTemp, all);
    Bind(library, "WDGReadStatus", WDGReadStatus, all);
    Bind(library, "WDGStart", WDGStart, all);
    Bind(library, "WDGStop", WDGStop, all);
    Bind(library, "EmergencyReboot", EmergencyReboot, all);
    Bind(library, "InPortB", InPortB, all);
    Bind(library, "OutPortB", OutPortB, all);
    Bind(library, "InPort", InPort, all);
    Bind(library, "OutPort", OutPort, all);
    Bind(library, "InPortL", InPortL, all);
    Bind(library, "OutPortL", OutPortL, all);
    Bind(library, "InPortDWord", InPortDWord, all);
    Bind(library, "OutPortDWord", OutPortDWord, all);
    Bind(library, "RelInPortB", RelInPortB, all);
    Bind(library, "RelOutPortB", RelOutPortB, all);
    Bind(library, "RelInPort", RelInPort, all);
    Bind(library, "RelOutPort", RelOutPort, all);
    Bind(library, "RelInPortL", RelInPortL, all);
    Bind(library, "RelOutPortL", RelOutPortL, all);
    Bind(library, "RelInPortDWord", RelInPortDWord, all);
    Bind(library, "RelOutPortDWord", RelOutPortDWord, all);
    // The handle goes out of scope here, unreleased: the library stays until the process ends.
    CardDriverReady = all;
}

} // namespace LLCARDDRV
