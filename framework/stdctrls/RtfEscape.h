#pragma once

#include <string>
#include <string_view>

// Plain 8-bit text made safe to put into an RTF document as text: backslashes and
// braces escaped, control bytes written as \'hh. Names taken from elsewhere (a company,
// a card) must pass through here before they join a document.
std::string RtfEscape(std::string_view text);
