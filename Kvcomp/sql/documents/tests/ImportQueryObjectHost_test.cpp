// The import of host query objects through the suite's own driver and the
// host stand-in, driven offscreen: the object list, the chooser, the host's
// messages, failures that keep the dialog open, and what is remembered.
#include "BuilderWindows.h"
#include "CatalogHostFixture.h"
#include "SqlObjectTestSupport.h"

#include "DulDataSourceReference.h"
#include "DulOwnerDrawComboBox.h"
#include "DulSelectStatement.h"
#include "DulVariableManager.h"
#include "KvlDialogAttributes.h"
#include "KvlExpressionDialog.h"
#include "KvlImportQueryObjectDialog.h"
#include "KvlSelectQueryObject.h"

#include <KvProfile.h>

#include <QLineEdit>
#include <QPixmap>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += text + "\n--\n";
    return joined;
}

class ImportQueryObject : public CatalogHostTest<ImportQueryObject> {
public:
    static std::vector<std::string> HostArgs()
    {
        return {"--user", "RUNNER:SECRET3", "--query-resource",
                "RUNNER:RUNTIME_ACCESS_ONLY=1"};
    }

protected:
    void SetUp() override
    {
        CatalogHostTest::SetUp();
        if (IsSkipped())
            return;
        m_previous = InstallObjectModel();
        m_windows.emplace();
        WriteHostFile("query_objects.sqlite",
                      "CREATE TABLE IF NOT EXISTS query_objects (library, name, type, subtype, text, sql_text, "
                      "messages, changed, authority);"
                      "DELETE FROM query_objects;"
                      "INSERT INTO query_objects VALUES "
                      "('KVDEMO', 'PAYROLL', '*QMQRY', 'SQL', 'Pay', 'SELECT NAME FROM KVDEMO.CUSTOMERS', NULL, "
                      "NULL, NULL),"
                      "('KVDEMO', 'PAYDEF', '*QRYDFN', NULL, 'Definition', 'SELECT CUSTNO FROM KVDEMO.CUSTOMERS', "
                      "'Hello\nBye', NULL, NULL),"
                      "('KVDEMO', 'ORDERS', '*QMQRY', NULL, 'Orders', 'SELECT CITY FROM KVDEMO.CUSTOMERS', NULL, "
                      "NULL, NULL),"
                      "('KVDEMO', 'BADSQL', '*QMQRY', NULL, 'Bad', 'SELECT NOPE FROM KVDEMO.CUSTOMERS', NULL, "
                      "NULL, NULL),"
                      "('KVDEMO', 'PAYROLL', '*QRYDFN', NULL, 'Other pay', 'SELECT CITY FROM KVDEMO.CUSTOMERS', "
                      "NULL, NULL, NULL);");
        KvProfile::RemoveEntry("Options", "LastSource");
        Reopen("TESTER", "SECRET1");
    }
    void TearDown() override
    {
        m_statement.reset();
        m_windows.reset();
        KvSetStringLoader(m_previous);
    }
    void Reopen(const char* user, const char* password)
    {
        m_statement.reset();
        Open(user, password);
        ASSERT_TRUE(DulSucceeded(m_manager->SetDefaultDataSource(kCatalogDsn, 0)));
        m_statement = std::make_unique<DulSelectStatement>(nullptr, &m_globals, m_manager.get());
    }
    // Runs the dialog, handing it to the action once it shows; a dialog
    // the action leaves open is cancelled.
    INT_PTR RunImport(std::function<void(KvlImportQueryObjectDialog*)> action)
    {
        OnModal<KvlImportQueryObjectDialog>([action](KvlImportQueryObjectDialog* dialog) {
            action(dialog);
            if (dialog->isVisible())
                Click(dialog, IDCANCEL);
        });
        KvlImportQueryObjectDialog dialog(m_attributes, *m_statement, nullptr);
        return dialog.DoModal();
    }
    static DulOwnerDrawComboBox* Box(QWidget* dialog, int id)
    {
        return dialog->findChild<DulOwnerDrawComboBox*>(QString::number(id));
    }
    static void Type(QWidget* dialog, int id, const char* text)
    {
        DulOwnerDrawComboBox* box = Box(dialog, id);
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), text);
    }
    static void Click(QWidget* window, int id)
    {
        QTest::mouseClick(window->findChild<QPushButton*>(QString::number(id)), Qt::LeftButton);
    }
    static QStringList Items(QComboBox* box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
    int ListCalls()
    {
        const auto calls = Calls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [](const auto& call) { return call[0] == "SP_LIST_OBJECTS"; }));
    }
    static std::vector<std::string>& Boxes() { return BuilderWindows::Boxes(); }
    static std::vector<int>& Answers() { return BuilderWindows::Answers(); }
    // The statement's text with its blanks collapsed.
    std::string Text() const
    {
        std::string text;
        for (char c : Str(m_statement->SystemText()))
            if (c != ' ' || (!text.empty() && text.back() != ' '))
                text += c;
        return text.empty() || text.back() != ' ' ? text : text.substr(0, text.size() - 1);
    }

    KvStringLoader m_previous = nullptr;
    std::optional<BuilderWindows> m_windows;
    DulVariableManager m_globals{nullptr};
    KvlDialogAttributes m_attributes;
    std::unique_ptr<DulSelectStatement> m_statement;
};

// A pattern lists the matching objects of the collection, asked once while
// nothing changes; the chosen object's SQL becomes the statement's, its
// messages are shown, and the source and collection are remembered.
TEST_F(ImportQueryObject, APatternListsOnceAndTheChosenObjectIsImported)
{
    const int before = ListCalls();
    QStringList listed;
    const INT_PTR result = RunImport([&listed](KvlImportQueryObjectDialog* dialog) {
        Type(dialog, KvlImportQueryObjectDialog::IDC_COLLECTION, "KVDEMO");
        Type(dialog, KvlImportQueryObjectDialog::IDC_QUERY_OBJECT, "PAY%");
        DulOwnerDrawComboBox* box = Box(dialog, KvlImportQueryObjectDialog::IDC_QUERY_OBJECT);
        for (int opened = 0; opened < 2; ++opened) {
            box->showPopup();
            box->hidePopup();
        }
        listed = Items(box);
        const int paydef = box->findText("PAYDEF", Qt::MatchStartsWith);
        box->setCurrentIndex(paydef);
        emit box->activated(paydef);
        // A picture of the dialog for a run under a display (by hand).
        if (const char* picture = std::getenv("KV_IMPORT_PICTURE"))
            dialog->grab().save(picture);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK) << Joined(Boxes());
    EXPECT_EQ(listed, (QStringList{"PAYDEF\t*QRYDFN\tDefinition\tKVDEMO", "PAYROLL\t*QMQRY\tPay\tKVDEMO",
                                   "PAYROLL\t*QRYDFN\tOther pay\tKVDEMO"}));
    EXPECT_EQ(ListCalls() - before, 1) << "the list is asked once while nothing changes";
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Hello\n\nBye"}));
    EXPECT_EQ(Text(), "SELECT CUSTNO FROM KVDEMO.CUSTOMERS CUSTOMERS");
    EXPECT_EQ(Str((*m_statement->GetDataSourceAt(0))->Name()), kCatalogDsn);
    EXPECT_EQ(KvProfile::GetString("Options", "LastSource").toStdString(), kCatalogDsn);
    EXPECT_EQ(KvProfile::GetString(kCatalogDsn, "LastOwner").toStdString(), "KVDEMO");

    // Opened again, it starts on the source and collection last used.
    QString collection;
    RunImport([&collection](KvlImportQueryObjectDialog* dialog) {
        collection = Box(dialog, KvlImportQueryObjectDialog::IDC_COLLECTION)->currentText();
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(collection, "KVDEMO");
}

// A name typed without choosing from the list matches an object of each
// type: the chooser opens.
TEST_F(ImportQueryObject, TwoMatchesOpenTheChooser)
{
    QStringList lines;
    const INT_PTR result = RunImport([&lines](KvlImportQueryObjectDialog* dialog) {
        Type(dialog, KvlImportQueryObjectDialog::IDC_QUERY_OBJECT, "PAYROLL");
        OnModal<KvlSelectQueryObject>([&lines](KvlSelectQueryObject* chooser) {
            auto* list = chooser->findChild<QListWidget*>();
            for (int i = 0; i < list->count(); ++i)
                lines << list->item(i)->text();
            list->setCurrentRow(1);
            Click(chooser, IDOK);
        });
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK) << Joined(Boxes());
    EXPECT_EQ(lines, (QStringList{"KVDEMO\tPay\tSELECT NAME FROM KVDEMO.CUSTOMERS",
                                  "KVDEMO\tOther pay\tSELECT CITY FROM KVDEMO.CUSTOMERS"}));
    EXPECT_EQ(Text(), "SELECT CITY FROM KVDEMO.CUSTOMERS CUSTOMERS");
}

// An unknown name, however it is spelt, is one argument of the host's call:
// 18046 names it and the dialog stays open.
TEST_F(ImportQueryObject, AnUnknownNameIsReportedAndTheDialogStaysOpen)
{
    for (const char* name : {"NOSUCH", "X' OR '1'='1", "PAYROLL;DROP"}) {
        SCOPED_TRACE(name);
        Boxes().clear();
        bool open = false;
        RunImport([&open, name](KvlImportQueryObjectDialog* dialog) {
            Type(dialog, KvlImportQueryObjectDialog::IDC_QUERY_OBJECT, name);
            Click(dialog, IDOK);
            open = dialog->isVisible();
        });
        EXPECT_TRUE(open);
        EXPECT_EQ(Boxes(), (std::vector<std::string>{"Query object '" + std::string(name) + "' was not found."}));
    }
    EXPECT_EQ(Text(), "");
}

// SQL the statement cannot validate offers the SELECT text for correction.
TEST_F(ImportQueryObject, SqlThatDoesNotValidateCanBeCorrected)
{
    Answers() = {IDYES};
    const INT_PTR result = RunImport([](KvlImportQueryObjectDialog* dialog) {
        Type(dialog, KvlImportQueryObjectDialog::IDC_QUERY_OBJECT, "BADSQL");
        OnModal<KvlExpressionDialog>([](KvlExpressionDialog* editor) {
            editor->findChild<QPlainTextEdit*>()->setPlainText("SELECT NAME FROM KVDEMO.CUSTOMERS");
            Click(editor, IDOK);
        });
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK) << Joined(Boxes());
    ASSERT_EQ(Boxes().size(), 1u) << Joined(Boxes());
    EXPECT_NE(Boxes()[0].find("\nDo you want to correct the error by editing the select statement?"),
              std::string::npos) << Boxes()[0];
    EXPECT_EQ(Text(), "SELECT NAME FROM KVDEMO.CUSTOMERS CUSTOMERS");
}

// A user with run-time access only imports nothing, unless the caller
// ignores that restriction.
TEST_F(ImportQueryObject, RunTimeOnlyAccessRefusesTheImportUnlessIgnored)
{
    Reopen("RUNNER", "SECRET3");
    for (const int ignore : {0, 1}) {
        SCOPED_TRACE(ignore);
        Boxes().clear();
        m_attributes.IgnoreSourceRunTimeOnly(ignore);
        const INT_PTR result = RunImport([](KvlImportQueryObjectDialog* dialog) {
            Type(dialog, KvlImportQueryObjectDialog::IDC_COLLECTION, "KVDEMO");
            Type(dialog, KvlImportQueryObjectDialog::IDC_QUERY_OBJECT, "ORDERS");
            Click(dialog, IDOK);
        });
        EXPECT_EQ(result, ignore ? IDOK : IDCANCEL) << Joined(Boxes());
        EXPECT_EQ(Boxes().size(), ignore ? 0u : 1u);
        if (!ignore) {
            EXPECT_NE(Boxes()[0].find("only allows runtime access"), std::string::npos) << Boxes()[0];
        }
    }
    EXPECT_EQ(Text(), "SELECT CITY FROM KVDEMO.CUSTOMERS CUSTOMERS");
}

} // namespace
