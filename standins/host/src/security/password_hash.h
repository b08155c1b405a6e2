// Salted password hashes for the user profiles: PBKDF2 over SHA-256, kept as
// "pbkdf2-sha256$ITERATIONS$SALT$HASH" (salt and hash in hex), so that no
// clear password is ever stored.
#pragma once

#include <string>

namespace kvhost {

// A new hash of the password with a fresh random salt; empty when no random
// salt can be had.
std::string hashPassword(const std::string& password);

// True when the password gives the stored hash; false for any stored text
// that is not a hash of this form.
bool passwordMatches(const std::string& password, const std::string& stored);

} // namespace kvhost
