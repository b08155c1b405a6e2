// Query documents written by hand: the format's defaults, the application
// check, damaged and hostile documents, and the recovery of a missing or
// changed data source through SQLite.
#include "QueryDocumentSupport.h"

#include "DulAnswerItems.h"
#include "DulPromptPcListVariable.h"
#include "DulPromptSqlListVariable.h"
#include "DulVariableManager.h"
#include "KvlChangeLinkDialog.h"
#include "KvlExpressionDialog.h"
#include "KvlPropertySheet.h"
#include "KvlQueryListCtrl.h"
#include "KvlSelectItem.h"

#include <DulDataSourceManager.h>
#include <DulDataSourceReference.h>
#include <KvlSilentModeMgr.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

// The pieces Document puts together. Left alone they make a document that reads without help, so a
// test sets only the piece it is about.
struct Parts {
    std::string sql = "SELECT ID, NAME FROM ORDERS";
    std::string source = "Refs SQLite";
    std::string useDefault = "0";
    std::string provider = "libsqlite3odbc.so";
    // The ordinals follow the order of the select list in sql. A test that changes the number of
    // select items has to change the columns with it, since a different count is refused as
    // damage.
    std::string columns = "<Column id=\"_10\"><Name>ID</Name><Ordinal>1</Ordinal></Column>"
                          "<Column id=\"_11\"><Name>NAME</Name><Ordinal>2</Ordinal></Column>";
    std::string query;    // more properties of the query
    std::string objects;  // more objects in the container
    std::string root;     // more root properties
    std::string queries;  // replaces the whole "Queries" collection when set
};

std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += text + "\n--\n";
    return joined;
}

// Puts the pieces in as raw XML, so a caller must escape markup characters itself. The frame uses
// ids _1 to _3 and _30 to _33; objects a test adds need other ids, because a repeated id gets the
// document refused. The query and the connection point at each other: _3 refers to _31 and _31
// back to _3.
std::string Document(const Parts& p)
{
    // A set queries text takes the place of sql, query and columns together, so those three have
    // no effect then.
    const std::string queries =
        !p.queries.empty() ? p.queries
                           : "<Queries><Query id=\"_2\"><DisplaySQL>" + p.sql + "</DisplaySQL>" + p.query +
                                 "<Members>" + p.columns + "</Members>"
                                 "<TargetDependencies><UsesConnection id=\"_3\" href=\"#_31\"/></TargetDependencies>"
                                 "</Query></Queries>";
    return "<?xml version='1.0' encoding='UTF-8'?><Report id=\"_1\">" + p.root + queries +
           "<Elements><Connection id=\"_30\"><SpecialEnvironment>Query</SpecialEnvironment>"
           "<DataSource><DataSource id=\"_32\"><Name>" + p.source + "</Name><UseDefault>" + p.useDefault +
           "</UseDefault></DataSource></DataSource><Provider><Provider id=\"_33\"><Name>" + p.provider +
           "</Name></Provider></Provider><SourceDependencies><UsesConnection id=\"_31\" href=\"#_3\"/>"
           "</SourceDependencies></Connection>" + p.objects + "</Elements></Report>";
}

// Finds the button by its control id, which is its Qt object name in decimal. The button must
// exist, as findChild gives null for an unknown name.
void Click(QWidget* window, int id)
{
    QTest::mouseClick(window->findChild<QPushButton*>(QString::number(id)), Qt::LeftButton);
}

// Keeps the statement, the local variables and the attributes of a read as members, so a test can
// look at them after Read returns. The local variables last for the whole test and so add up over
// several reads.
class QueryDocumentFixtures : public BuilderTest {
protected:
    // The silent mode manager is reached through a shared instance, so its mode and collected
    // messages are reset here; otherwise they would carry over into the next test.
    void TearDown() override
    {
        KvlSilentModeMgr::Instance()->SetSilentMode(FALSE);
        KvlSilentModeMgr::Instance()->ClearMessages();
        BuilderTest::TearDown();
    }
    ReadResult Read(const Parts& parts, const char* version = nullptr)
    {
        // Each read gets a new statement, so nothing of an earlier case in a loop can satisfy a
        // later check.
        m_read = std::make_unique<DulSelectStatement>(nullptr, nullptr, m_manager.get());
        return ReadDocument(Document(parts), *m_read, m_attributes, m_manager.get(), m_globals.get(), &m_locals,
                            version);
    }
    static std::vector<std::string> SilentMessages()
    {
        // Copies the texts, so the result stays valid when TearDown clears the manager's messages.
        std::vector<std::string> texts;
        for (int i = 0; i < KvlSilentModeMgr::Instance()->NumberOfMessages(); ++i)
            texts.emplace_back(KvlSilentModeMgr::Instance()->GetMessageAt(i));
        return texts;
    }

    DulVariableManager m_locals;
    KvlDialogAttributes m_attributes;
    std::unique_ptr<DulSelectStatement> m_read;
};

TEST_F(QueryDocumentFixtures, ADocumentOfTheRightShapeReadsWithTheFormatsDefaults)
{
    Parts parts;
    std::string face;
    // Twenty two-byte characters make 40 bytes. The limit of 31 bytes would fall inside the
    // sixteenth character, so fifteen whole ones remain, which are the 30 bytes compared below.
    for (int i = 0; i < 20; ++i)
        face += "\xC3\xA9";
    // The first column refers to _999, an id no object has. The second leads to field _20, which
    // in turn refers to font _22, so its face name is found over two references.
    parts.columns = "<Column id=\"_10\"><Name>ID</Name><Ordinal>1</Ordinal><Projections>"
                    "<QueryField id=\"_12\" href=\"#_999\"/></Projections></Column>"
                    "<Column id=\"_11\"><Name>NAME</Name><Ordinal>2</Ordinal><Projections>"
                    "<QueryField id=\"_13\" href=\"#_20\"/></Projections></Column>";
    parts.objects = "<DetailSection id=\"_19\"><QueryField id=\"_20\"><Fonts><Font id=\"_21\" href=\"#_22\"/>"
                    "</Fonts></QueryField></DetailSection><Font id=\"_22\"><Name>" + face + "</Name></Font>";
    const ReadResult result = Read(parts);
    // The last box usually tells why a read was refused; the empty check keeps back() off an empty
    // list.
    ASSERT_TRUE(result.read) << (Boxes().empty() ? "" : Boxes().back());
    EXPECT_TRUE(result.runInBatch) << "a missing RunInBatch reads as true";
    EXPECT_FALSE(result.dataSourceChanged);
    ASSERT_EQ(m_read->NumberOfSelectItems(), 2);
    EXPECT_EQ(Str(m_read->SelectItemAt(1)->Name()), "NAME");
    EXPECT_EQ(Str(m_read->GetNativeSql().Left(6)), "SELECT") << "rebuilt from the validated statement";
    EXPECT_EQ(m_read->FormatInfoAt(0).Width(), DulFormatInfo().Width()) << "a dangling reference is skipped";
    EXPECT_EQ(std::string(m_read->FormatInfoAt(1).DataFont().lfFaceName), face.substr(0, 30))
        << "a face name is cut to 31 bytes at a character boundary";
    EXPECT_EQ(m_read->FormatInfoAt(1).Width(), DulFormatInfo().Width()) << "no second point keeps the width";
}

TEST_F(QueryDocumentFixtures, RunInBatchIsTrueUnlessZero)
{
    // The value 2 shows that the flag is tested against zero and not compared with 1.
    for (const auto& [stored, expected] : {std::pair{"0", false}, std::pair{"2", true}, std::pair{"1", true}}) {
        Parts parts;
        parts.root = std::string("<RunInBatch>") + stored + "</RunInBatch>";
        const ReadResult result = Read(parts);
        ASSERT_TRUE(result.read) << stored;
        EXPECT_EQ(result.runInBatch, expected) << stored;
    }
}

// The OLAP report documents are refused with the generic cause only for
// the application that reads them itself.
TEST_F(QueryDocumentFixtures, OnlyAQueryDocumentIsRead)
{
    // The expected cause also proves the refusal: archiveCause stays -1 when a read succeeds or
    // ends in a user exception.
    const struct {
        const char* name;
        const char* queries;
        const char* application;
        int cause;
    } cases[] = {
        {"empty Queries", "<Queries/>", "Report", 5},
        {"no Queries", "<Other/>", "Report", 5},
        {"OLAP document, FERRANT", "<Queries><EssQuery id=\"_2\"/></Queries>", "ferrant", 1},
        {"OLAP document, other application", "<Queries><EssQuery id=\"_2\"/></Queries>", "Report", 5},
    };
    for (const auto& c : cases) {
        // The name has to be set before the read, because the same OLAP document gives cause 1 or
        // 5 depending on the application.
        m_manager->SetApplicationName(c.application);
        Parts parts;
        parts.queries = c.queries;
        EXPECT_EQ(Read(parts).archiveCause, c.cause) << c.name;
    }
    // These texts go straight to ReadDocument, since Document cannot produce them: a root other
    // than Report, a document type that declares an entity, and a text that ends with its elements
    // open.
    for (const char* text : {"<?xml version='1.0'?><Query id=\"_1\"/>",
                             "<?xml version='1.0'?><!DOCTYPE Report [<!ENTITY a \"aaaa\">]><Report id=\"_1\">&a;</Report>",
                             "<?xml version='1.0'?><Report id=\"_1\"><Queries>"}) {
        m_read = std::make_unique<DulSelectStatement>(nullptr, nullptr, m_manager.get());
        EXPECT_EQ(ReadDocument(text, *m_read, m_attributes, m_manager.get(), m_globals.get(), &m_locals).archiveCause,
                  5) << text;
    }
}

TEST_F(QueryDocumentFixtures, TypeNamesReadBackByExactName)
{
    // A name that matches no entry exactly gives SqlAllTypes, so "varchar" fails on case alone.
    // "Float" is not a known name either, as the checks below show that SqlFloat is written as
    // "Real".
    const struct {
        const char* name;
        SqlDataType type;
    } cases[] = {{"VarChar", SqlVarChar}, {"Float", SqlAllTypes}, {"ALLTYPES", SqlAllTypes},
                 {"varchar", SqlAllTypes}, {"Real", SqlReal}, {"NULL", SqlNull}, {"", SqlAllTypes}};
    for (const auto& c : cases)
        EXPECT_EQ(KvlSerializeSelect::LookupSqlType(c.name), c.type) << c.name;
    // Writing and reading are not exact inverses: SqlWVarChar is written as "VarChar", which reads
    // back as SqlVarChar, and SqlFloat is written as "Real", which reads back as SqlReal.
    CString name;
    KvlSerializeSelect::LookupTypeName(SqlWVarChar, name);
    EXPECT_EQ(Str(name), "VarChar");
    KvlSerializeSelect::LookupTypeName(SqlFloat, name);
    EXPECT_EQ(Str(name), "Real");
}

TEST_F(QueryDocumentFixtures, WidthsConvertThroughTwipsAndBack)
{
    // At 96 dots per inch a pixel is 1440 / 96 = 15 twips, so a height of 20 gives 300. The width
    // 1575 is 105 pixels, or 10.5 for each of the ten characters.
    const KvlDisplayMetrics display{96, 96, 7};
    EXPECT_EQ(KvlSerializeSelect::CalculateWidth(display, 10.0), 1575);
    EXPECT_DOUBLE_EQ(KvlSerializeSelect::CalculateCharacters(display, 1575), 10.0);
    EXPECT_EQ(KvlSerializeSelect::CalculateHeight(display, 20), 300);
}

// Refused with the element named; the statement's variables stay as the
// process holds them.
TEST_F(QueryDocumentFixtures, DamagedDocumentsAreRefusedNamingTheElement)
{
    // The container's Type element is empty, which is the damage of the last case. The object is
    // present in every case but only that case refers to it, so the others are refused for their
    // columns.
    const std::string variable = "<Variable id=\"_40\"><Name>Year</Name><Type>1</Type><IsUppercase>0</IsUppercase>"
                                 "<Members><Value id=\"_41\"><Name>Value</Name><Type><DataContainer id=\"_42\">"
                                 "<Type/></DataContainer></Type></Value></Members></Variable>";
    // The highest valid ordinal is the number of columns: one column allows 1 to 1, two allow 1 to
    // 2. Each place can be taken once, so a second ordinal 1 is refused at the later column, _11.
    const struct {
        const char* name;
        std::string columns;
        std::string sql;
        std::string variables;
        const char* box;
    } cases[] = {
        {"ordinal 0", "<Column id=\"_10\"><Ordinal>0</Ordinal></Column>", "SELECT ID FROM ORDERS", "",
         "\"Column\" _10: \"Ordinal\" 0 is not a free place from 1 to 1"},
        {"ordinal 99", "<Column id=\"_10\"><Ordinal>99</Ordinal></Column>", "SELECT ID FROM ORDERS", "",
         "\"Column\" _10: \"Ordinal\" 99 is not a free place from 1 to 1"},
        {"ordinal repeated",
         "<Column id=\"_10\"><Ordinal>1</Ordinal></Column><Column id=\"_11\"><Ordinal>1</Ordinal></Column>",
         "SELECT ID, NAME FROM ORDERS", "", "\"Column\" _11: \"Ordinal\" 1 is not a free place from 1 to 2"},
        {"fewer items", "<Column id=\"_10\"><Ordinal>1</Ordinal></Column><Column id=\"_11\"><Ordinal>2</Ordinal></Column>",
         "SELECT ID FROM ORDERS", "", "\"Report\" _1: the statement has 1 select items for 2 columns"},
        {"variable without type", "", "SELECT ID FROM ORDERS",
         "<LocalVariables><Variable id=\"_5\" href=\"#_40\"/></LocalVariables>", "\"Variable\" _40: no type"},
    };
    for (const auto& c : cases) {
        // Cleared for each case because the whole list is compared below, which also proves that a
        // refusal shows exactly one box.
        Boxes().clear();
        Parts parts;
        parts.columns = c.columns;
        parts.sql = c.sql;
        parts.query = c.variables;
        parts.objects = variable;
        EXPECT_EQ(Read(parts).archiveCause, 5) << c.name;
        EXPECT_EQ(Boxes(), std::vector<std::string>{std::string("The query document is damaged: ") + c.box}) << c.name;
    }
    EXPECT_EQ(m_locals.GetVariable("Year"), nullptr);
}

TEST_F(QueryDocumentFixtures, StoredTextsThatAreNotOneSelectAreRebuilt)
{
    // The table must exist before the reads, or the count at the end could not show that it
    // survived them.
    RefsExec("CREATE TABLE IF NOT EXISTS T (X INTEGER)");
    // The second text begins with a valid SELECT, so looking at the first word alone would accept
    // it; the search for DROP below is what tells the two apart.
    for (const char* stored : {"DELETE FROM T", "SELECT 1; DROP TABLE T"}) {
        Parts parts;
        // The same text is stored as both the transformed and the native statement, so neither can
        // serve as a good source for the other.
        parts.query = std::string("<TransformedSQL>") + stored + "</TransformedSQL><NativeSQL>" + stored + "</NativeSQL>";
        ASSERT_TRUE(Read(parts).read) << stored;
        const std::string native = Str(m_read->GetNativeSql());
        EXPECT_EQ(native.rfind("SELECT", 0), 0u) << native;
        EXPECT_EQ(native.find("DROP"), std::string::npos) << native;
        EXPECT_EQ(native.find("DELETE"), std::string::npos) << native;
    }
    EXPECT_EQ(RefsRows("SELECT COUNT(*) FROM T"), "0;") << "T still exists";
}

TEST_F(QueryDocumentFixtures, VariablesKeepWhatTheProcessHolds)
{
    // The process holds 2020 while the document brings 1999 for the same name, so the value read
    // later shows which one won. The pointer is kept to look at this very object after the read.
    auto* year = new DulVariable("&&Year", SqlInteger, OneValue);
    year->SetValue("2020");
    m_globals->AddVariable(year);
    // The marks %1 to %4 stand for the four ids of one variable's value, filled in separately for
    // each variable.
    const std::string container = "<Members><Value id=\"_%1\"><Name>Value</Name><Type><DataContainer id=\"_%2\">"
                                  "<Type><LongInt id=\"_%3\" href=\"#_60\"/></Type><Members><DataElement id=\"_%4\">"
                                  "<InitialValue>1999</InitialValue></DataElement></Members></DataContainer></Type>"
                                  "</Value></Members>";
    // Numbers the ids from base + 1 to base + 4, so base 100 gives _101 to _104. The bases lie ten
    // apart to keep the ids distinct, as a repeated one would have the document refused.
    auto variable = [&](const char* id, const char* name, int base) {
        std::string members = container;
        for (int k = 1; k <= 4; ++k)
            members.replace(members.find("%" + std::to_string(k)), 2, std::to_string(base + k));
        return std::string("<Variable id=\"_") + id + "\"><Name>" + name + "</Name><Type>1</Type>" + members +
               "</Variable>";
    };
    Parts parts;
    // One LongInt serves all three variables by reference. It says IsNullable 0, which the last
    // check needs to show that the document version overrides it.
    parts.objects = "<LongInt id=\"_60\"><OctetLength>4</OctetLength><NumericPrecision>10</NumericPrecision>"
                    "<NumericScale>0</NumericScale><IsNullable>0</IsNullable><IsSigned>1</IsSigned></LongInt>" +
                    variable("70", "Year", 100) + variable("71", "&amp;&amp;&amp;KvServerLibrary", 110) +
                    variable("72", "Month", 120);
    // Year is listed as a global and the other two as locals, so each lookup below goes to the
    // manager its list belongs to.
    parts.query = "<LocalVariables><Variable id=\"_5\" href=\"#_71\"/><Variable id=\"_6\" href=\"#_72\"/>"
                  "</LocalVariables><GlobalVariables><Variable id=\"_7\" href=\"#_70\"/></GlobalVariables>";
    ASSERT_TRUE(Read(parts, "12").read) << Joined(Boxes());
    CString value;
    year->Value(value, 0, XmlValue, nullptr);
    EXPECT_EQ(Str(value), "2020") << "a global the process knows stays";
    EXPECT_EQ(m_locals.GetVariable("KvServerLibrary"), nullptr) << "the predefined variable is never replaced";
    DulVariable* month = m_locals.GetVariable("Month");
    ASSERT_NE(month, nullptr);
    month->Value(value, 0, XmlValue, nullptr);
    EXPECT_EQ(Str(value), "1999");
    EXPECT_TRUE(month->IsNullable()) << "documents of version 12 make every variable nullable";
}

// Two objects of one id: a reference to it could mean either, so the whole
// document is refused before any variable or the statement changes.
TEST_F(QueryDocumentFixtures, TwoObjectsOfOneIdAreRefusedAndNothingChanges)
{
    // A complete variable that would load without trouble, so its absence after a refusal is due
    // to the repeated id alone. The last read of this test confirms that it loads.
    const std::string month = "<Variable id=\"_72\"><Name>Month</Name><Type>1</Type><Members><Value id=\"_121\">"
                              "<Name>Value</Name><Type><DataContainer id=\"_122\"><Type><LongInt id=\"_123\" "
                              "href=\"#_60\"/></Type><Members><DataElement id=\"_124\"><InitialValue>1999"
                              "</InitialValue></DataElement></Members></DataContainer></Type></Value></Members>"
                              "</Variable>";
    const std::string longInt = "<LongInt id=\"_60\"><OctetLength>4</OctetLength><NumericPrecision>10"
                                "</NumericPrecision><NumericScale>0</NumericScale><IsNullable>0</IsNullable>"
                                "<IsSigned>1</IsSigned></LongInt>";
    // The box names the object that comes second in the text. The columns stand before the
    // Elements, so in the second case the variable is reported and the column is the earlier one.
    const struct {
        const char* name;
        std::string columns;
        std::string objects;
        const char* box;
    } cases[] = {
        {"two columns", "<Column id=\"_10\"><Ordinal>1</Ordinal></Column><Column id=\"_10\"><Ordinal>2</Ordinal></Column>",
         longInt + month, "\"Column\" _10: its id is also that of an earlier \"Column\""},
        {"a variable and a column", "<Column id=\"_72\"><Ordinal>1</Ordinal></Column><Column id=\"_11\"><Ordinal>2"
         "</Ordinal></Column>", longInt + month, "\"Variable\" _72: its id is also that of an earlier \"Column\""},
    };
    for (const auto& c : cases) {
        Boxes().clear();
        Parts parts;
        parts.columns = c.columns;
        parts.objects = c.objects;
        parts.query = "<LocalVariables><Variable id=\"_6\" href=\"#_72\"/></LocalVariables>";
        // Version 12 is used for the refused reads and for the good one at the end, so only the
        // ids differ in what decides the outcome.
        EXPECT_EQ(Read(parts, "12").archiveCause, 5) << c.name;
        EXPECT_EQ(Boxes(), std::vector<std::string>{std::string("The query document is damaged: ") + c.box}) << c.name;
        EXPECT_EQ(m_locals.GetVariable("Month"), nullptr) << c.name;
        // An empty system text shows that the select statement was not loaded before the refusal.
        EXPECT_EQ(Str(m_read->SystemText()), "") << c.name;
    }
    // The same document with its ids apart reads.
    Parts parts;
    parts.objects = longInt + month;
    parts.query = "<LocalVariables><Variable id=\"_6\" href=\"#_72\"/></LocalVariables>";
    ASSERT_TRUE(Read(parts, "12").read) << Joined(Boxes());
    EXPECT_NE(m_locals.GetVariable("Month"), nullptr);
}

// The stored counters are the statement's next ones, but never hand out a
// handle an item already holds, and a negative number counts as none.
TEST_F(QueryDocumentFixtures, StoredCountersOnlyRaiseTheStatements)
{
    // In the first case the stored 40 is above the handles 1 and 2, so 40 stands. In the second
    // the stored 1 is below handle 9, so 9 wins, and the number -5 becomes 0.
    const struct {
        const char *nextHandle, *nextNumber, *firstHandle, *secondHandle;
        unsigned long lastHandle, nextColumn;
    } cases[] = {
        {"40", "12", "1", "2", 40, 12},
        {"1", "-5", "7", "9", 9, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nextHandle);
        Parts parts;
        parts.query = std::string("<NextHandle>") + c.nextHandle + "</NextHandle><NextExpressionNumber>" +
                      c.nextNumber + "</NextExpressionNumber>";
        parts.columns = std::string("<Column id=\"_10\"><Name>ID</Name><Handle>") + c.firstHandle +
                        "</Handle><Ordinal>1</Ordinal></Column><Column id=\"_11\"><Name>NAME</Name><Handle>" +
                        c.secondHandle + "</Handle><Ordinal>2</Ordinal></Column>";
        ASSERT_TRUE(Read(parts).read) << Joined(Boxes());
        EXPECT_EQ(m_read->LastItemHandle(), c.lastHandle);
        EXPECT_EQ(m_read->NextDefaultColumnNumber(), c.nextColumn);
    }
}

// A list file that is no regular file is never read, however the document
// names it.
TEST_F(QueryDocumentFixtures, APcListNamingADeviceIsNotRead)
{
    Parts parts;
    // The device /dev/zero never reaches an end, so a reader that took it for a list file would
    // not finish. The variable itself is well formed and must still load.
    parts.objects = "<VarChar id=\"_60\"/><PromptVariable id=\"_70\"><Name>Code</Name><Type>1</Type><Members>"
                    "<Value id=\"_71\"><Name>Value</Name><Type><DataContainer id=\"_72\"><Type>"
                    "<VarChar id=\"_73\" href=\"#_60\"/></Type></DataContainer></Type></Value></Members>"
                    "<PromptSource><PcList id=\"_74\"><PcFile>/dev/zero</PcFile><ValueColumn>1</ValueColumn>"
                    "<DescriptionColumn>1</DescriptionColumn><DoNotPrompt>1</DoNotPrompt></PcList></PromptSource>"
                    "</PromptVariable>";
    parts.query = "<LocalVariables><PromptVariable id=\"_5\" href=\"#_70\"/></LocalVariables>";
    ASSERT_TRUE(Read(parts).read) << Joined(Boxes());
    // The cast also checks that the PcList source made the variable this kind of prompt and not a
    // plain variable.
    auto* code = dynamic_cast<DulPromptPcListVariable*>(m_locals.GetVariable("Code"));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->GetDoNotPrompt(), 1);
    // With DoNotPrompt set, this call would have to take its value from the list, so it must
    // report no success and leave no values behind.
    EXPECT_NE(code->InitializeNoPrompt(), 1);
    EXPECT_EQ(code->GetNumberOfValues(), 0);
    EXPECT_EQ(m_read->NumberOfSelectItems(), 2) << "the statement keeps its shape";
}

// The names of an SQL list reach SQL only quoted by the engine: a table and
// column whose names hold a quote and a semicolon are read as they are, and
// a name written as a second statement names no table.
TEST_F(QueryDocumentFixtures, SqlListNamesFromADocumentNeverChangeTheListsStatement)
{
    // Table T is the target of the DROP TABLE written into two of the names; its count is read
    // after each case.
    RefsExec("CREATE TABLE IF NOT EXISTS T (X INTEGER)");
    RefsExec("DROP TABLE IF EXISTS \"odd'; name\"");
    RefsExec("CREATE TABLE \"odd'; name\" (\"c'ol;\" VARCHAR(4))");
    // B is stored twice and before A, so the expected "A;B;" shows that the list comes back sorted
    // and without repeats.
    RefsExec("INSERT INTO \"odd'; name\" VALUES ('B'), ('A'), ('B')");
    // The items column holds either the values, each followed by a semicolon, or the start of the
    // refusal. The engine's message repeats the whole name, which shows that it was taken as one
    // table name and not split at the semicolon.
    const struct {
        const char *table, *column, *items;
    } cases[] = {
        {"odd'; name", "c'ol;", "A;B;"},
        {"ORDERS; DROP TABLE T", "NAME", "refused: [SQLite]no such table: ORDERS; DROP TABLE T (1)"},
        {"ORDERS' ; DROP TABLE T; --", "NAME", "refused: [SQLite]no such table: ORDERS' ; DROP TABLE T; -- (1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        Parts parts;
        parts.objects = std::string("<VarChar id=\"_60\"/><PromptVariable id=\"_70\"><Name>Code</Name><Type>1</Type>"
                                    "<Members><Value id=\"_71\"><Name>Value</Name><Type><DataContainer id=\"_72\">"
                                    "<Type><VarChar id=\"_73\" href=\"#_60\"/></Type></DataContainer></Type></Value>"
                                    "</Members><PromptSource><SqlList id=\"_74\"><DataSource>") + kRefsDsn +
                        "</DataSource><TableName>" + c.table + "</TableName><ValueColumn>" + c.column +
                        "</ValueColumn><SortType>0</SortType></SqlList></PromptSource></PromptVariable>";
        parts.query = "<LocalVariables><PromptVariable id=\"_5\" href=\"#_70\"/></LocalVariables>";
        ASSERT_TRUE(Read(parts).read) << Joined(Boxes());
        auto* code = dynamic_cast<DulPromptSqlListVariable*>(m_locals.GetVariable("Code"));
        ASSERT_NE(code, nullptr);
        CString table;
        code->Table(table);
        EXPECT_EQ(Str(table), c.table) << "the name is kept as written";
        code->SetDataSourceManager(m_manager.get());
        DulAllowedValues* values = nullptr;
        // Success and refusal are both turned into one text, so a single comparison serves all
        // cases and an unexpected refusal shows its reason.
        std::string items;
        if (!code->GetAllowedValues(nullptr, values)) {
            CString message;
            code->VariableError().Message(message);
            items = "refused: " + Str(message);
        } else {
            DulAnswerItems answers;
            DulPromptSqlListVariable::AnswerItems(*values, nullptr, answers);
            for (int i = 0; i < answers.items.GetSize(); ++i)
                items += Str(answers.items[i]) + ";";
        }
        // The engine ends its messages with line breaks.
        EXPECT_EQ(items.substr(0, std::string(c.items).size()), c.items) << items;
        EXPECT_EQ(m_read->NumberOfSelectItems(), 2) << "the statement keeps its shape";
        EXPECT_EQ(RefsRows("SELECT COUNT(*) FROM T"), "0;") << "T still exists";
    }
}

TEST_F(QueryDocumentFixtures, AMissingDataSourceInSilentModeFailsWithTheReasons)
{
    // In silent mode the messages are collected by the manager instead of waiting for an answer,
    // so the read ends in a user exception rather than offering another source.
    KvlSilentModeMgr::Instance()->SetSilentMode(TRUE);
    Parts parts;
    parts.source = "No Such Source";
    EXPECT_TRUE(Read(parts).userException);
    EXPECT_EQ(SilentMessages(), (std::vector<std::string>{
                                    "Data source not found",
                                    "The data source, 'No Such Source', cannot be found.  Please select a new data "
                                    "source for this query."}));
}

// Interactive: the message, then the Data Source sheet relinks the query.
TEST_F(QueryDocumentFixtures, AMissingDataSourceIsReplacedThroughTheDataSourceSheet)
{
    Parts parts;
    parts.source = "No Such Source";
    // The handler has to be in place before Read, because the sheet opens and closes inside that
    // call.
    OnModal<KvlPropertySheet>([](KvlPropertySheet* sheet) {
        auto* list = dynamic_cast<KvlQueryListCtrl*>(sheet->findChild<QWidget*>("18521"));
        ASSERT_NE(list, nullptr);
        // The row is chosen by its text, so the test does not depend on the order or number of
        // data sources on the machine.
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (Str(list->GetListItem(row)->GetString()) == kRefsDsn)
                list->SetCurSel(row);
        sheet->PressOK();
    });
    const ReadResult result = Read(parts);
    ASSERT_TRUE(result.read);
    EXPECT_TRUE(result.dataSourceChanged);
    // The list gives a pointer to a reference, hence the two steps to reach the source's name.
    EXPECT_EQ(Str((*m_read->GetDataSourceAt(0))->Name()), kRefsDsn);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes()[0], "The data source, 'No Such Source', cannot be found.  Please select a new data source for "
                          "this query.");
}

TEST_F(QueryDocumentFixtures, ADefaultSourceOfAnotherDriverIsRefusedWith18098)
{
    KvlSilentModeMgr::Instance()->SetSilentMode(TRUE);
    Parts parts;
    // The table does not exist in the source either, so the default source cannot simply be used
    // and the driver named in the document comes into question.
    parts.sql = "SELECT ID FROM ORDERS_MOVED";
    parts.columns = "<Column id=\"_10\"><Name>ID</Name><Ordinal>1</Ordinal></Column>";
    parts.useDefault = "1";
    parts.provider = "OTHERDRV32.DLL";
    EXPECT_TRUE(Read(parts).userException);
    const std::vector<std::string> messages = SilentMessages();
    // The count is asserted first because the next check reads messages[0]. Only the beginning of
    // that text is compared.
    ASSERT_EQ(messages.size(), 2u) << (messages.empty() ? "" : messages[0]);
    EXPECT_EQ(messages[0].rfind("The application uses the default data source and the current default data source "
                                "does not match", 0), 0u) << messages[0];
}

// Tables missing from the source lead through Change Link to the SELECT
// text, which the user corrects.
TEST_F(QueryDocumentFixtures, MissingTablesLeadThroughChangeLinkToTheSelectText)
{
    Parts parts;
    parts.sql = "SELECT ID FROM ORDERS_MOVED";
    parts.columns = "<Column id=\"_10\"><Name>ID</Name><Ordinal>1</Ordinal></Column>";
    // One answer for each of the three boxes, in the order they appear; the size check below
    // confirms that no more and no fewer were shown.
    Answers() = {IDOK, IDYES, IDYES};
    // The handler for the second dialog is set from within the first, after its close button is
    // clicked, because the select text is offered only once Change Link has ended.
    OnModal<KvlChangeLinkDialog>([](KvlChangeLinkDialog* relink) {
        Click(relink, KvlChangeLinkDialog::IDC_CLOSE);
        OnModal<KvlExpressionDialog>([](KvlExpressionDialog* dialog) {
            // The corrected text still has one select item for the document's one column, and it
            // names a table that exists, so the read can finish.
            dialog->findChild<QPlainTextEdit*>()->setPlainText("SELECT ID FROM ORDERS");
            Click(dialog, IDOK);
        });
    });
    const ReadResult result = Read(parts);
    ASSERT_TRUE(result.read) << Joined(Boxes());
    EXPECT_TRUE(result.dataSourceChanged);
    ASSERT_EQ(Boxes().size(), 3u) << Joined(Boxes());
    EXPECT_EQ(Boxes()[0], "1 table(s) must be Change Linked to make the query executable.");
    EXPECT_NE(Boxes()[2].find("\nDo you want to correct the error by editing the select statement?"),
              std::string::npos) << Boxes()[2];
    // The old table name must be gone from the statement itself, which shows that the edited text
    // was taken over and not only accepted by the dialog.
    EXPECT_EQ(Str(m_read->SystemText()).find("ORDERS_MOVED"), std::string::npos) << Str(m_read->SystemText());
}

} // namespace
