// The Change Link dialog on the host stand-in through the suite's own
// driver: the host system's fields and terms, the library, file and member
// lists filled as they drop down, a member with a multi-byte character
// refused, and a table moved to another file and member.
#include "BuilderWindows.h"
#include "BuilderHostNames.h"
#include "CatalogHostFixture.h"

#include <DulCatalogInfoComboBox.h>
#include <DulDataSourceReference.h>
#include <DulSelectStatement.h>
#include <DulTableAlias.h>
#include <DulVariableManager.h>
#include <KvlChangeLinkDialog.h>
#include <KvlDialogAttributes.h>
#include <KvlSubQuery.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

// Goes through CString's conversion to a C string and copies the characters, so the result stays
// valid after a temporary CString is gone. A null character inside the text would end the copy
// early.
std::string Str(const CString& text)
{
    return static_cast<const char*>(text);
}

// Drops the box down as a user would and copies its rows while it is open. Returned by value, the
// list can still be compared after the dialog has closed.
QStringList Entries(QComboBox* box)
{
    // The drop-down is what fills the list, so counting rows before this call would read whatever
    // was there earlier.
    box->showPopup();
    QStringList entries;
    for (int row = 0; row < box->count(); ++row)
        entries << box->itemText(row);
    box->hidePopup();
    return entries;
}

// The base template receives this class as its argument, which is how it can reach the static
// HostArgs below without a virtual call.
class ChangeLinkHost : public CatalogHostTest<ChangeLinkHost> {
public:
    static std::vector<std::string> HostArgs() { return {}; }

protected:
    void SetUp() override
    {
        CatalogHostTest::SetUp();
        // A skip raised in the base SetUp only leaves that function. Without this check the lines
        // below would run on a manager that may not have been made.
        if (IsSkipped())
            return;
        // The statement is handed a raw pointer to these variables, so they have to exist first
        // and outlive it.
        m_globals = std::make_unique<DulVariableManager>(nullptr);
        m_statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), m_manager.get());
        // The source is tied to its data source name before the table reference is built from it
        // and validated against the host.
        m_statement->GetDataSourceAt(0)->Initialize(kCatalogDsn, m_manager.get());
        DulTableReference table(*m_statement->GetDataSourceAt(0), NullName(), DulString("KVDEMO"),
                                DulString("CUSTOMERS"), NullName(), NullName());
        DulSqlError error;
        // A fatal failure in SetUp keeps the test body from running, so a missing KVDEMO.CUSTOMERS
        // shows up here and not as a confusing dialog failure.
        ASSERT_EQ(table->Validate(error, 0), DulSqlReference::Valid);
        KvlSubQuery& select = m_statement->SubQueryAt(0);
        select.FromClause().InsertAlias(DulTableAlias("C", table, &select.FromClause()), -1);
        // The test compares the whole list of message boxes, so boxes left from earlier work would
        // make it fail.
        BuilderWindows::Boxes().clear();
    }
    // Looks the table up through the statement on every call, so after the dialog has run it gives
    // the changed place. The pointer belongs to the statement and should not be kept across a
    // change.
    DulTableReferenceCore* Table()
    {
        return (*m_statement->SubQueryAt(0).FromClause().GetTableAt(0))->TableReference().operator->();
    }

    BuilderWindows m_windows;
    // Members are destroyed in reverse order of declaration, so the statement goes before the
    // variables it points to. Keep this order.
    std::unique_ptr<DulVariableManager> m_globals;
    std::unique_ptr<DulSelectStatement> m_statement;
};

// The table starts as KVDEMO.CUSTOMERS. The steps read the three lists, try a member that is
// refused, then apply file ORDERS with member ORDERS. Index 0 asks for the one-table form, where a
// successful update closes the dialog with IDOK.
TEST_F(ChangeLinkHost, LibraryFileAndMemberListsAndAMultiByteMemberRefused)
{
    KvlDialogAttributes attributes;
    attributes.UseMembers(1);
    KvlChangeLinkDialog dialog(attributes, *m_statement, "", "", 0, nullptr);
    // Filled by the steps while the dialog is up and checked after DoModal returns, because the
    // widgets they come from belong to the dialog.
    QStringList libraries, files, members;
    QString host, ownerLabel, focus, memberAfterRefusal;
    // The steps are handed over before DoModal, which blocks until they have closed the dialog.
    OnModal<KvlChangeLinkDialog>([&](KvlChangeLinkDialog* shown) {
        // A control's object name is its id in decimal, so the old dialog ids work as keys for
        // findChild.
        const auto box = [shown](int id) { return shown->findChild<QComboBox*>(QString::number(id)); };
        EXPECT_EQ(shown->Display(), KvlChangeLinkDialog::HostSystem);
        EXPECT_FALSE(box(KvlChangeLinkDialog::IDC_QUALIFIER)->isVisible());
        EXPECT_TRUE(box(KvlChangeLinkDialog::IDC_MEMBER)->isVisible());
        host = shown->findChild<QLineEdit*>(QString::number(KvlChangeLinkDialog::IDC_HOST_SYSTEM))->text();
        ownerLabel = shown->GetDlgItemText(KvlChangeLinkDialog::IDC_OWNER_LABEL);
        QWidget* focused = shown->focusWidget();
        // In an editable box the focus may sit on the inner line edit, which does not carry the
        // id. Its parent is the box, whose object name can be compared with IDC_OWNER.
        if (focused != nullptr && qobject_cast<QComboBox*>(focused) == nullptr)
            focused = focused->parentWidget();
        focus = focused ? focused->objectName() : QString();
        libraries = Entries(box(KvlChangeLinkDialog::IDC_OWNER));
        files = Entries(box(KvlChangeLinkDialog::IDC_TABLE));
        // The member list depends on the file, so the file is set before the member box drops
        // down. With ORDERS the only member expected is ORDERS.
        box(KvlChangeLinkDialog::IDC_TABLE)->setEditText("ORDERS");
        members = Entries(box(KvlChangeLinkDialog::IDC_MEMBER));
        Picture(shown, "change-link-host-system");

        // C3 89 is the UTF-8 form of one accented capital E, a character of two bytes. The M after
        // it also ends the hex escape, which would otherwise swallow a following digit or a letter
        // from A to F.
        box(KvlChangeLinkDialog::IDC_MEMBER)->setEditText("M\xC3\x89MBER");
        QTest::mouseClick(shown->findChild<QPushButton*>(QString::number(KvlChangeLinkDialog::IDC_UPDATE)),
                          Qt::LeftButton);
        // Read straight after the refusal, before a valid member is typed over it. The refused
        // text is expected to be gone.
        memberAfterRefusal = box(KvlChangeLinkDialog::IDC_MEMBER)->currentText();
        box(KvlChangeLinkDialog::IDC_MEMBER)->setEditText("ORDERS");
        auto* update = shown->findChild<QPushButton*>(QString::number(KvlChangeLinkDialog::IDC_UPDATE));
        // A disabled button ignores a simulated click, so the button is enabled here whatever
        // state the refusal and the programmatic edit left it in.
        update->setEnabled(true);
        QTest::mouseClick(update, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    CString system;
    m_source->GetKestrovaOdbcSystem(system);
    EXPECT_EQ(host.toStdString(), std::string(system));
    // Without this, an empty field would match an empty name from the source and the comparison
    // above would prove nothing.
    EXPECT_FALSE(host.isEmpty());
    EXPECT_EQ(ownerLabel, "Collection:") << "the host's own term";
    EXPECT_EQ(focus, QString::number(KvlChangeLinkDialog::IDC_OWNER));
    EXPECT_TRUE(libraries.contains("KVDEMO")) << libraries.join(",").toStdString();
    for (const char* file : {"CUSTOMERS", "ITEMS", "ORDERS"})
        EXPECT_TRUE(files.contains(file)) << files.join(",").toStdString();
    EXPECT_EQ(members, QStringList{"ORDERS"});
    EXPECT_EQ(memberAfterRefusal, "");
    // Comparing the whole list also shows that the second update, with a valid member, raised no
    // box.
    EXPECT_EQ(BuilderWindows::Boxes(), std::vector<std::string>{"Double byte data is not allowed."});
    EXPECT_EQ(Str(*Table()->GetTableName()), "ORDERS");
    EXPECT_EQ(Str(*Table()->GetMember()), "ORDERS");
    // The steps leave the library as it was, so this value comes from the table's starting place.
    EXPECT_EQ(Str(dialog.LastUsedOwner()), "KVDEMO");
}

} // namespace
