#pragma once

struct Request;

// The commands, each run against the driver; results go to stdout. They throw Failure
// when they cannot do what was asked.
void ListCommand(const Request& r);
void InfoCommand(const Request& r);
void GetCommand(const Request& r);
void SetCommand(const Request& r);
void WatchCommand(const Request& r);
void PulseCommand(const Request& r);
