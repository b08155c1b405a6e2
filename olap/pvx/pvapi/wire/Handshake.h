// The greeting and the connect handshake: the fields of the "CN" request,
// the client's half of the session key and the server's half read back.
#pragma once

#include "LocaleFields.h"
#include "ReplyBody.h"
#include "Scrambler.h"

#include <string>
#include <vector>

namespace pvapi {

// The greeting's first field: "1" offers scrambling.
bool GreetingOffersScrambling(const ReplyFields& fields);

// Fills key positions 0, 2, .., 18 from ten bytes of the random source and
// gives them as 20 upper-case hexadecimal digits.
std::string ClientKeyHalf(const unsigned char random[10], SessionKey& key);

// The server's field, when exactly 20 characters, fills positions 1, 3, ..,
// 19 (a character that is no hexadecimal digit counts as 0): true then,
// and scrambling is active.
bool ApplyServerKeyHalf(const std::string& field, SessionKey& key);

// The ten fields of "CN".
std::vector<std::string> ConnectFields(const std::string& keyField, int applicationId, const LocaleFields& locale,
                                       const std::string& workstationId);

} // namespace pvapi
