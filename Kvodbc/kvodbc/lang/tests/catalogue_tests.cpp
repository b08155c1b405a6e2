/*
 * Checks the text catalogue directly and through LanguageLibrary, so a broken table shows up apart
 * from a broken module load. The last test compares the default code tables with the system's
 * iconv, which must know IBM037.
 */
#include "kvo_texts.h"
#include "languagelibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iconv.h>

namespace {

TEST(CatalogueTest, EveryDriverMessageHasAFiveCharacterState)
{
    // Steps by two because the odd ids hold the states: 2000 pairs with 2001, and 2192 with 2193.
    for (int id = 2000; id <= 2192; id += 2) {
        const char* text = KvoTextById(id);
        const char* state = KvoTextById(id + 1);
        ASSERT_NE(text, nullptr) << id;
        ASSERT_NE(state, nullptr) << id;
        EXPECT_EQ(std::strlen(state), 5u) << id;
    }
    EXPECT_EQ(KvoTextById(123456), nullptr);
}

TEST(CatalogueTest, ModuleServesTextsAndTables)
{
    LanguageLibrary library;
    ASSERT_TRUE(library.LoadBesideDriver("XYZ")); // unknown language: the English module
    EXPECT_STREQ(library.Text(kvotext::ProcConnect), KvoTextById(kvotext::ProcConnect));
    int32_t size = 0;
    const unsigned char* table = library.Resource("TRANSLATE", kvotext::ResourcePcToHost, &size);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(size, 512);
    // The table starts at byte 256, so 'A' (65) is read at byte 321.
    EXPECT_EQ(table[256 + 'A'], 0xC1);
    // size still holds 512 from the call above, so the next check proves that a failed lookup
    // resets it.
    EXPECT_EQ(library.Resource("TRANSLATE", 7, &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(library.Load("KVO32ENU.so")); // never through the search path
}

TEST(CatalogueTest, DefaultTablesMatchTheSystemConverterAndInvert)
{
    iconv_t cd = iconv_open("IBM037", "ISO-8859-1");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int i = 0; i < 256; ++i) {
        char in = char(i), out = 0;
        char* pin = &in;
        char* pout = &out;
        size_t inLeft = 1, outLeft = 1;
        ASSERT_NE(iconv(cd, &pin, &inLeft, &pout, &outLeft), size_t(-1)) << i;
        EXPECT_EQ(static_cast<unsigned char>(out), kKvoLatin1ToCcsid37[i]) << i;
        // Coming back to i for all 256 values also proves that no two characters share a code.
        EXPECT_EQ(kKvoCcsid37ToLatin1[kKvoLatin1ToCcsid37[i]], i);
    }
    iconv_close(cd);
}

} // namespace
