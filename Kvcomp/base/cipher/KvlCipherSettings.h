// Key material of the text ciphers. The built-in values are only defaults:
// the user's registry (Kestrova/Registry.ini in $XDG_CONFIG_HOME, else
// ~/.config) may replace them under the key path Software/Kestrova/Cipher:
//   DesKey      48 hexadecimal digits, the 24-byte default key
//   Passphrase  the text folded into it
// Every program that must read another's cipher texts needs the same values.
#pragma once

#include <string>

struct KvlCipherKeyMaterial
{
    unsigned char key[24];
    std::string passphrase;
};

// The configured values, each falling back to its built-in default when the
// file, the entry or a well-formed value is missing.
KvlCipherKeyMaterial KvlGetCipherKeyMaterial();
