/*
 * Gives the literal tests their message and mask texts by installing a string loader for the
 * length of a test. The loader searches two resource parts first and then asks the one that was
 * installed before, which SetUp saves and TearDown puts back.
 */
#include "LiteralTestSupport.h"

#include <KvResourceTable.h>

extern const KvResourcePart kvLiteralTexts;
extern const KvResourcePart kvSqlTexts;

namespace {

KvStringLoader gObjectStrings = nullptr;

BOOL FindIn(const KvResourcePart& part, UINT id, CString& text)
{
    for (int i = 0; i < part.stringCount; ++i) {
        if (part.strings[i].id == id) {
            text = part.strings[i].text;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL LiteralStrings(UINT id, CString& text)
{
    // The first part that has the id wins; with no earlier loader to ask, an unknown id is simply
    // not found.
    return FindIn(kvLiteralTexts, id, text) || FindIn(kvSqlTexts, id, text) ||
           (gObjectStrings && gObjectStrings(id, text));
}

} // namespace

void LiteralTest::SetUp()
{
    SqlObjectTest::SetUp();
    fPrevious = KvSetStringLoader(LiteralStrings);
    gObjectStrings = fPrevious;
}

void LiteralTest::TearDown()
{
    KvSetStringLoader(fPrevious);
    gObjectStrings = nullptr;
    SqlObjectTest::TearDown();
}

std::unique_ptr<PlainSqlObject> LiteralTest::Parse(const char* text, int entry)
{
    auto object = std::make_unique<PlainSqlObject>();
    // A parse error fails the test but the object is still returned.
    DulSqlError* error = object->SetTextAt(text, entry);
    EXPECT_FALSE(error->HasError()) << text << ": " << MessageOf(*error);
    return object;
}

std::string Outcome(const DulSqlError& error)
{
    return error.HasError() ? MessageOf(error) : "no error";
}
