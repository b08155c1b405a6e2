// A model read from the older form whose data source is gone: the question
// answered No (nothing runs) and Yes (the change-of-source sheet, a source
// picked there, the model runs on it), and the sheet cancelled; offscreen,
// with a picture of the sheet when MDLR_PICTURES names a folder.
#include "KvlMdlrApp.h"
#include "KvlModelDefn.h"
#include "MdlrTestFolder.h"
#include "MdlrTexts.h"

#include <DulDataSourceManager.h>
#include <DulResultSet.h>
#include <DulSelectStatement.h>
#include <DulVariableManager.h>
#include <KvProfile.h>
#include <KvlDataSourcePage.h>
#include <KvlPropertySheet.h>
#include <KvlQueryListCtrl.h>
#include <KvlRolapProperty.h>
#include <mfc/CArchive.h>
#include <mfc/CFile.h>
#include <mfc/KvHooks.h>

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

namespace {

// The message box handler is a plain function and cannot carry state, so the texts shown and the
// answers still to give are kept here. SetUp empties both.
std::vector<std::string> g_boxes;
std::vector<int> g_answers;

int AnswerBox(LPCTSTR text, UINT, UINT)
{
    g_boxes.emplace_back(text);
    // Answers are used up from the front, and IDOK is given once none are left. With {IDNO}, the
    // first box gets IDNO and a second one IDOK.
    const int answer = g_answers.empty() ? IDOK : g_answers.front();
    if (!g_answers.empty())
        g_answers.erase(g_answers.begin());
    return answer;
}

BOOL QueryHostString(UINT id, CString& text)
{
    text = mdlr::Text(id);
    // An id without a text is reported as not found.
    return !text.IsEmpty();
}

// Once a window of type W is the modal one, action runs on it.
template <class W>
void OnModal(std::function<void(W*)> action)
{
    // Call this before the call that opens the window, since that one returns only after the
    // window is closed; the timer fires in the window's own event loop. While no window of type W
    // is the modal one, the function arms itself again every 10 ms. The action is copied into the
    // timer, because OnModal returns at once.
    QTimer::singleShot(10, [action] {
        if (auto* window = dynamic_cast<W*>(QApplication::activeModalWidget()))
            action(window);
        else
            OnModal<W>(action);
    });
}

void WriteDatabase(const std::string& path, const char* rows)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The table is dropped first, so a database that already has it can be written again. rows is
    // the text that follows VALUES.
    const std::string sql = std::string("DROP TABLE IF EXISTS SALES; CREATE TABLE SALES (REGION VARCHAR(8), QTY "
                                        "SMALLINT); INSERT INTO SALES VALUES ") + rows + ";";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class SourceChange : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::string& folder = mdlrtest::Folder();
        // The two databases share no region, so the rows of a result tell which one was read.
        WriteDatabase(folder + "/model.db", "('NE', 1), ('NW', 2)");
        WriteDatabase(folder + "/other.db", "('SE', 3), ('SW', 4), ('S', 5)");
        // The host's strings are the query program's (the same language module), as in a query host.
        KvSetStringLoader(QueryHostString);
        KvRegistry::SetString("Software/Kestrova/Query/Options", "DefaultSource", "ModelData");
        KvlMdlrApp::Instance().InitializeApp("Pivora", 1);
        s_model = folder + "/gone-source.sdm";
        WriteOlderModel(folder);
    }
    static void TearDownTestSuite()
    {
        // The string loader stays in place until the library has shut down.
        KvlMdlrApp::Instance().ShutdownApp();
        KvSetStringLoader(nullptr);
    }
    void SetUp() override
    {
        g_boxes.clear();
        g_answers.clear();
        KvSetMessageBoxHandler(AnswerBox);
    }
    void TearDown() override { KvSetMessageBoxHandler(nullptr); }

    // A model on the data source GoneData, which exists only while it is written.
    static void WriteOlderModel(const std::string& folder)
    {
        const std::string ini = folder + "/odbc.ini";
        std::string kept;
        {
            // Read in its own block, so the file is closed before it is appended to below.
            std::ifstream in(ini);
            kept.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // The stream is a temporary and closes at the end of the statement, so GoneData is on disk
        // before the manager below is made. It points at model.db, where the table SALES exists.
        std::ofstream(ini, std::ios::app) << "\n[GoneData]\nDriver=SQLite3\nDatabase=" << folder << "/model.db\n";
        {
            // This manager serves only the writing of the model and is gone before odbc.ini is put
            // back.
            DulDataSourceManager sources("PIVORA", "4.00", 0, "", 256, 0, "", 1);
            sources.SetDefaultDataSource(CString("ModelData"), 0);
            DulVariableManager variables(&sources);
            DulSelectStatement statement(nullptr, &variables, &sources);
            ASSERT_FALSE(statement.SetText("SELECT REGION, QTY FROM SALES")->HasError());
            ASSERT_FALSE(statement.Validate(0)->HasError());
            CString name("GoneData");
            // The statement was validated on ModelData and is moved to GoneData only now, so that
            // GoneData is the source it is saved with.
            ASSERT_EQ(KvlDataSourcePage::SetDataSource(statement, name, 0, nullptr), 1);
            statement.SetSelectItemPropertyAt(0, KvlRolapProperty("Region", 0, "", ""));
            statement.SetSelectItemPropertyAt(1, KvlRolapProperty("Quantity", 3, "", ""));
            CFile file;
            ASSERT_TRUE(file.Open(s_model.c_str(), CFile::modeCreate | CFile::modeWrite));
            CArchive ar(&file, CArchive::store);
            // The file holds this WORD and then the statement. Load expects a model read from it
            // to be in the state ReadBinary, so the layout has to stay.
            ar << WORD(1);
            statement.Serialize(ar);
            // Closing writes out what the archive still buffers, while the file is open.
            ar.Close();
        }
        // Writes the old text back over the file, so from here on GoneData is named only in the
        // saved model.
        std::ofstream(ini, std::ios::trunc) << kept;
    }
    static void Load(KvlModelDefn& model)
    {
        CFile file;
        ASSERT_TRUE(file.Open(s_model.c_str(), CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        model.Serialize(ar);
        ASSERT_EQ(model.GetState(), KvlModelDefn::ReadBinary);
    }
    // The sheet's data-source page, moved to the row of name.
    static KvlDataSourcePage* PickRow(KvlPropertySheet* sheet, const char* name)
    {
        // Gives nullptr when the active page is not the data-source page. When no row has the
        // name, the page is still returned, with its selection as it was.
        auto* page = dynamic_cast<KvlDataSourcePage*>(sheet->GetActivePage());
        if (page == nullptr)
            return nullptr;
        for (int row = 0; row < page->List()->GetItemCount(); ++row)
            if (page->RowName(row) == CString(name))
                page->List()->SetCurSel(row);
        return page;
    }
    static std::vector<std::string> Regions(DulResultSet& set)
    {
        std::vector<std::string> regions;
        // The last row is asked for before the total is read, because the loop runs up to that
        // total.
        set.RowExists(DulResultSet::kLastRow, 0);
        for (long row = 0; row < set.TotalNumberOfRows(); ++row) {
            CString region;
            int isNull = 0;
            set.GetValueAt(0, row, region, isNull, nullptr, 0);
            // Trailing blanks are cut, so the regions compare equal to plain literals.
            region.TrimRight();
            regions.emplace_back(static_cast<const char*>(region));
        }
        return regions;
    }

    static inline std::string s_model;
};

const char kQuestion[] = "The data source of the model 'sales' cannot be used:\n";

TEST_F(SourceChange, NoLeavesTheModelUnusableWithoutASheet)
{
    KvlModelDefn model("sales");
    Load(model);
    g_answers = {IDNO};
    bool sheetShown = false;
    QTimer watch;
    // No sheet should appear. If one does, it is noted and cancelled, so Validate can return and
    // the test fails instead of waiting for input.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* sheet = dynamic_cast<KvlPropertySheet*>(QApplication::activeModalWidget())) {
            sheetShown = true;
            sheet->PressCancel();
        }
    });
    watch.start(5);
    EXPECT_FALSE(model.Validate());
    EXPECT_FALSE(sheetShown);
    ASSERT_EQ(g_boxes.size(), 1u);
    // rfind from position 0 gives 0 only when the text starts with the question.
    EXPECT_EQ(g_boxes[0].rfind(kQuestion, 0), 0u) << g_boxes[0];
    EXPECT_NE(g_boxes[0].find("GoneData"), std::string::npos) << g_boxes[0];
    EXPECT_NE(g_boxes[0].find("Do you want to choose another data source?"), std::string::npos);
}

TEST_F(SourceChange, YesRunsTheModelOnTheSourcePickedInTheSheet)
{
    KvlModelDefn model("sales");
    Load(model);
    g_answers = {IDYES};
    std::vector<std::string> rows;
    // Set up before Validate, which shows the sheet and waits for it. The action therefore runs
    // inside that call, while the captured locals still exist.
    OnModal<KvlPropertySheet>([&](KvlPropertySheet* sheet) {
        EXPECT_EQ(sheet->windowTitle(), "Change Data Source");
        KvlDataSourcePage* page = PickRow(sheet, "OtherData");
        ASSERT_NE(page, nullptr);
        for (int row = 0; row < page->List()->GetItemCount(); ++row)
            rows.emplace_back(static_cast<const char*>(page->RowName(row)));
        if (const char* folder = std::getenv("MDLR_PICTURES"))
            sheet->grab().save(QString(folder) + "/change-data-source.png");
        sheet->PressOK();
    });
    ASSERT_TRUE(model.Validate());
    // GoneData is not offered, and the row with the empty name is the default one.
    EXPECT_EQ(rows, (std::vector<std::string>{"", "ModelData", "OtherData"})) << "the default row first";
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].rfind(kQuestion, 0), 0u) << g_boxes[0];
    DulResultSet* set = model.Run();
    ASSERT_NE(set, nullptr);
    // These regions are only in other.db, so the model did run on the picked source.
    EXPECT_EQ(Regions(*set), (std::vector<std::string>{"SE", "SW", "S"}));
    // The result set is handed back to its own data source for deletion.
    set->DataSource()->DeleteDulResultSet(set);
}

TEST_F(SourceChange, ACancelledSheetLeavesTheModelUnusable)
{
    KvlModelDefn model("sales");
    Load(model);
    g_answers = {IDYES};
    OnModal<KvlPropertySheet>([](KvlPropertySheet* sheet) {
        // A row is picked before cancelling, so the test shows that the selection alone changes
        // nothing.
        PickRow(sheet, "OtherData");
        sheet->PressCancel();
    });
    EXPECT_FALSE(model.Validate());
    // The statement stayed on its own source: asked again, it fails the same way.
    g_answers = {IDNO};
    EXPECT_FALSE(model.Validate());
    // One box for each Validate: the cancelled sheet brought up no further one.
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[1].rfind(kQuestion, 0), 0u) << g_boxes[1];
}

} // namespace
