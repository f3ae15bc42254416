#pragma once

#include <cstdio>
#include <ctime>
#include <string>

// What differs between the systems krtio runs on, outside the waits (InterruptWait.h).

// The driver library's file name as the system loads it, for messages.
const char* DriverLibraryFile();
// Where the system looks for it, for the help text (ends without a full stop).
const char* DriverLibrarySearch();
// Where a card's names file is, for the help text: "...cardN.names".
const char* NamesFilePlace();

// Sets up standard output and error so that what krtio prints arrives byte for byte as
// written: UTF-8 names, "\n" line ends.
void PrepareStandardStreams();
// A closed pipe on standard output becomes a write error instead of ending the program
// (SIGPIPE): set, whose outputs are switched before it prints, says so and succeeds.
void KeepRunningOnClosedPipe();

// The user's configuration folder ($XDG_CONFIG_HOME, else ~/.config; %APPDATA% on Windows),
// UTF-8, or empty when the environment names none.
std::string UserConfigFolder();
char PathSeparator();
// Opens a file named in UTF-8 for reading in binary; nullptr when it cannot.
std::FILE* OpenForReading(const std::string& path);
bool PathExists(const std::string& path);
// The calendar fields of `t` in UTC or in local time; false when the system cannot say.
bool CivilTime(std::time_t t, bool utc, std::tm& out);
