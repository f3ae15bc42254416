#pragma once

#include <string>

// The help text of `command` (the whole program's when empty).
std::string HelpText(const std::string& command);
