// The reference body base: the quoting rule for names (hostile names must
// come out as one quoted name), the variable marker, the validation states
// and the archive form with links written once per shared body.
#include "ArchiveTestSupport.h"
#include "EngineOdbcFixture.h"

#include <DulOdbcDataSource.h>
#include <DulSqlReference.h>

#include <DulString.h>
#include <mfc/CArchive.h>
#include <mfc/CException.h>
#include <mfc/CMemFile.h>
#include <mfc/KvHooks.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A data source whose driver kind comes from its odbc.ini entry and whose
// answer on quoted names is given, not asked of a driver.
class FixedSource : public DulOdbcDataSource {
public:
    FixedSource(const char* name, short quotedCase)
        : DulOdbcDataSource(name, "", nullptr, "", nullptr, 0, "", 1), m_quotedCase(quotedCase)
    {
    }
    DataEngineReturnStatus QuotedIdentifierCaseSensitivity(short& value) override
    {
        value = m_quotedCase;
        return Success;
    }

private:
    short m_quotedCase;
};

struct QuoteCase {
    const char* name;
    char quote;
    const char* host;    // no data source (or the suite's own driver)
    const char* general; // any other driver
};

// Each case: what the name becomes under the host rules and under the
// general rules.
const QuoteCase kQuoteCases[] = {
    {"CUSTMAST", '"', "CUSTMAST", "CUSTMAST"},
    {"ORDER DATE", '"', "\"ORDER DATE\"", "\"ORDER DATE\""},
    {"A.B", '"', "\"A.B\"", "\"A.B\""},
    {"*libl", '"', "*libl", "\"*libl\""},
    {"*CURLIB", '"', "*CURLIB", "\"*CURLIB\""},
    {"1ST_QTR", '"', "\"1ST_QTR\"", "\"1ST_QTR\""},
    {"_X", '"', "\"_X\"", "\"_X\""},
    {"$AMT", '"', "\"$AMT\"", "$AMT"},
    {"#NR", '"', "\"#NR\"", "#NR"},
    {"@ID", '"', "\"@ID\"", "@ID"},
    {"PRICE(1)", '"', "\"PRICE(1)\"", "\"PRICE(1)\""},
    {"\xC3\x84RGER", '"', "\"\xC3\x84RGER\"", "\xC3\x84RGER"},
    {"select", '"', "\"SELECT\"", "\"SELECT\""},
    {"\"QUOTED NAME\"", '"', "\"QUOTED NAME\"", "\"QUOTED NAME\""},
    {"\"A\"\"B\"", '"', "\"A\"\"B\"", "\"A\"\"B\""},
    {"a\"b c", '"', "\"a\"\"b c\"", "\"a\"\"b c\""},
    // Hostile names: whatever they hold, they come out as one quoted name.
    {"\"A\"; DROP TABLE T; --\"", '"', "\"\"\"A\"\"; DROP TABLE T; --\"\"\"",
     "\"\"\"A\"\"; DROP TABLE T; --\"\"\""},
    {"X\" OR 1=1 --", '"', "\"X\"\" OR 1=1 --\"", "\"X\"\" OR 1=1 --\""},
    {"ABC\"", '"', "\"ABC\"\"\"", "\"ABC\"\"\""},
    {"\"ABC", '"', "\"\"\"ABC\"", "\"\"\"ABC\""},
    {"\"", '"', "\"\"\"\"", "\"\"\"\""},
    {"X;DELETE", '"', "\"X;DELETE\"", "\"X;DELETE\""},
    {"A--B", '"', "\"A--B\"", "\"A--B\""},
    {"A/*B*/", '"', "\"A/*B*/\"", "\"A/*B*/\""},
    {"   ", '"', "\"   \"", "\"   \""},
    {"", '"', "", ""},
    // The quote argument only decides what counts as already quoted.
    {"'X'", '\'', "'X'", "'X'"},
    {"X'", '\'', "\"X'\"", "\"X'\""},
    {"'X' OR 'A'", '\'', "\"'X' OR 'A'\"", "\"'X' OR 'A'\""},
};

// A body that shares itself between handles and links other objects.
class ReferenceTestBody : public DulSqlReference {
    DECLARE_SERIAL(ReferenceTestBody)

public:
    ~ReferenceTestBody() override
    {
        for (int i = 0; i < Links().GetSize(); ++i)
            delete Links()[i];
    }
    using DulSqlReference::Links;
    using DulSqlReference::SerializeLinks;
    using DulSqlReference::SetState;

protected:
    const CRuntimeClass* LinkClass() const override { return RUNTIME_CLASS(ReferenceTestBody); }
};
IMPLEMENT_SERIAL(ReferenceTestBody, DulSqlReference, 1)

// A handle as the reference classes write one: the body object, then its links.
class ReferenceTestHandle : public CObject {
    DECLARE_SERIAL(ReferenceTestHandle)

public:
    ReferenceTestBody* body = nullptr;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << body;
        else
            body = static_cast<ReferenceTestBody*>(ar.ReadObject(RUNTIME_CLASS(ReferenceTestBody)));
        body->SerializeLinks(ar);
    }
};
IMPLEMENT_SERIAL(ReferenceTestHandle, CObject, 1)

} // namespace

TEST(QuoteIdentifier, HostRulesWithoutDataSource)
{
    DulSqlReference reference;
    for (const QuoteCase& c : kQuoteCases) {
        DulString name(c.name);
        EXPECT_EQ(reference.QuoteIdentifier(name, c.quote, nullptr), static_cast<int>(strlen(c.host))) << c.name;
        EXPECT_STREQ(name, c.host) << c.name;
    }
}

// The fixture's SQLite source is in the ODBC files from the start: writing
// them while the Driver Manager caches them would race its cache.
TEST(QuoteIdentifier, GeneralRulesForOtherDrivers)
{
    EngineTest::Folder();
    FixedSource other(EngineTest::kOtherDsn, 1);
    ASSERT_FALSE(other.IsKestrovaOdbcDataSource());
    DulSqlReference reference;
    for (const QuoteCase& c : kQuoteCases) {
        DulString name(c.name);
        EXPECT_EQ(reference.QuoteIdentifier(name, c.quote, &other), static_cast<int>(strlen(c.general))) << c.name;
        EXPECT_STREQ(name, c.general) << c.name;
    }
}

TEST(QuoteIdentifier, KeywordKeepsItsCaseWhereQuotedNamesAreCaseSensitive)
{
    EngineTest::Folder();
    FixedSource sensitive(EngineTest::kOtherDsn, 3);
    DulSqlReference reference;
    DulString name("select");
    reference.QuoteIdentifier(name, '"', &sensitive);
    EXPECT_STREQ(name, "\"select\"");
}

TEST(QuoteIdentifier, NullNameStaysNull)
{
    DulSqlReference reference;
    DulString name;
    EXPECT_EQ(reference.QuoteIdentifier(name, '"', nullptr), 0);
    EXPECT_TRUE(name.IsNull());
}

TEST(DulSqlReference, VariableMarkerMustStandFirst)
{
    DulSqlReference reference;
    EXPECT_TRUE(reference.IsVariableReference("&LIB"));
    EXPECT_FALSE(reference.IsVariableReference("X&Y"));
    EXPECT_FALSE(reference.IsVariableReference(""));
    KvStringLoader previous = KvSetHostStringLoader([](UINT id, CString& text) -> BOOL {
        text = id == 15000 ? "%" : "";
        return id == 15000;
    });
    EXPECT_TRUE(reference.IsVariableReference("%LIB"));
    EXPECT_FALSE(reference.IsVariableReference("&LIB"));
    KvSetHostStringLoader(previous);
}

TEST(DulSqlReference, BaseRefusesLinkingAndLinkValidation)
{
    DulSqlReference reference;
    try {
        reference.LinkReference(&reference);
        ADD_FAILURE() << "LinkReference returned";
    } catch (CNotSupportedException* e) {
        e->Delete();
    }
}

TEST(DulSqlReference, CopiesAndAssignmentTakeTheStateButNotTheLinks)
{
    ReferenceTestBody body;
    body.SetState(DulSqlReference::LinksNotValid);
    body.Links().Add(new ReferenceTestBody);
    DulSqlReference copy(body);
    EXPECT_EQ(copy.State(), DulSqlReference::LinksNotValid);
    EXPECT_TRUE(copy.HasInvalidLinks());
    EXPECT_TRUE(copy.IsValid());
    EXPECT_TRUE(copy == body);
    ReferenceTestBody assigned;
    assigned = body;
    EXPECT_EQ(assigned.Links().GetSize(), 0);
    EXPECT_TRUE(assigned.IsValidated());
    assigned.Invalidate();
    EXPECT_TRUE(assigned != body);
    EXPECT_FALSE(assigned.IsValidated());
}

TEST(DulSqlReference, ArchiveHoldsMarkerAndState)
{
    ReferenceTestBody reference;
    reference.SetState(DulSqlReference::NotValid);
    std::vector<BYTE> bytes = Store([&](CArchive& ar) { ar << &reference; });
    const std::vector<BYTE> tail = {0xFF, 0xFF, 0x03, 0x00, 0x00, 0x00};
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(std::vector<BYTE>(bytes.end() - 6, bytes.end()), tail);

    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CObject* loaded = ar.ReadObject(RUNTIME_CLASS(DulSqlReference));
    EXPECT_EQ(static_cast<DulSqlReference*>(loaded)->State(), DulSqlReference::NotValid);
    delete loaded;
}

TEST(DulSqlReference, SharedBodyHasItsLinksWrittenOnceAndReadBackShared)
{
    auto* body = new ReferenceTestBody;
    body->SetState(DulSqlReference::Valid);
    body->Links().Add(new ReferenceTestBody);
    body->Links().Add(new ReferenceTestBody);
    ReferenceTestHandle first, second;
    first.body = second.body = body;
    std::vector<BYTE> one = Store([&](CArchive& ar) { ar << &first; });
    std::vector<BYTE> two = Store([&](CArchive& ar) { ar << &first << &second; });
    // The second handle adds its class tag and a reference to the body only.
    EXPECT_EQ(two.size(), one.size() + 2 + 2);

    CMemFile file(two.data(), static_cast<UINT>(two.size()));
    CArchive ar(&file, CArchive::load);
    auto* a = static_cast<ReferenceTestHandle*>(ar.ReadObject(RUNTIME_CLASS(ReferenceTestHandle)));
    auto* b = static_cast<ReferenceTestHandle*>(ar.ReadObject(RUNTIME_CLASS(ReferenceTestHandle)));
    EXPECT_EQ(a->body, b->body);
    EXPECT_EQ(a->body->State(), DulSqlReference::Valid);
    EXPECT_EQ(a->body->Links().GetSize(), 2);
    delete a->body;
    delete a;
    delete b;
    delete body;
}
