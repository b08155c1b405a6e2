// The names a collection may be created under: a system name for the host's
// create-library command, one ordinary or well-formed delimited identifier
// for CREATE COLLECTION. Anything else would change the command it is put in.
#pragma once

namespace mdlr {

// 1 to 10 of A-Z (any case), 0-9, $, # , @ and _, not starting with a digit or _.
bool IsSystemName(const char* name);
// A system name, an ordinary identifier (a letter, then letters, digits and _,
// at most 128) or one delimited identifier (quotes inside doubled, no
// control character, not blank).
bool IsCollectionName(const char* name);

} // namespace mdlr
