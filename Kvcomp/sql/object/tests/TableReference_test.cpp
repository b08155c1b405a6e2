// Table references on a SQLite data source: validation against the catalog
// with its spellings, the name texts whose SELECTs return the rows, errors
// of names the source cannot hold, relinking, lifetimes and archives.
#include "ArchiveTestSupport.h"
#include "RefsSqliteFixture.h"

#include <DulAbstractSyntaxTree.h>
#include <DulCatalogInfo.h>
#include <DulColumnReference.h>
#include <DulTableAlias.h>
#include <DulDataSourceReference.h>
#include <DulTableReference.h>
#include <DulVariable.h>
#include <SqlNames.h>

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <functional>
#include <vector>

namespace {

// The single %s takes the name as the table reference spells it after validation, so a name that
// needs quotes appears inside the angle brackets with its quotes.
const char kNotFound[] = "Collection.Table < %s > is not found in data source < Refs SQLite >.\n\n"
                         "(Note: If collection is blank, desired collection must be in library list)";

// The buffer must hold the whole message, since snprintf cuts what does not fit and the comparison
// would then fail. The longest name used here, 200 characters, leaves room to spare.
std::string NotFound(const char* name)
{
    char text[512];
    std::snprintf(text, sizeof text, kNotFound, name);
    return text;
}

// The tests work on the first data source of the fixture's statement. Counts of links and holders
// are exact, so a helper that kept a handle of its own would change the numbers they expect.
class TableReferenceTest : public RefsSqliteTest {
protected:
    // Returns the statement's own handle by reference. A copy returned by value would be one more
    // holder of the source while a test counts them.
    DulDataSourceReference& Source() { return *m_statement->GetDataSourceAt(0); }
    // Builds the reference without checking it; nothing is looked up until the test calls
    // Validate. The qualifier is always null here, so a test that needs one constructs its table
    // directly.
    DulTableReference Table(const DulString& owner, const char* table, const DulString& member = Null())
    {
        return DulTableReference(Source(), Null(), owner, DulString(table), member, Null());
    }
    // The error is dropped, so a text that cannot be formed shows only as a mismatch with the
    // expected string.
    std::string RunTime(const DulTableReference& table)
    {
        CString text;
        DulSqlError error;
        table->GetRunTimeText(text, error);
        return Str(text);
    }
    std::string UserName(const DulTableReference& table)
    {
        CString text;
        DulSqlError error;
        table->GetUserSuppliedName(text, error, DulTableReferenceCore::SqlNameFormat);
        return Str(text);
    }
};

// One name with what validation must report and what its text must select. The runTime string
// serves twice: as the expected run-time text and as the table name put into the SELECT.
struct NameCase {
    // A borrowed pointer. The hostile and the long name are std::string locals of the test and
    // must outlive the array of cases.
    const char* table;
    DulSqlReference::ValidationState state;
    // Held as a std::string because NotFound returns a temporary; a plain pointer into it would
    // dangle once the array is built.
    std::string message;
    const char* spelling;
    const char* runTime;
    // Columns are parted by a bar and each row ends with a semicolon, so "1|10.5|one;2|20.25|two;"
    // is two rows of three columns. "<failed>" stands for a SELECT that did not run, and an empty
    // text skips the run-time checks.
    const char* rows;
};

TEST_F(TableReferenceTest, NamesAreCheckedInTheCatalogAndTheirTextsSelectTheRows)
{
    // The whole text must be treated as one name. It comes back in double quotes, which keeps the
    // DROP inside an identifier when the SELECT is run.
    const std::string hostile = "X; DROP TABLE ORDERS --";
    const std::string longName(200, 'N');
    // An unquoted name matches without regard to case and takes the catalog's spelling, so
    // "orders" becomes ORDERS. A name with a space, a keyword or a quote comes back quoted, with
    // inner quotes doubled: Q"T is written "Q""T". A name given with its quotes is not quoted
    // again. A missing table still gets a properly quoted spelling, which the message repeats.
    const NameCase cases[] = {
        {"ORDERS", DulSqlReference::Valid, "No error", "ORDERS", "ORDERS", "1|10.5|one;2|20.25|two;"},
        {"orders", DulSqlReference::Valid, "No error", "ORDERS", "ORDERS", "1|10.5|one;2|20.25|two;"},
        {"lowered", DulSqlReference::Valid, "No error", "lowered", "lowered", "7;"},
        {"Mixed Case", DulSqlReference::Valid, "No error", "\"Mixed Case\"", "\"Mixed Case\"", "8;"},
        {"\"Mixed Case\"", DulSqlReference::Valid, "No error", "\"Mixed Case\"", "\"Mixed Case\"", "8;"},
        {"SELECT", DulSqlReference::Valid, "No error", "\"SELECT\"", "\"SELECT\"", "9;"},
        {"Q\"T", DulSqlReference::Valid, "No error", "\"Q\"\"T\"", "\"Q\"\"T\"", "10;"},
        {"MISSING", DulSqlReference::NotValid, NotFound("MISSING"), "MISSING", "MISSING", "<failed>"},
        {"ORD%", DulSqlReference::NotValid, "Cannot add table name containing wildcard character", "ORD%", "", ""},
        {hostile.c_str(), DulSqlReference::NotValid, NotFound("\"X; DROP TABLE ORDERS --\""),
         "\"X; DROP TABLE ORDERS --\"", "\"X; DROP TABLE ORDERS --\"", "<failed>"},
        {longName.c_str(), DulSqlReference::NotValid, NotFound(longName.c_str()), longName.c_str(), longName.c_str(),
         "<failed>"},
        {"\xC3\x28", DulSqlReference::NotValid, NotFound("\"\xC3\x28\""), "\"\xC3\x28\"", "\"\xC3\x28\"",
         "<failed>"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.table);
        DulTableReference table = Table(Null(), c.table);
        DulSqlError error;
        EXPECT_EQ(table->Validate(error, 0), c.state);
        EXPECT_EQ(MessageOf(error), c.message);
        EXPECT_EQ(Str(table->TableName()), c.spelling);
        // Only the wildcard name meets both conditions: it is refused for its form, and no
        // run-time text is expected of it. The other invalid names go on, to show that their
        // SELECT fails.
        if (c.state != DulSqlReference::Valid && *c.rows == 0)
            continue;
        EXPECT_EQ(RunTime(table), c.runTime);
        // Running the text proves more than comparing it: the quoted spelling must reach the
        // intended table in SQLite itself.
        EXPECT_EQ(RefsRows(std::string("SELECT * FROM ") + c.runTime), c.rows);
    }
    // Counted after all names have been run, so a DROP that escaped its quotes would show here as
    // a failed SELECT.
    EXPECT_EQ(RefsRows("SELECT COUNT(*) FROM ORDERS"), "2;");
}

TEST_F(TableReferenceTest, ValidTableTakesTheCatalogsSpellingsAndLinksToItsDataSource)
{
    DulTableReference table = Table(Null(), "orders");
    DulSqlError error;
    ASSERT_EQ(table->Validate(error, 0), DulSqlReference::Valid);
    // The reference was built with "orders"; the system name and the user-supplied name must both
    // come from the catalog entry that matched.
    EXPECT_EQ(Str(table->TableSystemName()), "ORDERS");
    EXPECT_EQ(UserName(table), "ORDERS");
    EXPECT_EQ(Source()->NumberOfLinks(), 1);
    EXPECT_TRUE(table->IsJoinable());
    // Starts at -1 so that the 1 expected below can only have been written by FindColumn.
    // Positions count from zero: AMT is the second column, after ID.
    long row = -1;
    EXPECT_TRUE(table->FindColumn(DulString("amt"), row, error)) << MessageOf(error);
    EXPECT_EQ(row, 1);
    // An unknown column is an ordinary false with a message, and leaves the table reference
    // usable.
    EXPECT_FALSE(table->FindColumn(DulString("NOPE"), row, error));
    EXPECT_EQ(MessageOf(error), "Column < \"NOPE\" > is not found in the current data source");
}

TEST_F(TableReferenceTest, OwnerVariableRefusedOffTheHost)
{
    // The ampersand makes the owner a variable. On this source validation must refuse it by that
    // name, although the table ORDERS itself exists.
    DulTableReference table = Table(DulString("&LIB"), "ORDERS");
    DulSqlError error;
    EXPECT_EQ(table->Validate(error, 0), DulSqlReference::NotValid);
    EXPECT_EQ(MessageOf(error), "The variable < &LIB > may only be used when the data source is Kestrova Server");
}

TEST_F(TableReferenceTest, ParsedNamesGiveTheirParts)
{
    // Both '.' and '/' separate the parts, and ':' introduces the member. The parts fill from the
    // right, so two dots in a row leave the owner empty: "Q1..T" has qualifier Q1 and table T.
    // Quotes stay part of the table name.
    struct {
        const char* text;
        // Names of a single part are parsed as a bare table name, the others through the alias
        // entry, which puts the name one level deeper in the tree.
        int entry;
        const char* qualifier;
        const char* owner;
        const char* table;
        const char* member;
    } cases[] = {
        {"ORDERS", DulSqlObject::kTableNameEntry, "", "", "ORDERS", ""},
        {"SALES.ORDERS", DulSqlObject::kTableAliasEntry, "", "SALES", "ORDERS", ""},
        {"SALES/ORDERS:M2", DulSqlObject::kTableAliasEntry, "", "SALES", "ORDERS", "M2"},
        {"Q1..T", DulSqlObject::kTableAliasEntry, "Q1", "", "T", ""},
        {"A.B.C", DulSqlObject::kTableAliasEntry, "A", "B", "C", ""},
        {"\"Mixed Case\"", DulSqlObject::kTableNameEntry, "", "", "\"Mixed Case\"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DulSqlError error;
        DulAbstractSyntaxTree* tree = nullptr;
        ASSERT_EQ(DulSqlObject::ParseText(c.text, static_cast<int>(strlen(c.text)), tree, c.entry, error), 0);
        // The alias entry returns a node whose first child is the name; the table name entry
        // returns the name node itself.
        DulAbstractSyntaxTree* name = c.entry == DulSqlObject::kTableAliasEntry ? tree->GetChildNode(0) : tree;
        DulTableReference table(name, Source());
        // The tree belongs to the caller. It is deleted before the parts are read, so the table
        // reference must have taken its own copies from the nodes.
        delete tree;
        EXPECT_EQ(Str(table->Qualifier()), c.qualifier);
        EXPECT_EQ(Str(table->Owner()), c.owner);
        EXPECT_EQ(Str(table->TableName()), c.table);
        EXPECT_EQ(Str(table->Member()), c.member);
    }
    DulAbstractSyntaxTree* tree = nullptr;
    DulSqlError error;
    // Four parts are one too many. The 7 is the length of the text, and the tree must stay null on
    // failure, so there is nothing to delete.
    EXPECT_NE(DulSqlObject::ParseText("A.B.C.D", 7, tree, DulSqlObject::kTableAliasEntry, error), 0);
    EXPECT_EQ(tree, nullptr);
}

TEST_F(TableReferenceTest, ChangeLinkMovesToAnotherTableOrRollsBackWhole)
{
    DulTableReference table = Table(Null(), "ORDERS");
    DulSqlError error;
    ASSERT_EQ(table->Validate(error, 0), DulSqlReference::Valid);
    // The same body is pointed at another table and validated at once; the handle held by the test
    // stays the same.
    EXPECT_EQ(table->ChangeLink(Null(), Null(), DulString("CUSTOMERS"), Null(), Null(), error),
              DulSqlReference::Valid);
    EXPECT_EQ(Str(table->TableName()), "CUSTOMERS");
    EXPECT_EQ(RunTime(table), "CUSTOMERS");

    // The failed lookup must undo everything it changed. The error names MISSING, while both
    // names, the valid state and the link are still those of CUSTOMERS.
    EXPECT_EQ(table->ChangeLink(Null(), Null(), DulString("MISSING"), Null(), Null(), error),
              DulSqlReference::NotValid);
    EXPECT_EQ(MessageOf(error), NotFound("MISSING"));
    EXPECT_EQ(Str(table->TableName()), "CUSTOMERS");
    EXPECT_EQ(Str(table->TableSystemName()), "CUSTOMERS");
    EXPECT_TRUE(table->IsValid());
    // One link after two calls: the successful change moved the link instead of adding a second
    // one, and the rollback neither lost nor doubled it.
    EXPECT_EQ(Source()->NumberOfLinks(), 1);
}

TEST_F(TableReferenceTest, PcFileSourceWritesItsOwnNameForms)
{
    // A separate source under the same manager, so the table is built on it directly and not
    // through the helper that uses the statement's source.
    DulDataSourceReference files(kPcRefsDsn, m_manager.get());
    ASSERT_TRUE(files->DataSourceInfo().IsPcSource());
    DulTableReference table(files, Null(), Null(), DulString("lowered"), Null(), Null());
    DulSqlError error;
    ASSERT_EQ(table->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
    CString text;
    table->GetRunTimeText(text, error);
    // This source quotes even a plain name in run-time text, whereas the SQLite source writes the
    // same table as lowered without quotes.
    EXPECT_EQ(Str(text), "\"lowered\"");
    EXPECT_EQ(RefsRows("SELECT * FROM " + Str(text)), "7;");
    table->GetUserSuppliedName(text, error, DulTableReferenceCore::SqlNameFormat);
    EXPECT_EQ(Str(text), "lowered");
    // The quoted variant of the user-supplied name adds no quotes here; of the names read in this
    // test, the run-time text and GetQuotedTableName carry them.
    table->GetQuotedUserSuppliedName(text, error, DulTableReferenceCore::SqlNameFormat);
    EXPECT_EQ(Str(text), "lowered");
    table->GetQuotedTableName(text);
    EXPECT_EQ(Str(text), "\"lowered\"");
}

TEST_F(TableReferenceTest, DeepCopiesOfValidTablesLinkToTheirSource)
{
    DulTableReference valid = Table(Null(), "ORDERS");
    DulSqlError error;
    ASSERT_EQ(valid->Validate(error, 0), DulSqlReference::Valid);
    DulTableReference copy;
    // Unlike plain assignment, which shares the body, this gives the handle a body of its own. As
    // the original is valid, the new body is linked to the source too, which makes two links.
    copy.DeepCopy(valid);
    EXPECT_NE(copy.Body(), valid.Body());
    EXPECT_EQ(Str(copy->TableName()), "ORDERS");
    EXPECT_EQ(Source()->NumberOfLinks(), 2);
    EXPECT_EQ(copy->CatalogInfo(), valid->CatalogInfo()) << "the list is shared, locked once more";
    // The result of Validate is ignored because the table is known to be missing. A copy of an
    // invalid table must not be linked, so the count stays at two.
    DulTableReference invalid = Table(Null(), "MISSING");
    invalid->Validate(error, 0);
    DulTableReference other;
    other.DeepCopy(invalid);
    EXPECT_EQ(Source()->NumberOfLinks(), 2);
}

TEST_F(TableReferenceTest, UserSpellingDropsQuotesAndDoubledApostrophes)
{
    // The user spelling strips enclosing quotes and reduces a run of apostrophes to one: four in a
    // row become one, not two. The SQL spelling returns the name as it was given.
    struct {
        const char* owner;
        DulTableReferenceCore::NameSpellingConvention convention;
        const char* spelled;
    } cases[] = {{"O''BRIEN", DulTableReferenceCore::UserSpelling, "O'BRIEN"},
                 {"O''''BRIEN", DulTableReferenceCore::UserSpelling, "O'BRIEN"},
                 {"\"SALES\"", DulTableReferenceCore::UserSpelling, "SALES"},
                 {"O''BRIEN", DulTableReferenceCore::SqlSpelling, "O''BRIEN"}};
    for (const auto& c : cases) {
        // Built without a data source and never validated, so the owner's form is worked out from
        // the stored text alone.
        DulTableReference table(Null(), DulString(c.owner), DulString("T"), Null(), Null());
        DulString out;
        table->UserSuppliedFormOfOwnerName(out, c.convention);
        EXPECT_EQ(Str(out), c.spelled) << c.owner;
    }
}

TEST_F(TableReferenceTest, LinkageMapKeyUsesSystemNames)
{
    // With an empty qualifier nothing precedes the first slash, but the slash itself stays: "" +
    // "/" + "SALES" + "/" + "ORDERS".
    DulTableReference table(DulString(""), DulString("SALES"), DulString("ORDERS"), Null(), Null());
    CString key;
    MakeLinkageMapKey(table, key);
    EXPECT_EQ(Str(key), "/SALES/ORDERS");
}

// Holders of bodies and catalog lists through copies, links and the last
// handle.
TEST_F(TableReferenceTest, HandlesShareBodiesAndTheLastOneFreesItsLinks)
{
    // Declared outside the block so that the lock count can be read after the table has gone.
    DulCatalogInfo* catalog = nullptr;
    {
        DulTableReference table = Table(Null(), "ORDERS");
        EXPECT_EQ(table->Copies(), 1);
        {
            DulTableReference copy = table;
            EXPECT_EQ(table->Copies(), 2);
            DulTableReference other;
            // Assigning a handle shares the body just as copying does, so three handles now hold
            // it; two of them go at the end of the inner block.
            other = copy;
            EXPECT_EQ(table->Copies(), 3);
        }
        EXPECT_EQ(table->Copies(), 1);
        DulSqlError error;
        ASSERT_EQ(table->Validate(error, 0), DulSqlReference::Valid);
        EXPECT_EQ(table->Copies(), 2) << "the data source links the valid table";
        catalog = table->CatalogInfo();
        ASSERT_NE(catalog, nullptr) << "an auto-locked list stays held";
        // One lock goes with the table and the other remains afterwards, as the count of 1 at the
        // end shows.
        EXPECT_EQ(catalog->LockCount(), 2);
        // The pair brings the auto-lock back to where it was. Reaching the last unlock must not
        // release a list that has a lock of its own.
        Source()->Autolock(1);
        Source()->Autolock(0);
        EXPECT_EQ(table->CatalogInfo(), catalog) << "the list locks itself";
        EXPECT_EQ(Source()->Holders(), 2) << "the statement's handle and the table's";
    }
    // The source's link alone must not keep the body alive: when the last outside handle goes, the
    // link goes too, and with it the table's hold on the source.
    EXPECT_EQ(Source()->NumberOfLinks(), 0);
    EXPECT_EQ(Source()->Holders(), 1);
    // Reading through this pointer relies on the one lock that is left; without it the list could
    // already be freed.
    EXPECT_EQ(catalog->LockCount(), 1);
}

// Lists the data source does not lock itself are held only while the
// source is auto-locked; the last unlock lets them go.
TEST_F(TableReferenceTest, AutolockKeepsCatalogListsUntilTheLastUnlock)
{
    // Declared before the source that uses it, so it is destroyed after that source and the tables
    // built on it.
    DulDataSourceManager unlocked("Report", "4.5", 0, "", 30000L, 0, "", 0);
    DulDataSourceReference source(kRefsDsn, &unlocked);
    DulTableReference loose(source, Null(), Null(), DulString("ORDERS"), Null(), Null());
    DulSqlError error;
    ASSERT_EQ(loose->Validate(error, 0), DulSqlReference::Valid);
    EXPECT_EQ(loose->CatalogInfo(), nullptr) << "released after validation";
    // Must come before the next Validate, because the list is kept only if the source is
    // auto-locked when validation would otherwise release it.
    source->Autolock(1);
    DulTableReference kept(source, Null(), Null(), DulString("CUSTOMERS"), Null(), Null());
    ASSERT_EQ(kept->Validate(error, 0), DulSqlReference::Valid);
    DulCatalogInfo* list = kept->CatalogInfo();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->LockCount(), 1);
    // Locks nest: the count goes from one to two and back to one, which must leave the list held.
    // Only the second unlock brings it to zero.
    source->Autolock(1);
    source->Autolock(0);
    EXPECT_EQ(kept->CatalogInfo(), list) << "still locked once";
    source->Autolock(0);
    EXPECT_EQ(kept->CatalogInfo(), nullptr);
}

// Column handles, aliases and purges: whichever goes last frees what only
// the reference graph would still hold.
TEST_F(TableReferenceTest, ColumnsGoWithTheirLastHandleOrTheirAlias)
{
    DulTableReference orders = Table(Null(), "ORDERS");
    DulSqlError error;
    ASSERT_EQ(orders->Validate(error, 0), DulSqlReference::Valid);
    {
        // Declared before the columns so that they are destroyed first, while their alias and
        // table still exist.
        DulTableAlias alias("O", orders, nullptr);
        DulColumnReference amt(CString("AMT"), alias);
        ASSERT_EQ(amt->Validate(error, 0), DulSqlReference::Valid);
        // One count is the handle and the other the link from the table, so the copy made below
        // raises it to three.
        EXPECT_EQ(amt.CoreCount(), 2);
        EXPECT_EQ(orders->NumberOfLinks(), 1);
        DulColumnReference copy = amt;
        EXPECT_EQ(amt.CoreCount(), 3);
    }
    EXPECT_EQ(orders->NumberOfLinks(), 0) << "the last handle unlinked the column";
    {
        DulTableAlias alias("O", orders, nullptr);
        DulColumnReference id(CString("ID"), alias);
        ASSERT_EQ(id->Validate(error, 0), DulSqlReference::Valid);
        DulColumnReference name(CString("NAME"), alias);
        ASSERT_EQ(name->Validate(error, 0), DulSqlReference::Valid);
        // The alias's own handle and one hold by each of the two columns.
        EXPECT_EQ(alias->Copies(), 3);
    }
    EXPECT_EQ(orders->NumberOfLinks(), 0);
    {
        DulTableAlias alias("O", orders, nullptr);
        DulColumnReference id(CString("ID"), alias);
        ASSERT_EQ(id->Validate(error, 0), DulSqlReference::Valid);
        // Replacing the handle's content leaves the old column held by the table's link alone.
        // Unlike destruction of the last handle, this does not unlink it; the purge below does.
        id = DulColumnReference();
        EXPECT_EQ(orders->NumberOfLinks(), 1) << "assignment keeps the link";
        EXPECT_EQ(Source()->PurgeUnusedLinks(), 0) << "the table is still in use";
        EXPECT_EQ(orders->NumberOfLinks(), 0) << "its unused column went";
    }
}

TEST_F(TableReferenceTest, PurgesDropTablesNothingElseUses)
{
    DulSqlError error;
    {
        DulTableReference a = Table(Null(), "ORDERS");
        DulTableReference b = Table(Null(), "CUSTOMERS");
        ASSERT_EQ(a->Validate(error, 0), DulSqlReference::Valid);
        ASSERT_EQ(b->Validate(error, 0), DulSqlReference::Valid);
        EXPECT_EQ(Source()->NumberOfLinks(), 2);
        EXPECT_EQ(Source()->PurgeUnusedLinks(), 0);
        // The lookup gets a new, unvalidated reference to CUSTOMERS and must return the body
        // already linked, not build another for the same table.
        DulTableReference found;
        EXPECT_TRUE(Source()->FindTable(Table(Null(), "CUSTOMERS"), found));
        EXPECT_EQ(found.Body(), b.Body());
    }
    // No purge runs after the block; the handles going out of scope are enough to empty the list
    // of links.
    EXPECT_EQ(Source()->NumberOfLinks(), 0);
}

TEST_F(TableReferenceTest, ArchiveBringsSharedBodiesBackShared)
{
    DulTableReference table = Table(Null(), "Mixed Case");
    DulSqlError error;
    ASSERT_EQ(table->Validate(error, 0), DulSqlReference::Valid);
    // Both handles share one body and go into the same archive, so loading must give one shared
    // body again and not two equal ones.
    DulTableReference copy = table;
    std::vector<BYTE> bytes = Store([&](CArchive& ar) {
        table.Serialize(ar);
        copy.Serialize(ar);
    });
    {
        DulTableReference a, b;
        // The memory file reads the vector's own buffer, so the bytes must outlive it. The archive
        // is declared last and is therefore closed before the file it reads.
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        a.Serialize(ar);
        b.Serialize(ar);
        EXPECT_EQ(a.Body(), b.Body());
        EXPECT_EQ(Str(a->TableName()), "\"Mixed Case\"");
        EXPECT_EQ(a->TableNameQuotedInSourceCatalog(), table->TableNameQuotedInSourceCatalog());
        EXPECT_TRUE(a->IsValid());
        // One link, although two handles were loaded: the link belongs to the shared body.
        EXPECT_EQ(a->DataSourceReference()->NumberOfLinks(), 1);
        EXPECT_EQ(a->Copies(), 3) << "two handles and the data source's link";
    }
    // The size of one table stored alone. Cutting the longer archive below it leaves even the
    // first table incomplete.
    const size_t first = Store([&](CArchive& ar) { table.Serialize(ar); }).size();
    // Tries lengths 1, 6, 11 and so on; each shortened archive must be reported as a failed load,
    // wherever the data stops.
    for (size_t cut = 1; cut < first; cut += 5) {
        DulTableReference c;
        EXPECT_FALSE(LoadObject(c, std::vector<BYTE>(bytes.begin(), bytes.begin() + cut))) << cut;
    }
}

} // namespace
