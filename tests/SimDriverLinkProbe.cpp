// Linked against the driver library like the real programs; prints what the
// driver it was loaded with reports, so a test can tell which one that was.
#include <cstdio>

#include "carddrv/CardDriver.h"

int main()
{
    std::printf("cards %d\n", static_cast<int>(GetNumCards()));
    return 0;
}
