/*
 * Enciphers bytes to hexadecimal text and back with a three-pass DES over units wider than one
 * block. MakeKey folds a passphrase into the configured key and expands the result for one
 * direction. As each schedule carries its own direction, UnitOperation serves both ways: a decrypt
 * key undoes what the encrypt key from the same passphrase and settings did. The final unit holds
 * the count of its own bytes, which is how the length survives.
 */
#include "KvlDesEngine.h"

#include "KvlCipherSettings.h"

#include <cstring>
#include <utility>

namespace {

constexpr int kUnitSize = 16;
constexpr int kUnitHexSize = 2 * kUnitSize;

// Exchanges the right word (bytes 4 to 7) of one block with the left word
// (bytes 0 to 3) of the block that follows it.
void ExchangeWords(unsigned char* left, unsigned char* right)
{
    for (int i = 0; i < 4; ++i)
        std::swap(left[4 + i], right[i]);
}

// Each pass runs both blocks through one schedule, and the exchange between passes makes each half
// depend on the other. An exchange undoes itself, so the same steps with the reversed schedules
// turn the result back.
void UnitOperation(const KvlDes3Key& key, unsigned char unit[kUnitSize])
{
    unsigned char* a = unit;
    unsigned char* b = unit + 8;
    KvlDesBlock(a, key.schedule[0]);
    KvlDesBlock(b, key.schedule[0]);
    ExchangeWords(a, b);
    KvlDesBlock(a, key.schedule[1]);
    KvlDesBlock(b, key.schedule[1]);
    ExchangeWords(a, b);
    KvlDesBlock(a, key.schedule[2]);
    KvlDesBlock(b, key.schedule[2]);
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void AppendHex(std::string& out, const unsigned char* bytes, int n)
{
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
}

// The folding key is installed for enciphering in either direction, because both sides must arrive
// at the same folded bytes. Only the last step depends on the direction.
void MakeKey(const char* passphrase, int direction, KvlDes3Key& out)
{
    const KvlCipherKeyMaterial material = KvlGetCipherKeyMaterial();
    KvlDes3Key defaultKey;
    KvlDesInstallKey(material.key, kvlDesEncipher, defaultKey);

    unsigned char buffer[24];
    std::memcpy(buffer, material.key, sizeof buffer);
    // Null selects the configured passphrase. An empty string is not null: it changes no byte but
    // still gets one pass through the cipher.
    const char* rest = passphrase ? passphrase : material.passphrase.c_str();
    // Folded in 24 characters at a time, at least once even when empty.
    do {
        // Only the low seven bits of a character count. With 30 characters, the first 24 are mixed
        // in and the buffer enciphered, then the other 6 go into bytes 0 to 5 and it is enciphered
        // again.
        for (int i = 0; i < 24 && *rest; ++i, ++rest)
            buffer[i] ^= static_cast<unsigned char>(*rest) & 0x7F;
        KvlDes3Block24(defaultKey, buffer, buffer);
    } while (*rest);

    KvlDesInstallKey(buffer, direction, out);
}

} // namespace

void KvlDesKey(const unsigned char key[8], int direction, KvlDesSchedule& out)
{
    // Weak keys are refused by the check but expanded all the same; the
    // ciphers accept any key, as DES itself does.
    des_set_key(&out.ctx, key);
    out.direction = direction;
}

void KvlDesBlock(unsigned char block[8], const KvlDesSchedule& schedule)
{
    if (schedule.direction == kvlDesEncipher)
        des_encrypt(&schedule.ctx, DES_BLOCK_SIZE, block, block);
    else
        des_decrypt(&schedule.ctx, DES_BLOCK_SIZE, block, block);
}

void KvlDesInstallKey(const unsigned char key[24], int direction, KvlDes3Key& out)
{
    // Enciphering runs encipher, decipher, encipher with the key's three parts in order.
    // Deciphering takes the parts from last to first with each direction turned round, so every
    // pass cancels its counterpart.
    if (direction == kvlDesEncipher) {
        KvlDesKey(key, kvlDesEncipher, out.schedule[0]);
        KvlDesKey(key + 8, kvlDesDecipher, out.schedule[1]);
        KvlDesKey(key + 16, kvlDesEncipher, out.schedule[2]);
    } else {
        KvlDesKey(key + 16, kvlDesDecipher, out.schedule[0]);
        KvlDesKey(key + 8, kvlDesEncipher, out.schedule[1]);
        KvlDesKey(key, kvlDesDecipher, out.schedule[2]);
    }
}

void KvlDes3Block24(const KvlDes3Key& key, const unsigned char in[24], unsigned char out[24])
{
    // The work is done on a copy, so in and out may be the same buffer, as they are in MakeKey.
    unsigned char work[24];
    std::memcpy(work, in, sizeof work);
    unsigned char* l = work;
    unsigned char* m = work + 8;
    unsigned char* r = work + 16;
    for (int step = 0; step < 3; ++step) {
        // The exchange stands between passes, so there are two for three passes. The six words L0
        // L1 M0 M1 R0 R1 become L0 M0 L1 R0 M1 R1; the two swaps touch different words.
        if (step > 0) {
            ExchangeWords(l, m);
            ExchangeWords(m, r);
        }
        KvlDesBlock(l, key.schedule[step]);
        KvlDesBlock(m, key.schedule[step]);
        KvlDesBlock(r, key.schedule[step]);
    }
    std::memcpy(out, work, sizeof work);
}

void KvlDesMakeEncryptKey(const char* passphrase, KvlDes3Key& out)
{
    MakeKey(passphrase, kvlDesEncipher, out);
}

void KvlDesMakeDecryptKey(const char* passphrase, KvlDes3Key& out)
{
    MakeKey(passphrase, kvlDesDecipher, out);
}

// The caller must supply 2 * n characters. On a bad digit the bytes before it have already been
// written to out, so callers decode into a buffer of their own.
bool KvlHexToBytes(const char* hex, int n, unsigned char* out)
{
    for (int i = 0; i < n; ++i) {
        const int high = HexValue(hex[2 * i]);
        const int low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        out[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return true;
}

std::string KvlDesEncryptToHex(const KvlDes3Key& key, const unsigned char* in, int n)
{
    if (n < 0)
        n = 0;
    const int fullUnits = n / kUnitSize;
    std::string out;
    out.reserve(static_cast<size_t>(fullUnits + 1) * kUnitHexSize);

    unsigned char unit[kUnitSize];
    for (int u = 0; u < fullUnits; ++u) {
        std::memcpy(unit, in + u * kUnitSize, kUnitSize);
        UnitOperation(key, unit);
        AppendHex(out, unit, kUnitSize);
    }

    // A last unit is always added: the count of remaining bytes, those bytes, then zeros. 20 bytes
    // make one full unit and one with 4, the four bytes and 11 zeros, 64 digits in all; 16 bytes
    // also make 64 digits, and no bytes make 32.
    const int rest = n % kUnitSize;
    std::memset(unit, 0, sizeof unit);
    unit[0] = static_cast<unsigned char>(rest);
    if (rest > 0)
        std::memcpy(unit + 1, in + fullUnits * kUnitSize, rest);
    UnitOperation(key, unit);
    AppendHex(out, unit, kUnitSize);
    return out;
}

bool KvlDesDecryptFromHex(const KvlDes3Key& key, const char* in, int length,
                          std::vector<unsigned char>& out)
{
    // There is at least the closing unit, and whole units only, so the length must be a multiple
    // of 32 and not 0.
    if (!in || length < kUnitHexSize || length % kUnitHexSize != 0)
        return false;

    const int units = length / kUnitHexSize;
    std::vector<unsigned char> plain;
    plain.reserve(static_cast<size_t>(units) * kUnitSize);
    unsigned char unit[kUnitSize];
    for (int u = 0; u < units; ++u) {
        if (!KvlHexToBytes(in + u * kUnitHexSize, kUnitSize, unit))
            return false;
        UnitOperation(key, unit);
        if (u + 1 < units) {
            plain.insert(plain.end(), unit, unit + kUnitSize);
        } else {
            // Enciphering writes 0 to 15 here. A larger count points to another key or a changed
            // text, and refusing it keeps the copy below inside the unit.
            const int rest = unit[0];
            if (rest >= kUnitSize)
                return false;
            plain.insert(plain.end(), unit + 1, unit + 1 + rest);
        }
    }
    // Handed over only once all units are read, so a failure leaves the caller's vector as it was.
    out.swap(plain);
    return true;
}
