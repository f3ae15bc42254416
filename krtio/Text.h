#pragma once

#include <cstdint>
#include <string>

// Card names are Windows-1252 bytes, as the driver gives them; krtio prints UTF-8.

// A name for a line of text: control characters (which a lying driver can put in a name)
// are shown as \xNN so that every card stays on one line.
std::string TextName(const std::string& cp1252);

// A name as a quoted JSON string.
std::string JsonString(const std::string& cp1252);

// "0x" and `digits` upper-case hexadecimal digits (more when the value needs them).
std::string Hex(std::uint32_t value, int digits);
