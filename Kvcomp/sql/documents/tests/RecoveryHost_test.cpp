// Data-source recovery while reading a query document whose source is the
// suite's own driver on the host stand-in: a user allowed only run-time
// access whose query lacks a table, and a sign-on the user cancels.
#include "BuilderWindows.h"
#include "CatalogHostFixture.h"
#include "SqlObjectTestSupport.h"

#include "DulMessageHandler.h"
#include "DulSelectStatement.h"
#include "DulVariableManager.h"
#include "KvlDialogAttributes.h"
#include "KvlPropertySheet.h"
#include "KvlSerializeSelect.h"

#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>
#include <mfc/CException.h>
#include <mfc/CFile.h>

#include <QDialog>
#include <QWidget>

#include <fstream>
#include <functional>
#include <optional>

namespace {

// A query of one column of the table on the stand-in's data source.
std::string Document(const char* table)
{
    return std::string("<?xml version='1.0' encoding='UTF-8'?><Report id=\"_1\"><Queries><Query id=\"_2\">"
                       "<DisplaySQL>SELECT CUSTNO FROM KVDEMO.") + table +
           "</DisplaySQL><Members><Column id=\"_10\"><Name>CUSTNO</Name><Ordinal>1</Ordinal></Column></Members>"
           "<TargetDependencies><UsesConnection id=\"_3\" href=\"#_31\"/></TargetDependencies></Query></Queries>"
           "<Elements><Connection id=\"_30\"><SpecialEnvironment>Query</SpecialEnvironment><DataSource>"
           "<DataSource id=\"_32\"><Name>" + kCatalogDsn + "</Name><UseDefault>0</UseDefault></DataSource>"
           "</DataSource><Provider><Provider id=\"_33\"><Name>KVODBC</Name></Provider></Provider>"
           "<SourceDependencies><UsesConnection id=\"_31\" href=\"#_3\"/></SourceDependencies></Connection>"
           "</Elements></Report>";
}

class RecoveryHost : public CatalogHostTest<RecoveryHost> {
public:
    static std::vector<std::string> HostArgs()
    {
        return {"--user", "RUNNER:SECRET3", "--query-resource", "RUNNER:RUNTIME_ACCESS_ONLY=1"};
    }

protected:
    void SetUp() override
    {
        CatalogHostTest::SetUp();
        if (IsSkipped())
            return;
        m_previous = InstallObjectModel();
        m_windows.emplace();
    }
    void TearDown() override
    {
        m_windows.reset();
        KvSetStringLoader(m_previous);
    }
    // Reads the document; true when a user exception refused it.
    bool Refused(const std::string& text)
    {
        const std::string path = HostFolder() + "/query.xml";
        std::ofstream(path, std::ios::binary) << text;
        CFile file;
        EXPECT_TRUE(file.Open(path.c_str(), CFile::modeRead));
        DulVariableManager globals(nullptr);
        DulVariableManager locals(nullptr);
        DulSelectStatement statement(nullptr, nullptr, m_manager.get());
        KvlDialogAttributes attributes;
        KvlSerializeSelect reader;
        bool changed = false;
        bool batch = false;
        try {
            CArchive ar(&file, CArchive::load);
            reader.RestoreXml(ar, statement, changed, batch, attributes, m_manager.get(), &globals, &locals,
                              nullptr);
        } catch (CUserException* e) {
            e->Delete();
            return true;
        } catch (CArchiveException* e) {
            ADD_FAILURE() << "archive exception " << e->m_cause;
            e->Delete();
        }
        return false;
    }
    static std::vector<std::string>& Boxes() { return BuilderWindows::Boxes(); }

    KvStringLoader m_previous = nullptr;
    std::optional<BuilderWindows> m_windows;
};

// The modal windows of one reading, answered from the event loop: the
// driver's sign-on (it holds the user field) is cancelled, the Data Source
// sheet gets the test's action. Any other modal window fails the test and
// is closed, so that a wrong turn ends instead of waiting for ever (as a
// Change Link dialog nobody answers would).
class ModalAnswers {
public:
    static const int kLoginUser = 1011;

    explicit ModalAnswers(std::function<void(KvlPropertySheet*)> onSheet = nullptr) : m_onSheet(std::move(onSheet))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Answer(); });
        m_timer.start(10);
    }
    int signOns = 0;
    int sheets = 0;

private:
    void Answer()
    {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (window == nullptr || !window->isVisible())
            return;
        if (window->findChild<QWidget*>(QString::number(kLoginUser)) != nullptr) {
            ++signOns;
        } else if (auto* sheet = dynamic_cast<KvlPropertySheet*>(window)) {
            ++sheets;
            if (m_onSheet)
                m_onSheet(sheet);
        } else {
            // Ended past its own cancel, which may ask a question first.
            ADD_FAILURE() << "unexpected window " << window->metaObject()->className();
            window->done(IDCANCEL);
        }
        if (window->isVisible())
            window->reject();
    }
    std::function<void(KvlPropertySheet*)> m_onSheet;
    QTimer m_timer;
};

// Run-time access only: the missing table is reported, and the Data Source
// sheet refuses the same source with 18032.
TEST_F(RecoveryHost, ARunTimeOnlyUserCannotKeepAQueryWithAMissingTable)
{
    Open("RUNNER", "SECRET3");
    ModalAnswers answers([](KvlPropertySheet* sheet) { sheet->PressOK(); });
    EXPECT_TRUE(Refused(Document("NOSUCH")));
    EXPECT_EQ(answers.sheets, 1);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_NE(Boxes().back().find("only allows runtime access"), std::string::npos) << Boxes().back();
}

// A window for the driver's sign-on to be parented on, as a windowed
// program gives the data engine while it lives; the driver only passes it on.
class OwnerWindowGiven {
public:
    OwnerWindowGiven() : m_previous(DulMessageHandler::SetOwnerWindow(Owner)) { s_owner = &m_owner; }
    ~OwnerWindowGiven()
    {
        DulMessageHandler::SetOwnerWindow(m_previous);
        s_owner = nullptr;
    }
    OwnerWindowGiven(const OwnerWindowGiven&) = delete;
    OwnerWindowGiven& operator=(const OwnerWindowGiven&) = delete;

private:
    static void* Owner() { return s_owner; }
    static inline QWidget* s_owner = nullptr;
    QWidget m_owner;
    DulMessageHandler::OwnerWindow m_previous;
};

// A user who cancels the driver's sign-on is asked 18097; No ends reading,
// Yes leads to the Data Source sheet.
TEST_F(RecoveryHost, ACancelledSignOnAsksForAnotherSource)
{
    OwnerWindowGiven owner;
    const struct {
        int answer;
        int sheets;
    } cases[] = {{IDNO, 0}, {IDYES, 1}};
    for (const auto& c : cases) {
        m_manager = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 6000L, 0, "", 1);
        ModalAnswers answers;
        Boxes().clear();
        BuilderWindows::Answers() = {c.answer};
        EXPECT_TRUE(Refused(Document("CUSTOMERS")));
        EXPECT_EQ(answers.signOns, 1);
        EXPECT_EQ(answers.sheets, c.sheets);
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes().front(), "Do you want to choose a new data source for this application?");
    }
}

} // namespace
