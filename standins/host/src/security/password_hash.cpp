/*
 * Turns a password into a self-describing text and checks a candidate password against one. The
 * iteration count and salt travel inside that text, so checking parses them back out, repeats the
 * same derivation and compares the bytes. Both directions share that derivation, so a change to it
 * stops existing texts from matching.
 */
#include "password_hash.h"

#include <nettle/pbkdf2.h>

#include <cstdint>
#include <cstdlib>
#include <sys/random.h>
#include <vector>

namespace kvhost {

namespace {

// Used for new hashes only: a check takes the count from the stored text, so a change here leaves
// existing hashes valid.
constexpr unsigned kIterations = 20000;
constexpr size_t kSaltSize = 16;
constexpr size_t kHashSize = 32;
constexpr char kScheme[] = "pbkdf2-sha256";

std::string toHex(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Lower-case digits only. Empty text succeeds with no bytes; after a failure `out` may hold the
// bytes read so far.
bool fromHex(const std::string& text, std::vector<uint8_t>& out)
{
    auto nibble = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    if (text.size() % 2 != 0)
        return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        int high = nibble(text[i]), low = nibble(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return true;
}

std::vector<uint8_t> derive(const std::string& password, const std::vector<uint8_t>& salt, unsigned iterations)
{
    std::vector<uint8_t> hash(kHashSize);
    pbkdf2_hmac_sha256(password.size(), reinterpret_cast<const uint8_t*>(password.data()), iterations,
                       salt.size(), salt.data(), hash.size(), hash.data());
    return hash;
}

// Compares without stopping at the first difference.
bool sameBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size())
        return false;
    uint8_t diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= a[i] ^ b[i];
    return diff == 0;
}

} // namespace

std::string hashPassword(const std::string& password)
{
    std::vector<uint8_t> salt(kSaltSize);
    // A short read counts as failure too, so no hash is made from a partly filled salt.
    if (getrandom(salt.data(), salt.size(), 0) != static_cast<ssize_t>(salt.size()))
        return {};
    return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + toHex(salt) + "$" +
           toHex(derive(password, salt, kIterations));
}

bool passwordMatches(const std::string& password, const std::string& stored)
{
    // A missing separator carries npos through to `third`, so one test covers all three.
    size_t first = stored.find('$');
    size_t second = first == std::string::npos ? first : stored.find('$', first + 1);
    size_t third = second == std::string::npos ? second : stored.find('$', second + 1);
    if (third == std::string::npos || stored.compare(0, first, kScheme) != 0)
        return false;
    char* end = nullptr;
    unsigned long iterations = std::strtoul(stored.c_str() + first + 1, &end, 10);
    std::vector<uint8_t> salt, hash;
    // The number must end exactly at the second '$', which refuses "20000x". The upper limit
    // bounds the work of one check and keeps the cast to unsigned lossless.
    if (end != stored.c_str() + second || iterations == 0 || iterations > 10000000 ||
        !fromHex(stored.substr(second + 1, third - second - 1), salt) || !fromHex(stored.substr(third + 1), hash) ||
        hash.size() != kHashSize)
        return false;
    return sameBytes(derive(password, salt, static_cast<unsigned>(iterations)), hash);
}

} // namespace kvhost
