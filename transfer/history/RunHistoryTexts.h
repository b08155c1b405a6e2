#pragma once
// The run history's texts without a window: the elapsed time of a run from
// the host's 20-digit duration, the status word, the topic filter of the
// job messages, and the checks a value read from the history passes before
// it goes back into a statement's text.
#include <mfc/CString.h>

// "years-months-days h:m:s", the date part as short as it can be ("1 2:3:4",
// " 0:5:0"); empty unless the text is exactly 20 digits.
CString ElapsedText(const CString& digits);
// The string id of a run's status: "Pending" while it has no end time, else
// by the status (0, 1, 2; any other value an error).
UINT StatusTextId(bool ended, long status);
// The job messages' condition for the topics chosen (none: every message).
CString MessageTopicFilter(bool sets, bool definitions, bool operations, long setId);
// A job instance goes into X'...' only as an even number of hex digits.
bool IsJobInstance(const CString& hex);
// A start time goes into {ts '...'} only as "yyyy-mm-dd hh:mm:ss" with an
// optional fraction of up to 6 digits, naming a real moment.
bool IsStartTime(const CString& text);
