#pragma once

#include <string>

// The help text of `command` (the whole program's when empty).
std::string HelpText(const std::string& command);

// The same as JSON: {"command", "usage" (the help text), "options": [{"long", "short", "value"}]},
// and "commands" for the whole program.
std::string HelpJson(const std::string& command);

// What --version prints: "PROGRAM VERSION" and the licence.
std::string VersionText(const std::string& program);
