// The card guide: the card photograph, the installed cards and a calibration view.
#include "CardGuide.h"

#include "framework/forms/RunApplication.h"

int main() { return RunApplication(GuideForm); }
