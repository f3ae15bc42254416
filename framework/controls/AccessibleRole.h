#pragma once

#include "framework/classes/Set.h"

#include <string>

// What a control is to a screen reader. The screen backend maps it to its own roles.
enum TAccessibleRole {
    arPane,
    arWindow,
    arPushButton,
    arCheckBox,
    arComboBox,
    arGrouping,
    arStaticText,
    arText,
    arList,
    arStatusBar,
    arGraphic
};

enum TAccessibleStateFlag { asFocusable, asFocused, asCheckable, asChecked, asPressed };
using TAccessibleState = TSet<TAccessibleStateFlag>;

// What a screen reader's default action on a control does: press it (AccessiblePress
// clicks), toggle it (a check box: AccessiblePress toggles), or nothing.
enum TAccessibleAction { aaNone, aaPress, aaToggle };

// A caption as it reads: "&x" marks an access key, "&&" is an ampersand.
std::string CaptionText(const std::string& caption);
