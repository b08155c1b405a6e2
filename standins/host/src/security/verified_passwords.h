// The passwords sign-on has already checked, kept in memory only as a keyed
// digest beside the stored hash they matched, so that a client that signs on
// again is not made to wait for the slow hash each time.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace kvhost {

class VerifiedPasswords {
public:
    VerifiedPasswords();

    // True when this password was found to match this very stored hash of
    // the user before (a new password or a new salt makes it unknown).
    bool known(const std::string& user, const std::string& storedHash, const std::string& password);
    // Keeps a password that the slow hash has just matched.
    void remember(const std::string& user, const std::string& storedHash, const std::string& password);

private:
    using Digest = std::array<uint8_t, 32>;
    Digest digest(const std::string& storedHash, const std::string& password) const;

    std::array<uint8_t, 32> key_{};  // random for each process, so a digest is of no use outside it
    bool keyed_ = false;
    std::mutex mutex_;
    std::map<std::string, Digest> verified_;  // by user
};

} // namespace kvhost
