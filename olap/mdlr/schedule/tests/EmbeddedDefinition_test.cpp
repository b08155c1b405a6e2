// The definition embedded in a report file: which marker is taken, and every
// way a block can lie about its lengths.
#include "EmbeddedDefinition.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

// Least significant byte first, the order in which a block stores both of its lengths.
std::string Word(uint32_t value)
{
    return {char(value & 0xFF), char(value >> 8 & 0xFF), char(value >> 16 & 0xFF), char(value >> 24 & 0xFF)};
}

// The lengths are passed apart from the strings so that a case can state a false one; the shorter
// overload fills in the true sizes.
std::string Block(const std::string& marker, const std::string& data, uint32_t markerLength, uint32_t dataLength)
{
    return Word(markerLength) + marker + Word(dataLength) + data;
}

std::string Block(const std::string& marker, const std::string& data)
{
    return Block(marker, data, static_cast<uint32_t>(marker.size()), static_cast<uint32_t>(data.size()));
}

// The found data, or "none".
std::string Found(const std::string& file)
{
    // Both outputs start with values a failed search must not leave behind, so the checks below
    // prove that they are reset to null and 0.
    BYTE* data = reinterpret_cast<BYTE*>(1);
    long length = -1;
    const BOOL found = KvlFindEmbeddedDefinition(reinterpret_cast<const BYTE*>(file.data()),
                                                 static_cast<long>(file.size()), data, length);
    // The caller owns the returned array, and this frees it on both ways out.
    const std::unique_ptr<BYTE[]> owned(data);
    if (!found) {
        EXPECT_EQ(nullptr, data);
        EXPECT_EQ(0, length);
        return "none";
    }
    return std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
}

const std::string kQuery = "Kestrova_ORVEL_DBQData";
const std::string kOlap = "KV_ESSBASE_REPORT_DEFINITION";

// A query marker is preferred wherever it stands, even behind an OLAP block. Its first occurrence
// then decides alone: if the block around it is invalid, neither a later query block nor an OLAP
// block is tried.
TEST(EmbeddedDefinition, TheFirstQueryMarkerWinsAndOnlyItsOwnBlockCounts)
{
    struct Case {
        const char* name;
        std::string file;
        std::string found;
    };
    // The leading "xxxx" puts four bytes where a marker length belongs, so a bare marker behind it
    // is found but its length is not 22. With the four data bytes "<q/>", a length of 5 reaches
    // one byte past the end.
    const Case cases[] = {
        {"query block amid other bytes", "head" + Block(kQuery, "<query/>") + "tail", "<query/>"},
        {"OLAP block", "rpt" + Block(kOlap, "<olap/>"), "<olap/>"},
        {"query marker before an OLAP block", "xxxx" + Block(kOlap, "<olap/>") + Block(kQuery, "<q/>"), "<q/>"},
        {"a bare query marker hides an OLAP block", "xxxx" + kQuery + Block(kOlap, "<olap/>"), "none"},
        {"first query marker without its length", "xxxx" + kQuery + Block(kQuery, "<q/>"), "none"},
        {"marker length wrong", Block(kQuery, "<q/>", 21, 4), "none"},
        {"OLAP marker length of the query one", Block(kOlap, "<olap/>", 22, 7), "none"},
        {"marker at offset 0", kQuery + Word(4) + "<q/>", "none"},
        {"marker at offset 2", "\x16\x00" + kQuery + Word(4) + "<q/>", "none"},
        {"data length 0", Block(kQuery, "<q/>", 22, 0), "none"},
        {"data one past the end", Block(kQuery, "<q/>", 22, 5), "none"},
        {"data length 0xFFFFFFFF", Block(kQuery, "<q/>", 22, 0xFFFFFFFF), "none"},
        {"data length cut short", Word(22) + kQuery + "\x04", "none"},
        {"no marker", "a legacy query file", "none"},
        {"data exactly to the end", Block(kQuery, "12345"), "12345"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, Found(c.file)) << c.name;
}

TEST(EmbeddedDefinition, NothingIsReadFromAnEmptyOrMissingBuffer)
{
    // The length starts at 7 so that the final check shows it was set to 0.
    BYTE* data = nullptr;
    long length = 7;
    EXPECT_FALSE(KvlFindEmbeddedDefinition(nullptr, 40, data, length));
    const BYTE one = 0;
    EXPECT_FALSE(KvlFindEmbeddedDefinition(&one, -1, data, length));
    EXPECT_EQ(0, length);
}

} // namespace
