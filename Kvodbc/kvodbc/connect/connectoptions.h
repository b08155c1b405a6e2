// What the connection-option operations share: the set-value and get-value
// exchanges with the host, the options that go to the server, and the
// bounded copy of a text option into the caller's buffer.
#pragma once

#include <cstdint>

class YConnect;

// The ODBC bound of an option text (SQL_MAX_OPTION_STRING_LENGTH): the
// ODBC 2 calls give no buffer length.
constexpr int32_t kOptionTextSize = 256;

// Queues the message for the connection; -1.
int RefuseOption(YConnect& connection, int32_t message, uint8_t place);
// A call that needs the host on a conversation made and lost since: 08S01
// with the reason it was lost; -1.
int RefuseOnLostLink(YConnect& connection);
// What both option calls check first (the connection made current, no
// statement active, the conversation open for the options that need it);
// false: the call ends with -1.
bool AdmitOptionCall(YConnect& connection, uint16_t option);

// A set-value request for the named value and its reply: 0, 1 (the server
// warned) or -1 (refused; its diagnostics are queued).
int ExchangeServerValue(YConnect& connection, int32_t nameId, int16_t value);

enum class ServerAnswer { NoRecord, NoRow, Row };
// A get-value request for the named value; its first field when a row came.
ServerAnswer AskServerShort(YConnect& connection, int32_t nameId, int16_t* value);

// Options whose value lives on the server (102, 108, 1602, 1606, 1610):
// true when the option is one of them, with the result in *result.
bool SetServerOption(YConnect& connection, uint16_t option, uintptr_t value, int* result);
bool GetServerOption(YConnect& connection, uint16_t option, void* output, int* result);

// Copies the text whole, or cut to size - 1 bytes with 01004 queued (result
// 1); result 0 when it fits. A null output or size 0 copies nothing.
int CopyOptionText(YConnect& connection, const char* text, void* output, int32_t size);
