/*
 * Starts from the built-in key and passphrase and lets entries of an INI file replace them one by
 * one. The path comes from the environment; each line is then trimmed, matched to its section,
 * split at the equals sign and unquoted. The file is read anew on each call, so an edit counts
 * from the next call on.
 */
#include "KvlCipherSettings.h"

#include "KvlDesEngine.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

const unsigned char kBuiltInKey[24] = {
    0x3B, 0x9E, 0x52, 0xC4, 0x17, 0x6A, 0xF1, 0x08,
    0xD5, 0x2C, 0x81, 0x4F, 0xE6, 0x93, 0x0B, 0x7D,
    0x64, 0xA8, 0x1E, 0xCB, 0x59, 0x37, 0xB2, 0xF0,
};
const char kBuiltInPassphrase[] = "Halvery1996";

// An empty variable counts as unset. With neither variable the result is empty, and the caller
// keeps the defaults.
std::string SettingsPath()
{
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        base = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.config";
    else
        return {};
    return base + "/Kestrova/Registry.ini";
}

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// A value with blanks or punctuation is written quoted, with \" and \\ inside.
std::string Unquote(const std::string& s)
{
    if (s.size() < 2 || s.front() != '"' || s.back() != '"')
        return s;
    std::string out;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        // Drops the backslash and keeps the character after it, so "a\"b" gives a"b. A backslash
        // directly before the closing quote has nothing to escape and stays.
        if (s[i] == '\\' && i + 2 < s.size())
            ++i;
        out += s[i];
    }
    return out;
}

bool ParseKey(const std::string& hex, unsigned char key[24])
{
    if (hex.size() != 48)
        return false;
    // Decoded aside first, so a bad digit in the middle leaves the caller's key whole.
    unsigned char parsed[24];
    if (!KvlHexToBytes(hex.data(), 24, parsed))
        return false;
    std::memcpy(key, parsed, sizeof parsed);
    return true;
}

} // namespace

KvlCipherKeyMaterial KvlGetCipherKeyMaterial()
{
    KvlCipherKeyMaterial material;
    std::memcpy(material.key, kBuiltInKey, sizeof kBuiltInKey);
    material.passphrase = kBuiltInPassphrase;

    const std::string path = SettingsPath();
    if (path.empty())
        return material;
    // If the file cannot be opened, the first getline fails and the defaults are returned.
    std::ifstream file(path);
    std::string line;
    bool inSoftware = false;
    while (std::getline(file, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[') {
            inSoftware = line == "[Software]";
            continue;
        }
        // The first equals sign splits the line, so a value may hold others.
        const auto eq = line.find('=');
        if (!inSoftware || eq == std::string::npos)
            continue;
        const std::string name = Trim(line.substr(0, eq));
        const std::string value = Unquote(Trim(line.substr(eq + 1)));
        // The entry names contain single backslashes in the file. A later line for the same entry
        // replaces an earlier one, and a malformed key changes nothing.
        if (name == "Kestrova\\Cipher\\DesKey")
            ParseKey(value, material.key);
        else if (name == "Kestrova\\Cipher\\Passphrase" && !value.empty())
            material.passphrase = value;
    }
    return material;
}
