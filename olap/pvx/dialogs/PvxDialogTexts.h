// Ids of the texts the server dialogs show, in the query program's
// resource table.
#pragma once

namespace kvpvx {

constexpr unsigned kTextRemoveServer = 17044;
constexpr unsigned kTextServerExists = 17045;
constexpr unsigned kTextSelectServer = 17055;
constexpr unsigned kTextDisconnectToEdit = 17065;
constexpr unsigned kTextBadPort = 17958;
// A text of our own: a name or value that would move the entry's key or parts.
constexpr unsigned kTextRefusedServerValue = 17090;
// Where the dialogs remember the last user of each server.
constexpr const char* kPreviousValues = "PreviousValues";
constexpr const char* kLastUserEntry = "LastUser_";

} // namespace kvpvx
