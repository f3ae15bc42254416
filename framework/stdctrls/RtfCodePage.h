#pragma once

// The 8-bit code pages an RTF document may declare for its \'hh bytes, brought to the
// model's Windows-1252.

// The Windows-1252 byte for a byte of the given code page: Mac Roman (10000), the
// IBM PC (437) and multilingual DOS (850) pages are converted, a character that
// Windows-1252 lacks becoming '?'; ASCII, 1252 itself and every code page without a
// table here keep the byte as it is.
unsigned char RtfByteToCp1252(int codePage, unsigned char byte);

// The code page of a font's \fcharsetN: 0 is Windows-1252, 77 Mac Roman, 255 the OEM
// page (437); 1 (the default) gives 0, which means the document's code page. Any other
// character set is one this reader lacks a table for: 1252, the bytes as they are.
int RtfCharsetCodePage(int charset);
