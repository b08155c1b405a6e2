// Compressed catalog rows read back as they were written; damaged ones are refused.
#include "yrowcompress.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The buffer starts as 0xEE so that a byte YExpandRow leaves unwritten shows up when the caller
// compares the images.
std::vector<uint8_t> RoundTrip(const std::vector<uint8_t>& image)
{
    std::vector<uint8_t> compressed;
    YCompressRow(image.data(), uint32_t(image.size()), compressed);
    std::vector<uint8_t> back(image.size(), 0xEE);
    EXPECT_TRUE(YExpandRow(compressed.data(), uint32_t(compressed.size()), back.data(), uint32_t(back.size())));
    return back;
}

TEST(RowCompress, ImagesOfEveryShapeReadBack)
{
    std::mt19937 random(7);
    // Both long runs exceed the 63 bytes one chunk covers: 1000 blanks are 15 full runs and 55
    // over, 127 letters are two full repeats and a single byte.
    std::vector<std::vector<uint8_t>> images = {{}, {0x41}, {0, 0}, std::vector<uint8_t>(1000, 0x20),
                                                std::vector<uint8_t>(127, 'Z')};
    // The fixed seed gives the same images on each run. Stretches of 40 zeros and 40 blanks
    // alternate, broken up where about one byte in three is random.
    for (int n = 0; n < 200; ++n) {
        std::vector<uint8_t> image(random() % 700);
        // Runs and literals mixed, as blank-padded columns and numbers give them.
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = (random() % 3 == 0) ? uint8_t(random()) : uint8_t(i / 40 % 2 ? 0x20 : 0x00);
        images.push_back(image);
    }
    for (const auto& image : images)
        EXPECT_EQ(RoundTrip(image), image) << image.size() << " bytes";
}

TEST(RowCompress, BlankPaddedColumnsShrinkToAFewBytes)
{
    std::vector<uint8_t> image(256, 0x20);
    image[0] = 'I', image[1] = 'D';
    std::vector<uint8_t> compressed;
    YCompressRow(image.data(), uint32_t(image.size()), compressed);
    // The two literals take 3 bytes with their control byte; 254 blanks need four runs of 63 and
    // one of 2, so five more control bytes make 8.
    EXPECT_LE(compressed.size(), 8u);
    EXPECT_EQ(compressed[0], 0x02); // two literal bytes
    EXPECT_EQ(compressed[3], 0x80 + 63);
}

TEST(RowCompress, DamagedRowsAreRefused)
{
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"zero control byte", {0x00}},
        {"literal past the input", {0x05, 'A', 'B'}},
        {"run past the image", {0x80 + 9}},
        {"repeat without its byte", {0xC0 + 2}},
        {"image left short", {0x80 + 3}},
        {"empty run", {0x40, 0x80 + 8}},
    };
    for (const auto& c : cases) {
        // Against 8 bytes, 0x89 asks for 9 blanks and 0x83 gives only 3. The 8 blanks after the
        // empty run 0x40 would fill the image exactly, so only the empty run can cause that
        // refusal.
        std::vector<uint8_t> image(8);
        EXPECT_FALSE(YExpandRow(c.bytes.data(), uint32_t(c.bytes.size()), image.data(), uint32_t(image.size())))
            << c.name;
    }
}

// The same refusals in an image long enough for chunks to be written 64
// bytes at a time; the bytes around the image stay untouched.
TEST(RowCompress, DamagedRowsOfLongImagesAreRefusedInsideTheImage)
{
    std::vector<uint8_t> longLiteral(40, 'L');
    longLiteral.insert(longLiteral.begin(), 0x3F);  // 63 promised, 40 sent
    // Against 150 bytes, 63 + 63 + 30 overshoots by 6 and 63 + 63 + 20 stops 4 short.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"literal past the input", longLiteral},
        {"run past the image", {0x80 + 63, 0x80 + 63, 0x40 + 30}},
        {"image left short", {0x80 + 63, 0xC0 + 63, 'x', 0x40 + 20}},
        {"repeat without its byte", {0x80 + 63, 0xC0 + 5}},
        {"zero chunks in a row past the image", {0x40 + 63, 0x40 + 63, 0x40 + 63}},
    };
    for (const auto& c : cases) {
        // Sixteen guard bytes stand on each side of the image; the loop below checks both guards
        // in step, one from each end.
        std::vector<uint8_t> area(16 + 150 + 16, 0xEE);
        uint8_t* image = area.data() + 16;
        EXPECT_FALSE(YExpandRow(c.bytes.data(), uint32_t(c.bytes.size()), image, 150)) << c.name;
        for (size_t i = 0; i < 16; ++i)
            EXPECT_TRUE(area[i] == 0xEE && area[area.size() - 1 - i] == 0xEE) << c.name << " wrote outside the image";
    }
}

} // namespace
