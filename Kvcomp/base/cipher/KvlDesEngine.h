// Triple-DES engine under the text ciphers. Keys are held per call, so two
// threads enciphering at once never mix their schedules.
#pragma once

#include <nettle/des.h>

#include <string>
#include <vector>

enum KvlDesDirection { kvlDesEncipher = 0, kvlDesDecipher = 1 };

// One DES key schedule: the expanded key and the direction it runs in.
struct KvlDesSchedule
{
    des_ctx ctx;
    int direction;
};

// The three schedules of one installed 24-byte key.
struct KvlDes3Key
{
    KvlDesSchedule schedule[3];
};

void KvlDesKey(const unsigned char key[8], int direction, KvlDesSchedule& out);
void KvlDesBlock(unsigned char block[8], const KvlDesSchedule& schedule);

// Enciphering runs E(K0), D(K1), E(K2); deciphering D(K2), E(K1), D(K0).
void KvlDesInstallKey(const unsigned char key[24], int direction, KvlDes3Key& out);

// The 24-byte operation of the key derivation.
void KvlDes3Block24(const KvlDes3Key& key, const unsigned char in[24], unsigned char out[24]);

// Derives the working key from the passphrase (the configured one when null)
// and installs it for enciphering or deciphering.
void KvlDesMakeEncryptKey(const char* passphrase, KvlDes3Key& out);
void KvlDesMakeDecryptKey(const char* passphrase, KvlDes3Key& out);

// Decodes the 2 * n hexadecimal digits at hex (either case) into n bytes;
// false at the first character that is no hexadecimal digit.
bool KvlHexToBytes(const char* hex, int n, unsigned char* out);

// n plain bytes to ((n + 16) / 16) * 32 upper-case hexadecimal characters.
std::string KvlDesEncryptToHex(const KvlDes3Key& key, const unsigned char* in, int n);

// Deciphers a cipher text into out. False, with out untouched, for a text
// these ciphers cannot have made: an empty text, a length that is not a whole
// number of units, a character that is no hexadecimal digit, or a final
// count above 15.
bool KvlDesDecryptFromHex(const KvlDes3Key& key, const char* in, int length,
                          std::vector<unsigned char>& out);
