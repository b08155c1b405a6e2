// Answer lists: fixed lists with descriptions, user-entered lists, lists of
// a table column through the data engine, and lists read from PC files
// written by LibreOffice; their archive forms old and new.
#include "VariableTestSupport.h"

#include "DulDataContainer.h"
#include "DulDataSourceManager.h"
#include "DulMessageBox.h"
#include "DulPromptListVariable.h"
#include "DulPromptPcListVariable.h"
#include "DulPromptSqlListVariable.h"
#include "DulPromptUserListVariable.h"
#include "DulVariableManager.h"
#include "EngineOdbcFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Adds nothing to VariableTest but keeps these tests in a suite apart from the LibreOffice ones,
// which are skipped where that program is not installed.
class AnswerListsTest : public VariableTest {};

std::vector<std::string> Items(const DulAnswerItems& items)
{
    std::vector<std::string> texts;
    for (int i = 0; i < items.items.GetSize(); ++i)
        texts.emplace_back(items.items[i]);
    return texts;
}

// Answer files LibreOffice writes, made once: a dBASE table from a CSV text,
// and a CSV text from that table (its heading names the dBASE fields).
class LibreOfficeFiles : public VariableTest {
protected:
    static void SetUpTestSuite()
    {
        // Leaving early keeps s_folder empty, and SetUp takes an empty folder name as the sign to
        // skip.
        if (std::system("command -v soffice >/dev/null") != 0)
            return;
        char pattern[] = "/tmp/kvsql-answer-files-XXXXXX";
        s_folder = mkdtemp(pattern);
        // After the heading, each row is a case of its own: a full row, a description without a
        // code, a code without a description, and a lower-case code that shows whether
        // upper-casing took place.
        std::ofstream(s_folder + "/source.csv") << "CODE,NAME\nA1,Alpha\n,Blank code\nB2,\nc3,Gamma\n";
        // The order matters: the second run reads the table that the first one wrote.
        Convert("--infilter=CSV:44,34,76,1 --convert-to dbf:dBase", "source.csv", "answers.dbf");
        Convert("--convert-to csv", "answers.dbf", "answers.csv");
    }
    static void TearDownTestSuite()
    {
        if (!s_folder.empty())
            std::filesystem::remove_all(s_folder);
        s_folder.clear();
    }
    void SetUp() override
    {
        VariableTest::SetUp();
        if (s_folder.empty())
            GTEST_SKIP() << "soffice (LibreOffice) is not installed: answer files it writes are not checked";
        // Without the program the tests are skipped, but a program that is there and wrote nothing
        // is a failure. Convert stays silent about a failed run, so it comes to light here.
        ASSERT_TRUE(std::filesystem::exists(File("answers.dbf")) && std::filesystem::exists(File("answers.csv")))
            << "soffice wrote no answer files into " << s_folder;
    }
    static std::string File(const char* name) { return s_folder + "/" + name; }

private:
    // Runs soffice with a profile of its own, so it neither meets a running
    // office nor touches the user's; the result renamed to `output`.
    static void Convert(const std::string& how, const char* input, const char* output)
    {
        const std::string out = s_folder + "/out";
        const std::string command = "cd '" + s_folder + "' && soffice -env:UserInstallation=file://" + s_folder +
                                    "/profile --headless " + how + " --outdir '" + out + "' " + input +
                                    " >/dev/null 2>&1";
        // The output file is then simply absent, which SetUp reports.
        if (std::system(command.c_str()) != 0)
            return;
        // The result takes its name from the input and its extension from the output: source.csv
        // converted for answers.dbf is written as out/source.dbf and then moved to answers.dbf.
        // The separate out folder keeps results away from the inputs.
        const std::string written = out + "/" + std::filesystem::path(input).stem().string() +
                                    std::filesystem::path(output).extension().string();
        std::filesystem::rename(written, s_folder + "/" + output);
    }
    static inline std::string s_folder;
};

DulPromptPcListVariable PcList(const std::string& file, VariableValueType valueType)
{
    return DulPromptPcListVariable("&P", SqlVarChar, valueType, "Which?", file.c_str(), 10, 0, 0, 0, 1, 1, 0, 1);
}

} // namespace

TEST_F(AnswerListsTest, AValueAndItsDescriptionGoInTogetherOrNotAtAll)
{
    // The calls below return 1 for a pair taken in and 23 for a value refused. The list is of
    // integers, so "two" cannot be stored.
    DulPromptListVariable list("&L", SqlInteger, OneValue, "Pick", 0, 0, 0, 0, 0, 1, 0, 1);
    EXPECT_EQ(list.AppendAvailableValue("1", "One"), 1);
    EXPECT_EQ(list.AppendAvailableValue("two", "Two"), 23) << "not a number: neither goes in";
    EXPECT_EQ(list.AppendAvailableValue("3", ""), 1);
    // Only the value is required: an empty description was accepted above and left the bare item
    // "3", while an empty value is refused even with a description.
    EXPECT_EQ(list.AppendAvailableValue("", "Nothing"), 23);
    DulAnswerItems items;
    list.AnswerItems(items);
    EXPECT_EQ(Items(items), (std::vector<std::string>{"One\t1", "3"}));
    EXPECT_EQ(items.TabStopCharacters(), 4);
    EXPECT_EQ(list.GetAnswerListSource(), DulPromptVariable::DataSourceList);

    DulPromptListVariable empty;
    EXPECT_EQ(empty.AppendAvailableValue("1", "One"), 2) << "a list without columns is never dereferenced";
    const std::vector<BYTE> bytes = StoreArchive([&](CArchive& ar) { ar << static_cast<CObject*>(&list); });
    CObject* loaded = nullptr;
    ASSERT_TRUE(LoadArchive(bytes, [&](CArchive& ar) { ar >> loaded; }));
    std::unique_ptr<CObject> owned(loaded);
    EXPECT_STREQ(loaded->GetRuntimeClass()->m_lpszClassName, "DulPromptVariable") << "the list is not stored";
}

TEST_F(AnswerListsTest, UserListsKeepTheirValuesAsEntered)
{
    DulPromptUserListVariable list("&U", SqlVarChar, ListOfValues, "Pick", 10, 0, 0, 1, 1, 1, 0, 0);
    for (const char* value : {"north", "South"})
        EXPECT_EQ(list.AppendUserValue(value), 1);
    DulVariableManager manager;
    // The manager is given a copy because the list itself is a local object, which the manager
    // must not come to own.
    manager.AddVariable(list.CopyObject());
    const std::vector<BYTE> bytes = StoreArchive([&](CArchive& ar) { manager.Serialize(ar); });
    DulVariableManager loaded;
    ASSERT_TRUE(LoadArchive(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }));
    auto* back = dynamic_cast<DulPromptUserListVariable*>(loaded.GetVariable("&U"));
    ASSERT_NE(back, nullptr);
    DulAnswerItems items;
    // The values return in the order and the case in which they were entered.
    back->AnswerItems(items);
    EXPECT_EQ(Items(items), (std::vector<std::string>{"north", "South"}));

    // The list object must be a VARCHAR column.
    DulPromptUserListVariable other("&U", SqlInteger, OneValue, "Pick", 0, 0, 0, 0, 1, 1, 0, 0);
    other.SetVariableAttributes(SqlInteger, 0, 0, 0, 1);
    std::vector<BYTE> wrong = StoreArchive([&](CArchive& ar) { ar << static_cast<CObject*>(&other); });
    // Both class names have 14 characters, so one can be written over the other without moving any
    // byte or upsetting the stored name length. The load can then fail only because of the class
    // it names.
    const std::string from = "DulVarCharData", to = "DulIntegerData";
    // The variable itself is an integer, so the VARCHAR class name found here belongs to the list
    // of entered values.
    const auto at = std::search(wrong.begin(), wrong.end(), from.begin(), from.end());
    ASSERT_NE(at, wrong.end());
    std::copy(to.begin(), to.end(), at);
    CObject* refused = nullptr;
    EXPECT_FALSE(LoadArchive(wrong, [&](CArchive& ar) { ar >> refused; }));
}

TEST_F(AnswerListsTest, SqlListsReadTheirSourceInEveryArchiveForm)
{
    DulPromptSqlListVariable list("&S", SqlVarChar, OneValue, "Pick", 10, 0, 0, 0, 1, 1, 0, 1);
    // The details count as missing until the source is set; the same call gives 1 after the
    // setters below.
    EXPECT_EQ(list.SourceDetailsInitialized(), 0);
    list.SetDataSource("DEMO");
    list.SetTable("parts");
    list.SetValueColumnName("code");
    list.SetDescriptionColumnName("name");
    list.SetSortType(DulDataSource::SortValueDescending);
    EXPECT_EQ(list.SourceDetailsInitialized(), 1);
    const std::vector<BYTE> bytes = StoreArchive([&](CArchive& ar) { ar << static_cast<CObject*>(&list); });
    CObject* loaded = nullptr;
    ASSERT_TRUE(LoadArchive(bytes, [&](CArchive& ar) { ar >> loaded; }));
    std::unique_ptr<CObject> owned(loaded);
    auto* back = dynamic_cast<DulPromptSqlListVariable*>(loaded);
    ASSERT_NE(back, nullptr);
    // Equality covers the list as a whole; the sort type is also read on its own, since the older
    // form below differs in it.
    EXPECT_EQ(back->IsEqual(list), 1);
    DulDataSource::AllowedValuesSortType sort;
    back->SortType(sort);
    EXPECT_EQ(sort, DulDataSource::SortValueDescending);

    // The older form: no marker, no version, no sort type.
    const std::string marker = "\x08Kestrova\x02";
    // The old form is cut out of the new one, so the remaining bytes are exactly those the current
    // code stores.
    std::vector<BYTE> old = bytes;
    const auto at = std::search(old.begin(), old.end(), marker.begin(), marker.end());
    ASSERT_NE(at, old.end());
    // The marker text is a length byte of 8, the eight letters and a 02 byte, ten bytes in all.
    // One more byte goes with it, so eleven are cut.
    old.erase(at, at + marker.size() + 1);
    // The sort type is the last thing stored and takes two bytes.
    old.resize(old.size() - 2);
    // The first object is still held by owned, so this pointer is free for the next load. Once
    // owned is reset below, back no longer points to a live object.
    loaded = nullptr;
    ASSERT_TRUE(LoadArchive(old, [&](CArchive& ar) { ar >> loaded; }));
    owned.reset(loaded);
    static_cast<DulPromptSqlListVariable*>(loaded)->SortType(sort);
    EXPECT_EQ(sort, DulDataSource::SortDescriptionAscending) << "a description column sorts by it";
}

TEST_F(AnswerListsTest, ASqlListOfAMissingDataSourceTellsWhy)
{
    EngineTest::Folder();
    DulDataSourceManager sources("Report", "4.5", 0, "", 30000L, 0, "", 1);
    // The list ends up with a pointer to sources, so sources is declared first and outlives the
    // manager.
    DulVariableManager manager(&sources);
    auto* list = new DulPromptSqlListVariable("&S", SqlVarChar, OneValue, "Pick", 10, 0, 0, 0, 1, 1, 0, 1);
    list->SetDataSource("NO_SUCH_SOURCE");
    list->SetTable("cat_parts");
    list->SetValueColumnName("name");
    manager.AddVariable(list);
    EXPECT_EQ(list->GetDataSourceManager(), &sources) << "the manager hands its data sources on";
    DulAllowedValues* values = nullptr;
    // The call only reports that it failed; the reason is kept in the list's error object and read
    // from there.
    EXPECT_FALSE(list->GetAllowedValues(nullptr, values));
    CString message;
    list->VariableError().Message(message);
    EXPECT_EQ(std::string(message), "The data source does not exist.");
}

TEST_F(LibreOfficeFiles, PcListsShowTheirValuesAndDescriptions)
{
    // Gathers the texts of message boxes for the whole test, so the last check shows that no file
    // or column gave cause for one.
    DulMessageBoxes boxes;
    struct Case {
        const char* file;
        int valueColumn;
        int descriptionColumn;
        std::vector<std::string> items;
    };
    // With codes as values, the row without a code is dropped and B2 stands alone for want of a
    // name. With column 1 as both value and description, each name is shown once and the row
    // without a name is dropped. The CSV text has a further item, because its heading row is read
    // as data.
    const Case cases[] = {
        {"answers.dbf", 0, 1, {"Alpha\tA1", "B2", "Gamma\tc3"}},
        {"answers.dbf", 1, 1, {"Alpha", "Blank code", "Gamma"}},
        {"answers.csv", 0, 1, {"NAME,C,10\tCODE,C,2", "Alpha\tA1", "B2", "Gamma\tc3"}},
    };
    for (const Case& c : cases) {
        DulPromptPcListVariable list = PcList(File(c.file), OneValue);
        list.SetValueColumnNumber(c.valueColumn);
        list.SetDescriptionColumnNumber(c.descriptionColumn);
        DulDataContainer data;
        // Reading and listing are two steps: the container filled here is what AnswerItems works
        // from, so a failed read ends the test.
        ASSERT_EQ(list.OpenAndReadFile(data), 1) << c.file;
        DulAnswerItems items;
        EXPECT_EQ(list.AnswerItems(data, items), 1);
        EXPECT_EQ(Items(items), c.items) << c.file;
    }
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(LibreOfficeFiles, DoNotPromptFillsTheVariableFromTheFileWithoutAPrompt)
{
    {
        DulMessageBoxes boxes;
        DulPromptPcListVariable list = PcList(File("answers.dbf"), ListOfValues);
        list.SetUppercase(1);
        list.SetDoNotPrompt(1);
        EXPECT_EQ(list.InitializeNoPrompt(), 1);
        // All four rows become values here: the blank code, which the list of items leaves out, is
        // kept as a null, and c3 becomes C3.
        EXPECT_EQ(std::string(list.AllValues(ColumnTextValue, ',', '\'', nullptr)), "'A1','NULL','B2','C3'")
            << "a blank cell is a null value; upper-cased after its check";
        EXPECT_TRUE(boxes.Texts().empty());
    }
    // The run-time prompt (not silent) fills it and, with nothing left to
    // ask, shows no dialog.
    auto* single = new DulPromptPcListVariable(PcList(File("answers.csv"), OneValue));
    single->SetValueColumnNumber(1);
    single->SetDoNotPrompt(1);
    DulVariableManager manager;
    manager.AddVariable(single);
    // This array only names the variables to ask for; it does not own them.
    CObArray variables;
    variables.Add(single);
    EXPECT_EQ(DulVariableManager::DisplayVariablePromptDialog(&variables, nullptr, DulVariableManager::PromptAgain,
                                                              nullptr),
              1);
    // A one-value variable takes just the first row, and column 1 of that row is the heading of
    // the name field.
    EXPECT_EQ(std::string(single->AllValues(ColumnTextValue, ',', '\'', nullptr)), "'NAME,C,10'")
        << "the first row of LibreOffice's text is its heading";
}

TEST_F(LibreOfficeFiles, ColumnsPastTheEndOfTheFileAreReported)
{
    DulMessageBoxes boxes;
    DulPromptPcListVariable pastTheEnd = PcList(File("answers.dbf"), OneValue);
    // The file has only columns 0 and 1. A missing value column makes the call fail with 3, since
    // there is nothing to fill the variable with.
    pastTheEnd.SetValueColumnNumber(5);
    EXPECT_EQ(pastTheEnd.InitializeNoPrompt(), 3);
    EXPECT_EQ(boxes.Texts().back(), "The value column does not exist in the input file");
    // The value column is made good again, so the next message can come only from the description
    // column. That one is reported too, but the call still returns 1.
    pastTheEnd.SetValueColumnNumber(0);
    pastTheEnd.SetDescriptionColumnNumber(7);
    EXPECT_EQ(pastTheEnd.InitializeNoPrompt(), 1);
    EXPECT_EQ(boxes.Texts().back(), "The description column does not exist in the input file");
}

TEST_F(AnswerListsTest, PcFilesThatCannotBeReadEndWithoutAHang)
{
    DulMessageBoxes boxes;
    const std::string folder = EngineTest::Folder() + "/pc_lists";
    ::mkdir(folder.c_str(), 0700);
    const std::string fifo = folder + "/answers.fifo";
    ::unlink(fifo.c_str());
    // mkfifo fails when the name exists, so a pipe left by an earlier run is removed first.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A missing file, a folder and a named pipe that nobody writes to. An ordinary open of such a
    // pipe for reading waits for a writer, so the code must refuse it without waiting.
    for (const std::string& file : {folder + "/missing.csv", folder, fifo}) {
        DulPromptPcListVariable list = PcList(file, OneValue);
        DulDataContainer data;
        EXPECT_EQ(list.OpenAndReadFile(data), DulPromptPcListVariable::kFileNotOpened) << file;
        // The file is tried again through the no-prompt path, which has to give the same code and
        // leave its message as the latest one.
        EXPECT_EQ(list.InitializeNoPrompt(), DulPromptPcListVariable::kFileNotOpened);
        EXPECT_EQ(boxes.Texts().back(), "Unable to open prompt input file '" + file + "'");
    }
}

TEST_F(AnswerListsTest, PcListArchivesWithAndWithoutTheMarker)
{
    // The file is never opened here; only its name is stored, so it need not exist.
    DulPromptPcListVariable list = PcList("answers.dbf", OneValue);
    list.SetDoNotPrompt(1);
    list.SetValueColumnNumber(2);
    const std::vector<BYTE> bytes = StoreArchive([&](CArchive& ar) { ar << static_cast<CObject*>(&list); });
    // file name, marker -2, value column, description column, do-not-prompt
    const std::vector<BYTE> tail = {0xFE, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(std::vector<BYTE>(bytes.end() - tail.size(), bytes.end()), tail);
    std::vector<BYTE> old(bytes.begin(), bytes.end() - tail.size());
    // The old form has just the two column numbers after the file name, eight bytes in place of
    // sixteen.
    old.insert(old.end(), {2, 0, 0, 0, 1, 0, 0, 0});
    CObject* loaded = nullptr;
    ASSERT_TRUE(LoadArchive(old, [&](CArchive& ar) { ar >> loaded; }));
    std::unique_ptr<CObject> owned(loaded);
    auto* back = static_cast<DulPromptPcListVariable*>(loaded);
    EXPECT_EQ(back->ValueColumnNumber(), 2);
    EXPECT_EQ(back->DescriptionColumnNumber(), 1);
    // The old form has no place for this setting, so it reads as 0 although the list that was
    // stored had it on.
    EXPECT_EQ(back->GetDoNotPrompt(), 0);
}
