// The settings program: a guide to the card's hardware options.
#include "template.h"

#include "framework/forms/RunApplication.h"

int main() { return RunApplication(MainForm); }
