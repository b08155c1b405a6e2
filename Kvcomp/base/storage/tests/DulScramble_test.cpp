// The key stream built from a password stays the one earlier builds made:
// containers and scrambled files they wrote must read back.
#include <kvsubfile/DulScramble.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::uint64_t Fnv1a(const std::vector<char>& bytes)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

TEST(DulScrambleTest, KeysOfKnownPasswordsKeepTheirBytes)
{
    struct Case {
        const char* password;
        unsigned keyLength;
        std::uint64_t digest; // of the whole block, key and work area
    };
    const Case cases[] = {
        {"/home/user/.cache/kestrova/QUSER32.CCF", 512, 0xfe26615184b27454ull}, // a container's, as the driver has it
        {"/home/user/.cache/kestrova/QUSER32.CCF", 64, 0x8e87fce19d8ae806ull},
        {"x", 512, 0xdaeea940be0fda95ull},
        {"x", 100, 0x62fb5de8a7d159a0ull}, // a grid side that does not fill the key's bits
        {"Kestrova", 64, 0xbba529742241635aull},
        {"Kestrova", 100, 0xc960eebe75a1bac3ull},
    };
    for (const Case& c : cases) {
        std::vector<char> block;
        DulScramble::BuildKey(c.password, c.keyLength, block);
        ASSERT_EQ(2u * c.keyLength, block.size()) << c.password;
        EXPECT_EQ(c.digest, Fnv1a(block)) << c.password << ", " << c.keyLength;
    }
}

} // namespace
