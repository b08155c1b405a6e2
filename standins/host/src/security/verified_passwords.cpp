/*
 * Recognises a repeated password by its HMAC-SHA256 digest, made under a key drawn once per
 * object. remember() files one digest per user, and known() recomputes the digest and compares.
 * Both do the hashing before they take the mutex, which guards only the map.
 */
#include "verified_passwords.h"

#include <nettle/hmac.h>

#include <sys/random.h>

namespace kvhost {

VerifiedPasswords::VerifiedPasswords()
{
    // A failed or short read leaves keyed_ false; known() then answers false and remember() stores
    // nothing, so no digest is made under a partly filled key.
    keyed_ = getrandom(key_.data(), key_.size(), 0) == static_cast<ssize_t>(key_.size());
}

VerifiedPasswords::Digest VerifiedPasswords::digest(const std::string& storedHash, const std::string& password) const
{
    hmac_sha256_ctx ctx;
    hmac_sha256_set_key(&ctx, key_.size(), key_.data());
    // The stored hash's length first, so that no other split of the same bytes gives this digest.
    const uint8_t length[2] = {static_cast<uint8_t>(storedHash.size() >> 8), static_cast<uint8_t>(storedHash.size())};
    hmac_sha256_update(&ctx, sizeof length, length);
    hmac_sha256_update(&ctx, storedHash.size(), reinterpret_cast<const uint8_t*>(storedHash.data()));
    hmac_sha256_update(&ctx, password.size(), reinterpret_cast<const uint8_t*>(password.data()));
    Digest out{};
    hmac_sha256_digest(&ctx, out.size(), out.data());
    return out;
}

bool VerifiedPasswords::known(const std::string& user, const std::string& storedHash, const std::string& password)
{
    if (!keyed_)
        return false;
    const Digest given = digest(storedHash, password);
    std::lock_guard lock(mutex_);
    auto found = verified_.find(user);
    if (found == verified_.end())
        return false;
    // Differences are gathered over all 32 bytes instead of stopping at the first, so the time
    // taken does not show how much matched.
    uint8_t diff = 0;
    for (size_t i = 0; i < given.size(); ++i)
        diff |= given[i] ^ found->second[i];
    return diff == 0;
}

void VerifiedPasswords::remember(const std::string& user, const std::string& storedHash, const std::string& password)
{
    if (!keyed_)
        return;
    const Digest kept = digest(storedHash, password);
    std::lock_guard lock(mutex_);
    verified_[user] = kept;
}

} // namespace kvhost
