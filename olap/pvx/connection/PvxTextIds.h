// Ids of the library's texts in the query program's resource table.
#pragma once

namespace kvpvx {

constexpr unsigned kTextModuleMissing = 17039;
constexpr unsigned kTextEntryMissing = 17040;
constexpr unsigned kTextUnknownReply = 17043;
constexpr unsigned kTextBadFileCharacter = 17074;
constexpr unsigned kTextBadToken = 17075;
// A text of our own: a user, password or server name too long to send whole.
constexpr unsigned kTextLoginTooLong = 17077;

} // namespace kvpvx
