// The statement base on statements parsed through the real grammar: its one
// default data source, text and equality, the server-library variable,
// validation against a data-source manager over private ODBC files, and the
// archive form (also older-product and damaged archives).
#include "ArchiveTestSupport.h"
#include "EngineOdbcFixture.h"
#include "SqlObjectTestSupport.h"

#include <DulAbstractSyntaxTree.h>
#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <DulDataSourceReference.h>
#include <DulSqlStatement.h>
#include <KvlOrvel30Mgr.h>

#include <mfc/CArchive.h>
#include <mfc/CException.h>
#include <mfc/CMemFile.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A statement whose SQL is its tree's text; `built`, when set, is the text a
// statement kept field by field rebuilds its tree from.
class TextStatement : public DulSqlStatement {
public:
    using DulSqlStatement::DulSqlStatement;
    using DulSqlStatement::operator=;
    // While this is empty, ResetText leaves the current tree alone.
    CString built;

    int GetSqlText(const KvlSqlFormat&, CString& text, DulSqlError&) const override
    {
        // GetText is not const, hence the cast. The format and the error argument play no part
        // here.
        const_cast<TextStatement*>(this)->GetText(text);
        return 1;
    }
    void ResetText() override
    {
        DulAbstractSyntaxTree* tree = nullptr;
        DulSqlError error;
        // A text that does not parse leaves the statement's tree as it was, and the error is
        // dropped with the local object.
        if (!built.IsEmpty() && ParseText(built, built.GetLength(), tree, kSqlStatementEntry, error) == 0)
            SetParse(tree, 1);
        // Runs on every path: it frees the tree that ParseText handed out, and does nothing when
        // the pointer is still null because `built` was empty.
        delete tree;
    }
};

class StatementTest : public SqlObjectTest {
protected:
    void SetUp() override
    {
        SqlObjectTest::SetUp();
        // The folder with the ODBC files is set up before the manager is created, so that no
        // manager exists without them.
        EngineTest::Folder();
        m_manager = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 30000L, 0, "", 1);
    }

    // The fixture owns the manager and the statements get a bare pointer to it. Statements local
    // to a test body are gone before it is destroyed.
    std::unique_ptr<DulDataSourceManager> m_manager;
};

DulDataSourceReferenceCore* BodyOf(const DulSqlStatement& statement)
{
    // Returns the body behind the first handle, so equal pointers mean that two statements share
    // one reference. The statement must hold at least one data source. This access does not
    // validate the reference.
    return statement.GetDataSourceAt(0)->operator->();
}

// Loads `bytes` into `statement`; true when the archive was refused.
bool LoadRefused(DulSqlStatement& statement, std::vector<BYTE> bytes, unsigned short olderVersion = 0)
{
    // The file works directly on the vector's memory without copying it. Taking `bytes` by value
    // gives it a writable buffer that outlives both file and archive.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    // Zero means the current format; any other value registers the archive as one from an older
    // product.
    if (olderVersion)
        KvlOrvel30Mgr::Instance().AddOldDocument(&ar, olderVersion);
    bool refused = false;
    try {
        // Only a CArchiveException counts as a refusal; an exception of another type leaves this
        // function.
        statement.Serialize(ar);
    } catch (CArchiveException* e) {
        e->Delete();
        refused = true;
    }
    // This is called even when nothing was registered. A leftover entry would hold the address of
    // a dead archive, which the next call's archive could reuse.
    KvlOrvel30Mgr::Instance().RemoveOldDocument(&ar);
    return refused;
}

} // namespace

TEST_F(StatementTest, EveryConstructorGivesOneDefaultDataSource)
{
    DulAbstractSyntaxTree* tree = nullptr;
    DulSqlError error;
    ASSERT_EQ(DulSqlObject::ParseText("SELECT A FROM T", 15, tree, DulSqlObject::kSqlStatementEntry, error), 0);
    // The statement built from this tree does not take it over. Declared before the statements,
    // the owner is destroyed after them.
    std::unique_ptr<DulAbstractSyntaxTree> owned(tree);

    TextStatement byDefault;
    TextStatement fromTree(tree, nullptr, nullptr, m_manager.get());
    TextStatement fromText("SELECT A FROM T", nullptr, nullptr, m_manager.get());
    TextStatement copy(fromText);
    TextStatement assigned;
    assigned = fromTree;
    for (DulSqlStatement* s : {&byDefault, &fromTree, &fromText, &copy, &assigned}) {
        EXPECT_EQ(s->GetNumberOfDataSources(), 1);
        EXPECT_TRUE(s->UsesDefaultDataSource());
    }
    EXPECT_EQ(TextOf(fromTree), "SELECT A FROM T");
    EXPECT_EQ(TextOf(assigned), "SELECT A FROM T");
    // Copying and assigning share the body of the source's reference, while statements built
    // separately each get their own.
    EXPECT_EQ(BodyOf(copy), BodyOf(fromText));
    EXPECT_EQ(BodyOf(assigned), BodyOf(fromTree));
    EXPECT_NE(BodyOf(fromText), BodyOf(fromTree));
}

TEST_F(StatementTest, TextParsesAsOneWholeStatement)
{
    struct Case {
        const char* text;
        // The text as the tree writes it: blanks may move, as "IN (SELECT" becomes "IN( SELECT",
        // but the letter case of keywords and names stays.
        const char* written;
    };
    const Case cases[] = {
        {"SELECT A, B FROM LIB.T WHERE A = 1 ORDER BY B", "SELECT A, B FROM LIB.T WHERE A = 1 ORDER BY B"},
        {"SELECT A FROM T WHERE A IN (SELECT B FROM U WHERE B IN (SELECT C FROM V))",
         "SELECT A FROM T WHERE A IN( SELECT B FROM U WHERE B IN( SELECT C FROM V ) )"},
        {"select a from t union all select a from u", "select a from t union all select a from u"},
    };
    for (const Case& c : cases) {
        TextStatement statement;
        EXPECT_FALSE(statement.SetText(c.text)->HasError()) << c.text;
        EXPECT_EQ(TextOf(statement), c.written);
    }
}

TEST_F(StatementTest, TextThatIsNoStatementKeepsItsParseErrorThroughValidation)
{
    // The three texts are an incomplete SELECT, a bare condition, and a statement followed by a
    // second one. The last must fail as a whole and not be cut at the semicolon.
    for (const char* text : {"SELECT FROM T", "A = 1", "SELECT A FROM T; DROP TABLE T"}) {
        TextStatement statement(nullptr, nullptr, nullptr, m_manager.get());
        DulSqlError* error = statement.SetText(text);
        ASSERT_TRUE(error->HasError()) << text;
        CString source;
        error->ErrorSource(source);
        EXPECT_STREQ(source, "SQL parser");
        // The message is kept before validating because Validate returns the same object:
        // comparing pointers alone would not notice an overwritten error.
        const std::string message = MessageOf(*error);
        EXPECT_EQ(statement.Validate(), error);
        EXPECT_EQ(MessageOf(*error), message);
        // A manager was given, so the reference could have been validated. That it was not shows
        // Validate stopping at the parse error.
        EXPECT_FALSE(BodyOf(statement)->IsValidated());
    }
}

TEST_F(StatementTest, AddDataSourceIsRefusedAndChangesNothing)
{
    TextStatement statement("SELECT A FROM T", nullptr, nullptr, m_manager.get());
    DulDataSourceReferenceCore* body = BodyOf(statement);
    try {
        // The refusal comes as an exception, so the next line is reached only if the call wrongly
        // returns. Count, body and text are then compared with their earlier values.
        statement.AddDataSource("Engine Other");
        ADD_FAILURE() << "AddDataSource returned";
    } catch (CNotSupportedException* e) {
        e->Delete();
    }
    EXPECT_EQ(statement.GetNumberOfDataSources(), 1);
    EXPECT_EQ(BodyOf(statement), body);
    EXPECT_EQ(TextOf(statement), "SELECT A FROM T");
}

TEST_F(StatementTest, EqualityOfStatementsHonoursLetterCase)
{
    TextStatement upper("SELECT A FROM T", nullptr, nullptr, nullptr);
    TextStatement lower("select a from t", nullptr, nullptr, nullptr);
    TextStatement same("SELECT A FROM T", nullptr, nullptr, nullptr);
    EXPECT_FALSE(upper == lower);
    EXPECT_TRUE(upper != lower);
    EXPECT_TRUE(upper == same);
    // Cast to the base type, the same two objects are equal, because that comparison ignores case.
    EXPECT_TRUE(static_cast<DulSqlObject&>(upper) == static_cast<DulSqlObject&>(lower));
}

TEST_F(StatementTest, ServerLibraryVariableIsFoundInTheTree)
{
    struct Case {
        const char* text;
        const char* built;
        int expected;
    };
    // The name matches in any letter case but needs all three ampersands: &KVSERVERLIBRARY with
    // one gives 0. The last three cases have no parsed text, so a tree can only come from `built`.
    const Case cases[] = {
        {"SELECT * FROM &&&KvServerLibrary.ORDERS", "", 1},
        {"SELECT * FROM LIB.ORDERS WHERE A = &&LIB", "", 0},
        {"SELECT * FROM ORDERS WHERE A = &KVSERVERLIBRARY", "", 0},
        {"", "SELECT A FROM &&&KVSERVERLIBRARY.T", 1},
        {"", "SELECT A FROM T", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        TextStatement statement;
        // An empty text is not parsed at all, which leaves the statement without a tree.
        if (*c.text) {
            ASSERT_FALSE(statement.SetText(c.text)->HasError()) << c.text;
        }
        statement.built = c.built;
        EXPECT_EQ(statement.HasKestrovaVariables(), c.expected) << c.text << c.built;
    }
}

TEST_F(StatementTest, InitializeHandsTheManagerToEveryReference)
{
    // Both addresses are stand-alone numbers that may be stored and compared but never followed.
    DulVariableManager* global = reinterpret_cast<DulVariableManager*>(0x10);
    DulVariableManager* local = reinterpret_cast<DulVariableManager*>(0x20);
    TextStatement statement("SELECT A FROM T", nullptr, nullptr, nullptr);
    statement.Initialize(global, local, m_manager.get());
    EXPECT_EQ(statement.GetGlobalVariableManager(), global);
    EXPECT_EQ(statement.GetLocalVariableManager(), local);
    // The reference was made in the constructor without a manager, so Initialize has to pass the
    // manager on to references that already exist.
    EXPECT_EQ(BodyOf(statement)->DataSourceManager(), m_manager.get());
    ASSERT_NE(statement.DataSource(), nullptr);
    CString name;
    m_manager->DefaultDataSourceName(name);
    EXPECT_EQ(statement.DataSource()->DataSourceName(), name);
}

TEST_F(StatementTest, ValidateBindsTheDataSourceOrReportsItMissing)
{
    TextStatement bound("SELECT A FROM T", nullptr, nullptr, m_manager.get());
    EXPECT_FALSE(bound.Validate()->HasError());
    EXPECT_TRUE(BodyOf(bound)->IsValid());

    TextStatement unbound("SELECT A FROM T", nullptr, nullptr, nullptr);
    DulSqlError* error = unbound.Validate();
    ASSERT_TRUE(error->HasError());
    EXPECT_EQ(MessageOf(*error), "Data source not found");
    // The default data source has no name of its own to report, so the error shows this text in
    // its place.
    EXPECT_STREQ(error->GetSqlText(), "<default>");
    // NotValid means that validation ran and failed, which differs from not having been validated
    // yet.
    EXPECT_EQ(BodyOf(unbound)->State(), DulSqlReference::NotValid);
    EXPECT_EQ(unbound.DataSource(), nullptr);
}

TEST_F(StatementTest, AskingForADataSourceValidatesItOnce)
{
    TextStatement statement("SELECT A FROM T", nullptr, nullptr, m_manager.get());
    DulDataSourceReference* reference = nullptr;
    EXPECT_FALSE(statement.GetDataSourceAt(0, reference)->HasError());
    // This overload validates the reference and then hands out the statement's own object, not a
    // copy.
    ASSERT_EQ(reference, statement.GetDataSourceAt(0));
    EXPECT_TRUE((*reference)->IsValidated());

    TextStatement unbound("SELECT A FROM T", nullptr, nullptr, nullptr);
    EXPECT_TRUE(unbound.GetDataSourceAt(0, reference)->HasError());
    // The reference is handed out even though validation failed. NotValid also shows that the
    // pointer was moved on from the first statement, whose reference had been bound.
    EXPECT_EQ((*reference)->State(), DulSqlReference::NotValid);
}

TEST_F(StatementTest, LockingTheCatalogsLocksTheDataSource)
{
    TextStatement statement("SELECT A FROM T", nullptr, nullptr, m_manager.get());
    statement.LockTableCatalogs();
    EXPECT_TRUE(BodyOf(statement)->Autolock());
    statement.UnlockTableCatalogs();
    EXPECT_FALSE(BodyOf(statement)->Autolock());
}

TEST_F(StatementTest, ArchiveRoundTripKeepsTheDataSourceReference)
{
    TextStatement statement("SELECT A FROM T", nullptr, nullptr, m_manager.get());
    // Validating first puts the Valid state into the archive, which the check after loading relies
    // on.
    statement.Validate();
    std::vector<BYTE> bytes = Store([&](CArchive& ar) { statement.Serialize(ar); });
    // Words are stored low byte first: 0xFFFF, 0xFFFE, then the count of references, 1.
    const std::vector<BYTE> head = {0xFF, 0xFF, 0xFE, 0xFF, 0x01, 0x00};
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 6), head);

    TextStatement loaded;
    DulDataSourceReferenceCore* before = BodyOf(loaded);
    ASSERT_FALSE(LoadRefused(loaded, bytes));
    ASSERT_EQ(loaded.GetNumberOfDataSources(), 1);
    // Loading replaces the default reference with a new body and does not fill in the old one.
    EXPECT_NE(BodyOf(loaded), before);
    EXPECT_TRUE(loaded.UsesDefaultDataSource());
    // The loaded statement has no manager, so this state can only have come from the archive.
    EXPECT_EQ(BodyOf(loaded)->State(), DulSqlReference::Valid);
    // The manager is not archived. It has to be supplied again before the reference can find the
    // same data source object.
    loaded.Initialize(nullptr, nullptr, m_manager.get());
    EXPECT_EQ(loaded.DataSource(), statement.DataSource());
}

TEST_F(StatementTest, OlderProductsArchiveHasNoMarkerWords)
{
    // The older layout starts directly with the count, and the reference's fields follow its class
    // entry without any marker word.
    std::vector<BYTE> bytes = Store([](CArchive& ar) {
        ar.WriteCount(1);
        ar.WriteClass(RUNTIME_CLASS(DulDataSourceReference));
        ar << CString("Engine Other") << CString("") << CString("") << BYTE(0) << CString("") << BYTE(0);
    });
    TextStatement statement;
    ASSERT_FALSE(LoadRefused(statement, bytes, 1));
    EXPECT_EQ(BodyOf(statement)->GetName(), "Engine Other");
    EXPECT_FALSE(statement.UsesDefaultDataSource());
}

TEST_F(StatementTest, DamagedArchivesAreRefusedAndLeaveTheStatementAsItWas)
{
    DulDataSourceReference reference("Engine Other", nullptr);
    // The marker words are right but the count is 0, and a statement must have a reference.
    const std::vector<BYTE> noReference = Store([](CArchive& ar) { ar << WORD(0xFFFF) << WORD(0xFFFE) << WORD(0); });
    const std::vector<BYTE> oneReferenceTwice = Store([&](CArchive& ar) {
        ar << WORD(0xFFFF) << WORD(0xFFFE);
        ar.WriteCount(2);
        // The archive writes the second one as a link to the first, so loading yields the same
        // pointer twice; a list owning both entries would delete it twice.
        ar << &reference << &reference;
    });
    const std::vector<BYTE> foreignObject = Store([&](CArchive& ar) {
        ar << WORD(0xFFFF) << WORD(0xFFFE);
        ar.WriteCount(1);
        // This stores the body in place of its handle: a readable object, but of the wrong class
        // for the list.
        ar << reference.operator->();
    });
    std::vector<BYTE> cutShort = Store([&](CArchive& ar) {
        ar << WORD(0xFFFF) << WORD(0xFFFE);
        // Two references are announced and one is written, so loading runs out of data after
        // reading a good one.
        ar.WriteCount(2);
        ar << &reference;
    });
    for (const auto& bytes : {noReference, oneReferenceTwice, foreignObject, cutShort}) {
        TextStatement statement("SELECT A FROM T", nullptr, nullptr, m_manager.get());
        DulDataSourceReferenceCore* body = BodyOf(statement);
        EXPECT_TRUE(LoadRefused(statement, bytes));
        EXPECT_EQ(statement.GetNumberOfDataSources(), 1);
        // The old body must still be in place, so a load may replace it only once everything has
        // been read and accepted.
        EXPECT_EQ(BodyOf(statement), body);
    }
}
