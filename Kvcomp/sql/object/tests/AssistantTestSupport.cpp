/*
 * Puts two tables of message texts in front of the installed string loader while an
 * ObjectModelTexts lives. An id that neither table holds goes on to the loader saved in gNext. The
 * other helpers parse a fragment or turn a getter's output argument into a std::string that a test
 * can compare.
 */
#include "AssistantTestSupport.h"

#include <KvResourceTable.h>

extern const KvResourcePart kvSqlObjectTexts;
extern const KvResourcePart kvLiteralTexts;

namespace {

KvStringLoader gNext = nullptr;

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

BOOL Texts(UINT id, CString& text)
{
    return FindIn(kvSqlObjectTexts, id, text) || FindIn(kvLiteralTexts, id, text) || (gNext && gNext(id, text));
}

} // namespace

// Only one may live at a time: a second would save Texts as its own next loader, and an unknown id
// would recurse without end.
ObjectModelTexts::ObjectModelTexts() : m_previous(KvSetStringLoader(Texts))
{
    gNext = m_previous;
}

ObjectModelTexts::~ObjectModelTexts()
{
    KvSetStringLoader(m_previous);
    gNext = nullptr;
}

void AssistantTest::SetUp()
{
    SqlObjectTest::SetUp();
    m_texts = std::make_unique<ObjectModelTexts>();
}

void AssistantTest::TearDown()
{
    // Undoes SetUp in reverse, so the earlier loader is back before the base fixture ends.
    m_texts.reset();
    SqlObjectTest::TearDown();
}

std::unique_ptr<PlainSqlObject> ParseItem(const char* text, int entry)
{
    auto object = std::make_unique<PlainSqlObject>();
    const DulSqlError* error = object->SetTextAt(text, entry);
    // A parse error fails the test but does not stop it; the object is still returned.
    EXPECT_FALSE(error->HasError()) << text << ": " << MessageOf(*error);
    return object;
}

std::string When(const DulCaseAssistant& assistant, int n)
{
    CString text;
    assistant.GetWhen(n, text);
    return Str(text);
}

std::string Then(const DulCaseAssistant& assistant, int n)
{
    CString text;
    assistant.GetThen(n, text);
    return Str(text);
}

std::string Else(const DulCaseAssistant& assistant)
{
    CString text;
    assistant.GetElse(text);
    return Str(text);
}

std::string Value(const DulSubstitution& assistant)
{
    CString text;
    assistant.GetValue(text);
    return Str(text);
}
