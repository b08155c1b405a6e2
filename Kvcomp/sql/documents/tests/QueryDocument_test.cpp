// Query documents over SQLite: a query written by its owner is well-formed,
// follows the format's schema, carries the CRC of its root, and reads back
// into fresh objects; hand-written documents show the format's defaults,
// the application check and the refusals of damaged or hostile documents.
#include "QueryDocumentSupport.h"

#include "DulPromptPcListVariable.h"
#include "DulPromptSqlListVariable.h"
#include "DulPromptUserListVariable.h"
#include "DulVariableManager.h"
#include "KvlSelectItem.h"
#include "TestLocale.h"

#include <DulDataSourceReference.h>
#include <DulEditMaskManager.h>
#include <KvlSilentModeMgr.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <sstream>
#include <vector>

namespace {

// Given to xmllint inside single quotes as the RELAX NG schema. The directory comes from the
// KV_DOCUMENTS_TEST_DIR macro, which has to be a string literal for the two parts to join.
const char kSchema[] = KV_DOCUMENTS_TEST_DIR "/data/query-document.rng";

// The structure starts zeroed and at most one byte less than the face field is copied, so a long
// face name is cut but stays terminated. Weight is fixed at 400; tests vary the face, the height
// and the italic flag.
LOGFONT Font(const char* face, int height, int italic)
{
    LOGFONT font = {};
    std::strncpy(font.lfFaceName, face, sizeof font.lfFaceName - 1);
    font.lfHeight = height;
    font.lfItalic = static_cast<BYTE>(italic);
    font.lfWeight = 400;
    return font;
}

// Holds both ends of a round trip. m_statement and m_locals are the side that is written, m_read
// and m_readLocals the side that is restored; both sides share the inherited m_manager and
// m_globals.
class QueryDocumentTest : public BuilderTest {
protected:
    void SetUp() override
    {
        // The base goes first because the next line dereferences m_statement, m_globals and
        // m_manager, which are inherited and not created here.
        BuilderTest::SetUp();
        m_statement->Initialize(m_globals.get(), &m_locals, m_manager.get());
    }
    // Sets the text, then validates it, and shows the SQL error if either step fails. A failed
    // ASSERT returns from this helper only; the calling test goes on.
    void Parse(const char* text)
    {
        ASSERT_FALSE(m_statement->SetText(text)->HasError()) << MessageOf(*m_statement->GetSqlError());
        ASSERT_FALSE(m_statement->Validate(0)->HasError()) << MessageOf(*m_statement->GetSqlError());
    }
    // A fresh statement, managers and attributes reading the text.
    ReadResult Read(const std::string& text, const char* version = nullptr)
    {
        // Only the statement is new on each call. m_attributes and m_readLocals belong to the
        // fixture and carry over when one test reads several documents.
        m_read = std::make_unique<DulSelectStatement>(nullptr, nullptr, m_manager.get());
        return ReadDocument(text, *m_read, m_attributes, m_manager.get(), m_globals.get(), &m_readLocals, version);
    }

    DulVariableManager m_locals;
    DulVariableManager m_readLocals;
    KvlDialogAttributes m_attributes;
    std::unique_ptr<DulSelectStatement> m_read;
};

// Rows in a fixed order: a UNION's come in any.
std::string SortedRows(const std::string& rows)
{
    std::vector<std::string> each;
    std::stringstream in(rows);
    // getline drops the separator, so each row gets one back below: "2;1;" becomes "1;2;".
    // Duplicates are kept, so a row returned too often or too seldom still shows.
    for (std::string row; std::getline(in, row, ';');)
        each.push_back(row);
    std::sort(each.begin(), each.end());
    std::string out;
    for (const std::string& row : each)
        out += row + ";";
    return out;
}

// Puts the visible format of one select item into a single string, so that one comparison covers
// it and a failure prints both sides. Heading font and item handle are left out; tests that need
// them check them apart.
std::string ItemState(const DulSelectStatement& statement, int i)
{
    const KvlSelectItem& item = statement.SelectItemAt(i);
    const DulFormatInfo& format = item->FormatInfo();
    CString mask;
    format.GetMaskString(mask, 1);
    std::string heading = Str(format.HeadingText());
    // A heading set with "\n" reads back with "\r\n". Without dropping the carriage return, a
    // written item and its restored twin would differ in this alone.
    std::erase(heading, '\r');
    return Str(item->Name()) + "|" + heading + "|" + format.DataFont().lfFaceName + "|" +
           std::to_string(format.DataColor()) + "|" + std::to_string(format.DataAlignment()) + "|" +
           std::to_string(static_cast<int>(format.Width() + 0.5)) + "|" + Str(mask);
}

TEST_F(QueryDocumentTest, AWrittenQueryFollowsTheFormatAndReadsBackWhole)
{
    Parse("SELECT O.ID, O.NAME, C.CITY FROM ORDERS O, CUSTOMERS C WHERE O.ID = C.ID ORDER BY 2");
    // FormatInfoAt gives a copy to work on here; nothing reaches the statement until
    // SetFormatInfoAt. The same format goes to items 0 and 1, and item 2 keeps its defaults, which
    // the font count below relies on.
    DulFormatInfo format = m_statement->FormatInfoAt(0);
    format.SetHeadingText("Order\nnumber");
    format.SetGeneratedHeading(0);
    format.SetDataFont(Font("Arial", 13, 0), 0x0000FF);
    format.SetHeadingFont(Font("Arial", 13, 1), 0x00FF00);
    format.SetDataAlignment(DulFormatInfo::Right);
    format.SetWidth(10);
    DulEditMaskManager masks;
    format.SetEditMask(masks.AllocateInternalMask("#,##0", DulEditMask::Numeric));
    m_statement->SetFormatInfoAt(0, &format);
    m_statement->SetFormatInfoAt(1, &format);
    // One variable of each class follows: plain, range prompt, user list, PC file list and SQL
    // list. Names are given with "&" but looked up without it.
    m_locals.AddVariable(new DulVariable("&Region", SqlVarChar, ListOfValues, 30));
    m_locals.GetVariable("Region")->AppendValue("EAST");
    m_locals.GetVariable("Region")->AppendValue("WEST");
    auto* range = new DulPromptVariable("&Amounts", SqlDecimal, RangeOfValues, "Amounts?", 9, 9, 2, 0, 1,
                                        DulPromptVariable::NoAnswerList, DulPromptVariable::UserDefault, 1, 0, 0);
    // A range has two ends: SetValue gives 1.50 and SetValue2 gives 99.25. The second is read back
    // on its own at the end of the test.
    range->SetValue("1.50");
    range->SetValue2("99.25");
    m_locals.AddVariable(range);
    auto* user = new DulPromptUserListVariable("&City", SqlChar, OneValue, "City?", 20, 0, 0, 1, 1, 1, 0, 1);
    user->AppendUserValue("Oslo");
    user->AppendUserValue("Bergen");
    m_locals.AddVariable(user);
    auto* pc = new DulPromptPcListVariable("&Codes", SqlInteger, ListOfValues, "Codes?", "/tmp/codes.txt", 4, 10, 0,
                                           0, 1, 1, 0, 1);
    pc->SetValueColumnNumber(2);
    m_locals.AddVariable(pc);
    auto* sql = new DulPromptSqlListVariable("&Name", SqlVarChar, OneValue, "Name?", 20, 0, 0, 0, 1, 1, 0, 1);
    sql->SetDataSource(kRefsDsn);
    sql->SetTable("ORDERS");
    sql->SetValueColumnName("NAME");
    m_locals.AddVariable(sql);

    TestDocumentOwner owner;
    const std::string text = owner.Write(*m_statement, "the body");
    const std::string path = WriteTestFile("written.xml", text);
    std::string output;
    EXPECT_EQ(Xmllint("--noout", path, output), 0) << output;
    EXPECT_EQ(Xmllint(std::string("--noout --relaxng '") + kSchema + "'", path, output), 0) << output << text;

    std::smatch crc;
    ASSERT_TRUE(std::regex_search(text, crc, std::regex("<\\?CRC ([0-9]+)\\?>")));
    // The checksum covers the bytes from "<Report" to the end of the text. The prolog, with the
    // CRC instruction itself, stays outside, so any byte written after the root would also have to
    // be counted.
    const std::string root = text.substr(text.find("<Report"));
    EXPECT_EQ(std::stoul(crc[1]), crc32(0, reinterpret_cast<const Bytef*>(root.data()), static_cast<uInt>(root.size())));
    EXPECT_EQ(std::regex_search(text, std::regex("<Font id=\"_[0-9]+\"><Name>Arial</Name><Style>0</Style>")), true);
    // The "><" at the end asks for an opening tag followed directly by a child element, so an
    // empty element that merely refers to a font is not counted.
    const std::regex fontObject("<Font id=\"_[0-9]+\"><");
    const auto fonts = std::distance(std::sregex_iterator(text.begin(), text.end(), fontObject), std::sregex_iterator());
    // Two fonts shared by items 0 and 1 plus two defaults for item 2 make 4. If each item wrote
    // its own data and heading font, the count would be 6.
    EXPECT_EQ(fonts, 4) << "the first two items share their two fonts; the third has the two defaults";

    const ReadResult result = Read(text);
    // This has to stop the test, as the lines below use the items of m_read. Boxes() is tested for
    // empty first because back() on an empty vector is undefined.
    ASSERT_TRUE(result.read) << result.archiveCause << " " << (Boxes().empty() ? "" : Boxes().back());
    EXPECT_FALSE(result.dataSourceChanged);
    EXPECT_TRUE(result.runInBatch);
    EXPECT_EQ(Str(m_read->SystemText()), Str(m_statement->SystemText()));
    ASSERT_EQ(m_read->NumberOfSelectItems(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ItemState(*m_read, i), ItemState(*m_statement, i)) << i;
    EXPECT_EQ(Str(m_read->FormatInfoAt(0).HeadingText()), "Order\r\nnumber");
    // ItemState holds the data font only, so the italic flag that tells the heading font from the
    // data font is checked here.
    EXPECT_EQ(m_read->FormatInfoAt(0).HeadingFont().lfItalic, 1);
    EXPECT_EQ(m_read->SelectItemAt(2)->SelectItemHandle(), m_statement->SelectItemAt(2)->SelectItemHandle());

    ASSERT_EQ(m_readLocals.GetNumberOfVariables(), m_locals.GetNumberOfVariables());
    for (const char* name : {"Region", "Amounts", "City", "Codes", "Name"}) {
        DulVariable* written = m_locals.GetVariable(name);
        DulVariable* read = m_readLocals.GetVariable(name);
        ASSERT_NE(read, nullptr) << name;
        // The class is compared as well as the content, so a list prompt must not come back as a
        // prompt of another kind.
        EXPECT_EQ(read->GetVariableClass(), written->GetVariableClass()) << name;
        EXPECT_TRUE(read->IsEqual(*written)) << name;
    }
    CString value;
    m_readLocals.GetVariable("Amounts")->Value2(value, XmlValue);
    EXPECT_EQ(Str(value), "99.25");
}

// Every shape of statement goes through the document and back unchanged.

// Listed masks are shared by every column that uses them: a restored item's
// replacement texts go on a mask of its own.
TEST_F(QueryDocumentTest, ARestoredMaskLeavesTheSharedListedMaskAsItWas)
{
    Parse("SELECT O.ID FROM ORDERS O");
    DulEditMaskManager masks;
    DulEditMask* listed = masks.AllocateInternalMask("#,##0", DulEditMask::Numeric);
    ASSERT_NE(listed, nullptr);
    DulFormatInfo format = m_statement->FormatInfoAt(0);
    // The third argument is the text shown for a null value. This mask has the same picture as the
    // listed one and differs only in that text, which is what tempts a reader to reuse the listed
    // mask.
    format.SetEditMask(masks.AllocateInternalMask("#,##0", DulEditMask::Numeric, "n/a"));
    m_statement->SetFormatInfoAt(0, &format);

    TestDocumentOwner owner;
    const ReadResult result = Read(owner.Write(*m_statement, "the body"));
    ASSERT_TRUE(result.read) << result.archiveCause;
    // The pointer was taken before the document was read. Had restoring put "n/a" on the shared
    // mask, it would show here instead of "NULL".
    EXPECT_EQ(Str(listed->GetNullValueReplacementText()), "NULL");
    const DulEditMask* restored = m_read->FormatInfoAt(0).EditMask();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(Str(restored->GetNullValueReplacementText()), "n/a");
}
// A document reads back to the same statement whatever the regional
// settings of its writer and of its reader.
TEST_F(QueryDocumentTest, LiteralsReadBackTheSameUnderEveryRegionalSetting)
{
    RefsExec("DROP TABLE IF EXISTS DOCDATES");
    RefsExec("CREATE TABLE DOCDATES (ID INTEGER, BORN DATE, AMT DECIMAL(7,2))");
    // Rows 1 and 2 differ only by day and month changing places, so a misread date selects row 2.
    // Row 3 has the right date but the amount 2, so it appears if 1.75 is misread as 175. Only
    // "1;" is correct.
    RefsExec("INSERT INTO DOCDATES VALUES (1, '2024-07-04', 1.5), (2, '2024-04-07', 1.5), (3, '2024-07-04', 2)");
    const struct {
        DulLocaleItems writer;
        DulLocaleItems reader;
    } pairs[] = {
        {UnitedStatesItems(), GermanItems()},
        {UnitedStatesItems(), JapaneseItems()},
        {GermanItems(), UnitedStatesItems()},
        {JapaneseItems(), GermanItems()},
    };
    // The inner block ends the writer's settings object before the reader's is made, so the
    // document text is all that passes from one setting to the other.
    for (const auto& pair : pairs) {
        std::string text;
        {
            TestLocale settings(pair.writer);
            m_statement = std::make_unique<DulSelectStatement>(&m_locals, m_globals.get(), m_manager.get());
            Parse("SELECT ID FROM DOCDATES WHERE BORN = { d '2024-07-04' } AND AMT < 1.75");
            text = TestDocumentOwner().Write(*m_statement);
        }
        TestLocale settings(pair.reader);
        const ReadResult result = Read(text);
        ASSERT_TRUE(result.read) << text << (Boxes().empty() ? "" : "\n" + Boxes().back());
        CString runTime;
        DulSqlError error;
        m_read->GetRunTimeText(runTime, error, 0, nullptr, nullptr, -1);
        // The run-time text is executed on SQLite, which judges what the literals mean and not how
        // they are spelled.
        EXPECT_EQ(RefsRows(Str(runTime)), "1;") << Str(runTime);
    }
}

// A document read and written again comes out as it was written, though
// nothing but the read statement holds its edit masks any more.
TEST_F(QueryDocumentTest, ADocumentReadAndWrittenAgainComesOutEqual)
{
    Parse("SELECT O.ID, O.NAME FROM ORDERS O");
    {
        DulFormatInfo format = m_statement->FormatInfoAt(0);
        ASSERT_TRUE(format.SetEditMask("#,##0", DulEditMask::Numeric));
        m_statement->SetFormatInfoAt(0, &format);
    }
    const std::string written = TestDocumentOwner().Write(*m_statement, "the body");
    // Destroyed after writing and before reading, so the first statement cannot keep alive a mask
    // that m_read ought to hold for itself.
    m_statement.reset();

    ASSERT_TRUE(Read(written).read);
    const std::string again = TestDocumentOwner().Write(*m_read, "the body");
    // The whole text is compared, so ids, their order and the CRC must come out the same too, not
    // just the content.
    EXPECT_EQ(again, written);
}

TEST_F(QueryDocumentTest, StatementsOfEveryShapeReadBackAsWritten)
{
    const char* const shapes[] = {
        "SELECT O.ID, C.CITY FROM ORDERS O INNER JOIN CUSTOMERS C ON O.ID = C.ID",
        "SELECT O.ID, C.CITY FROM ORDERS O LEFT OUTER JOIN CUSTOMERS C ON O.ID = C.ID",
        "SELECT ID, NAME FROM ORDERS UNION SELECT ID, NAME FROM ORDERS_COPY",
        "SELECT ID FROM ORDERS WHERE ID IN (SELECT ID FROM CUSTOMERS)",
        "SELECT NAME, SUM(AMT) FROM ORDERS GROUP BY NAME HAVING SUM(AMT) > 1",
        "SELECT CASE WHEN ID = 1 THEN 'one' ELSE 'more' END FROM ORDERS",
        "SELECT ID, NAME FROM ORDERS ORDER BY NAME DESC",
        "SELECT O.NAME FROM ORDERS O WHERE NOT EXISTS (SELECT 1 FROM CUSTOMERS C WHERE O.ID = C.ID)",
        "SELECT LENGTH(NAME), COUNT(*) FROM ORDERS GROUP BY LENGTH(NAME)",
        "SELECT O.ID, C.CITY FROM ORDERS O INNER JOIN CUSTOMERS C ON O.ID = C.ID "
        "LEFT OUTER JOIN ORDERS_COPY P ON P.ID = O.ID",
        "SELECT ID FROM ORDERS WHERE ID = 1 UNION SELECT ID FROM ORDERS WHERE ID = 2",
    };
    for (const char* shape : shapes) {
        // Each shape starts from a new statement, so no items, handles or column numbers are left
        // from the shape before.
        m_statement = std::make_unique<DulSelectStatement>(&m_locals, m_globals.get(), m_manager.get());
        Parse(shape);
        TestDocumentOwner owner;
        const std::string text = owner.Write(*m_statement);
        std::string output;
        EXPECT_EQ(Xmllint(std::string("--noout --relaxng '") + kSchema + "'", WriteTestFile("shape.xml", text), output),
                  0) << shape << "\n" << output;
        const ReadResult result = Read(text);
        ASSERT_TRUE(result.read) << shape << (Boxes().empty() ? "" : "\n" + Boxes().back());
        EXPECT_EQ(Str(m_read->SystemText()), Str(m_statement->SystemText())) << shape;
        CString runTime;
        DulSqlError error;
        m_read->GetRunTimeText(runTime, error, 0, nullptr, nullptr, -1);
        // The reference rows come from running the original SQL directly. Sorting hides the row
        // order, so for the ORDER BY shape it is the SystemText comparison above that guards the
        // ordering.
        EXPECT_EQ(SortedRows(RefsRows(Str(runTime))), SortedRows(RefsRows(shape))) << Str(runTime);
        ASSERT_EQ(m_read->NumberOfSelectItems(), m_statement->NumberOfSelectItems()) << shape;
        for (int i = 0; i < m_read->NumberOfSelectItems(); ++i)
            EXPECT_EQ(ItemState(*m_read, i), ItemState(*m_statement, i)) << shape << " " << i;
        // The counters are compared as well as the items, since equal items alone would not show
        // that numbering goes on from the same place.
        EXPECT_EQ(m_read->LastItemHandle(), m_statement->LastItemHandle()) << shape;
        EXPECT_EQ(m_read->NextDefaultColumnNumber(), m_statement->NextDefaultColumnNumber()) << shape;
    }
}

// A sub-select naming a column of the SELECT around it keeps that column's
// table through the document, with aliases and without, whether or not the
// sub-select's own table has a column of that name.
TEST_F(QueryDocumentTest, CorrelatedSubSelectsReadBackCorrelated)
{
    // Both tables have CUSNUM, so a column that loses its table can still resolve, to the wrong
    // one. Customer 1 has two orders, 2 and 4 have one each, and 3, 5 and 6 have none.
    for (const char* sql : {"DROP TABLE IF EXISTS CUSTMR", "DROP TABLE IF EXISTS ORDHDR",
                            "CREATE TABLE CUSTMR (CUSNUM INTEGER, REGCD CHAR(2))",
                            "INSERT INTO CUSTMR VALUES (1, 'N'), (2, 'S'), (3, 'N'), (4, 'E'), (5, 'N'), (6, 'S')",
                            "CREATE TABLE ORDHDR (ORDNUM INTEGER, CUSNUM INTEGER, AMOUNT INTEGER)",
                            "INSERT INTO ORDHDR VALUES (10, 1, 5), (11, 1, 7), (12, 2, 5), (13, 4, 1)"})
        RefsExec(sql);
    // Each shape gives other rows once the link to the outer SELECT is lost. The first EXISTS
    // gives customers 1, 2 and 4; comparing O.CUSNUM with itself would give all six. Likewise 1 <
    // COUNT(*) gives only customer 1, but all six if the count becomes the total of 4.
    const char* const shapes[] = {
        "SELECT C.CUSNUM FROM CUSTMR C WHERE EXISTS (SELECT 1 FROM ORDHDR O WHERE O.CUSNUM = C.CUSNUM)",
        "SELECT CUSNUM FROM CUSTMR WHERE EXISTS (SELECT 1 FROM ORDHDR WHERE ORDHDR.CUSNUM = CUSTMR.CUSNUM)",
        "SELECT CUSNUM FROM CUSTMR WHERE NOT EXISTS (SELECT 1 FROM ORDHDR O WHERE O.CUSNUM = CUSTMR.CUSNUM)",
        "SELECT C.CUSNUM FROM CUSTMR C WHERE 5 IN (SELECT O.AMOUNT FROM ORDHDR O WHERE O.CUSNUM = C.CUSNUM)",
        "SELECT CUSNUM FROM CUSTMR WHERE 5 IN (SELECT AMOUNT FROM ORDHDR WHERE ORDHDR.CUSNUM = CUSTMR.CUSNUM)",
        "SELECT C.CUSNUM FROM CUSTMR C WHERE 1 < (SELECT COUNT(*) FROM ORDHDR O WHERE O.CUSNUM = C.CUSNUM)",
        "SELECT CUSNUM FROM CUSTMR WHERE 0 = (SELECT COUNT(*) FROM ORDHDR WHERE ORDHDR.CUSNUM = CUSTMR.CUSNUM)",
        "SELECT C.CUSNUM FROM CUSTMR C WHERE C.CUSNUM > (SELECT MIN(D.CUSNUM) FROM CUSTMR D WHERE D.REGCD = C.REGCD)",
        // The outer SELECT also names the shared column, with its alias and without.
        "SELECT C.CUSNUM FROM CUSTMR C WHERE EXISTS (SELECT 1 FROM ORDHDR O WHERE O.CUSNUM = C.CUSNUM) AND C.CUSNUM > 0",
        "SELECT CUSNUM FROM CUSTMR C WHERE EXISTS (SELECT 1 FROM ORDHDR O WHERE O.CUSNUM = C.CUSNUM) AND CUSNUM > 0",
        "SELECT CUSNUM FROM CUSTMR WHERE CUSNUM IN (SELECT O.CUSNUM FROM ORDHDR O WHERE O.CUSNUM = CUSTMR.CUSNUM) "
        "AND CUSNUM > 0",
    };
    for (const char* shape : shapes) {
        // Taken from the original SQL before anything is parsed, these rows are the yardstick for
        // three later stages: text validated twice, document read back, and restored text
        // validated again.
        const std::string rows = SortedRows(RefsRows(shape));
        m_statement = std::make_unique<DulSelectStatement>(&m_locals, m_globals.get(), m_manager.get());
        Parse(shape);
        // Its validated text validated once more.
        const std::string validated = Str(m_statement->SystemText());
        // Validation must accept its own output without changing its meaning. The text is held in
        // a separate string because Parse replaces the statement it came from.
        Parse(validated.c_str());
        EXPECT_EQ(SortedRows(RefsRows(Str(m_statement->SystemText()))), rows) << validated;
        const ReadResult result = Read(TestDocumentOwner().Write(*m_statement));
        ASSERT_TRUE(result.read) << shape << (Boxes().empty() ? "" : "\n" + Boxes().back());
        EXPECT_EQ(Str(m_read->SystemText()), Str(m_statement->SystemText())) << shape;
        CString runTime;
        DulSqlError error;
        m_read->GetRunTimeText(runTime, error, 0, nullptr, nullptr, -1);
        EXPECT_EQ(SortedRows(RefsRows(Str(runTime))), rows) << Str(runTime);
        // The statement read back, validated again.
        const std::string read = Str(m_read->SystemText());
        // Checks that the restored statement is still usable for editing: its own text is set and
        // validated on the same object, again from a copy.
        ASSERT_FALSE(m_read->SetText(read.c_str())->HasError()) << read;
        ASSERT_FALSE(m_read->Validate(0)->HasError()) << MessageOf(*m_read->GetSqlError());
        EXPECT_EQ(SortedRows(RefsRows(Str(m_read->SystemText()))), rows) << read;
    }
}

} // namespace
