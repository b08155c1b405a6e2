#pragma once
// The transfer editor's run log: one process-wide file to which every
// progress and error text goes while logging is on. StartLog opens it (and
// writes the start line), EndLog writes the end line and closes it.
#include <mfc/types.h>

#include <ctime>
#include <string>

// Ends an open log; then, when enabled, opens the file (made when missing,
// mode 0600, kept and written at its end when present) and writes
// "Starting Log: " with the local time. FALSE when the file cannot be
// opened: logging then stays off.
BOOL StartLog(BOOL enable, const char* path);
// Writes "Ending Log: " with the local time and closes the file; logging off.
void EndLog();
BOOL IsLogging();
// Writes the text as it is while logging is on.
void LogText(const char* text);

// The time as the log's start and end lines show it ("%A, %B %d, %Y
// %H:%M:%S" in English, whatever the user's locale).
std::string RunLogTime(std::time_t when);
