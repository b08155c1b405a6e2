// The Change Link dialog offscreen over SQLite statements: its fields for
// an ordinary source and a file source, the one-table form, a place typed
// but not applied, the linkage map, browsing for a file, and the split of a
// chosen file and the lead-byte scan as tables of cases.
#include "BuilderTestSupport.h"

#include "DulCatalogInfoComboBox.h"
#include "KvlChangeLinkDialog.h"
#include "KvlDialogAttributes.h"

#include <DulDataSourceReference.h>
#include <DulTableAlias.h>
#include <SqlNames.h>
#include <mfc/Maps.h>

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

// Reads the text through the property system, so one helper serves labels, line edits and buttons.
// A widget without a text property gives an empty string; the id has to belong to a child of the
// dialog.
QString ShownText(QWidget* dialog, int id)
{
    return dialog->findChild<QWidget*>(QString::number(id))->property("text").toString();
}

// Qt counts a widget as visible only while its parents are shown too, so this is meaningful inside
// the modal steps and not before or after them.
bool Shown(QWidget* dialog, int id)
{
    return dialog->findChild<QWidget*>(QString::number(id))->isVisible();
}

// Gives null when the id belongs to a control that is not a combo box.
QComboBox* Box(QWidget* dialog, int id)
{
    return dialog->findChild<QComboBox*>(QString::number(id));
}

void Click(QWidget* dialog, int id)
{
    QTest::mouseClick(dialog->findChild<QPushButton*>(QString::number(id)), Qt::LeftButton);
}

// Types into an editable box as a user does.
void Type(QComboBox* box, const QString& text)
{
    // Selecting first makes the typed keys replace the old text instead of adding to it. Key
    // events also raise the signals of a user's edit, which setting the text from code would not
    // all do.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
}

class ChangeLink : public BuilderTest {
protected:
    // Fetches the reference from the statement on each call, so the tests see the place a table
    // has after the dialog changed it. Don't hold the pointer across such a change.
    DulTableReferenceCore* TableAt(int index)
    {
        return (*m_select->FromClause().GetTableAt(index))->TableReference().operator->();
    }
    std::string TableNameAt(int index) { return Str(*TableAt(index)->GetTableName()); }
    KvlDialogAttributes m_attributes;
};

// With index 0 the dialog handles a single table: its name stands in a label instead of a list,
// the Update button reads OK and closes the dialog, and the Close button is hidden.
TEST_F(ChangeLink, AnOrdinarySourceShowsQualifierOwnerAndTableAndOneTableClosesOnOk)
{
    AddTable("ORDERS", "O");
    KvlChangeLinkDialog dialog(m_attributes, *m_statement, "", "", 0, nullptr);
    OnModal<KvlChangeLinkDialog>([](KvlChangeLinkDialog* shown) {
        EXPECT_EQ(shown->Display(), KvlChangeLinkDialog::OtherSource);
        for (int id : {KvlChangeLinkDialog::IDC_QUALIFIER, KvlChangeLinkDialog::IDC_OWNER,
                       KvlChangeLinkDialog::IDC_TABLE, KvlChangeLinkDialog::IDC_ONE_TABLE})
            EXPECT_TRUE(Shown(shown, id)) << id;
        // These belong to the other kinds of source or to the form that lists several tables, so
        // seeing one here would mean the wrong layout was chosen.
        for (int id : {KvlChangeLinkDialog::IDC_HOST_SYSTEM, KvlChangeLinkDialog::IDC_PC_FILE,
                       KvlChangeLinkDialog::IDC_BROWSE, KvlChangeLinkDialog::IDC_MEMBER,
                       KvlChangeLinkDialog::IDC_TABLES, KvlChangeLinkDialog::IDC_CLOSE})
            EXPECT_FALSE(Shown(shown, id)) << id;
        EXPECT_EQ(ShownText(shown, KvlChangeLinkDialog::IDC_UPDATE), "OK");
        EXPECT_EQ(ShownText(shown, KvlChangeLinkDialog::IDC_ONE_TABLE), "ORDERS");
        EXPECT_EQ(shown->focusWidget(), Box(shown, KvlChangeLinkDialog::IDC_QUALIFIER));
        Picture(shown, "change-link-ordinary-source");
        Type(Box(shown, KvlChangeLinkDialog::IDC_TABLE), "ORDERS_COPY");
        Click(shown, KvlChangeLinkDialog::IDC_UPDATE);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(TableNameAt(0), "ORDERS_COPY");
    // The message is evaluated only when the check fails, so indexing the first box is not reached
    // on an empty list.
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
}

// Every table in the list: a place typed for the first is offered when
// another is selected, Yes applies it to the first; the linkage map files
// both moves under the old places.
TEST_F(ChangeLink, APendingPlaceIsAppliedToTheTableItWasTypedFor)
{
    AddTable("ORDERS", "O");
    AddTable("CUSTOMERS", "C");
    // The keys are made before the dialog runs because the linkage map files its records under the
    // places the tables had at the start. Made afterwards, they would carry the new names and the
    // lookups would fail.
    CString ordersKey, customersKey;
    MakeLinkageMapKey((*m_select->FromClause().GetTableAt(0))->TableReference(), ordersKey);
    MakeLinkageMapKey((*m_select->FromClause().GetTableAt(1))->TableReference(), customersKey);
    KvlChangeLinkDialog dialog(m_attributes, *m_statement, "", "", KvlChangeLinkDialog::kAllTables, nullptr);
    // One answer for each expected question, used in order: the first when another table is
    // selected, the second when the dialog closes with a place still pending.
    Answers() = {IDYES, IDYES};
    QStringList listed;
    OnModal<KvlChangeLinkDialog>([&listed](KvlChangeLinkDialog* shown) {
        auto* list = Box(shown, KvlChangeLinkDialog::IDC_TABLES);
        EXPECT_EQ(shown->findChild<QWidget*>(QString::number(KvlChangeLinkDialog::IDC_REPLACE_GROUP))
                      ->property("title").toString(), "2 Tables to change");
        Type(Box(shown, KvlChangeLinkDialog::IDC_TABLE), "ORDERS_COPY");
        // The question comes up inside this call. When it returns, the answer has been applied to
        // the first table and the fields already show the second, as the next line checks.
        list->setCurrentIndex(1);
        EXPECT_EQ(Box(shown, KvlChangeLinkDialog::IDC_TABLE)->currentText(), "CUSTOMERS");
        // The rows are read before the second place is typed, so the list still shows CUSTOMERS in
        // its second row while the first already reads ORDERS_COPY.
        for (int row = 0; row < list->count(); ++row)
            listed << list->itemText(row);
        Type(Box(shown, KvlChangeLinkDialog::IDC_TABLE), "lowered");
        // Closing with a typed but unapplied place raises the second question. Yes applies it
        // before the dialog ends with IDOK.
        Click(shown, KvlChangeLinkDialog::IDC_CLOSE);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(listed, QStringList({"ORDERS_COPY", "CUSTOMERS"})) << "the moved table renamed in the list";
    EXPECT_EQ(TableNameAt(0), "ORDERS_COPY");
    // The name is kept in lower case as typed, not folded to upper case.
    EXPECT_EQ(TableNameAt(1), "lowered");
    // Fatal on purpose, since the next line indexes the list.
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0], "Changes have not been applied.\n Apply changes now?");

    CMapStringToPtr map;
    dialog.UpdateTableMap(map);
    EXPECT_EQ(map.GetCount(), 2);
    void* record = nullptr;
    ASSERT_TRUE(map.Lookup(ordersKey, record)) << Str(ordersKey);
    // The map stores untyped pointers; each one is the start of an array of DulString whose
    // element 2 holds the new table name.
    EXPECT_EQ(Str(static_cast<DulString*>(record)[2]), "ORDERS_COPY");
    ASSERT_TRUE(map.Lookup(customersKey, record)) << Str(customersKey);
    EXPECT_EQ(Str(static_cast<DulString*>(record)[2]), "lowered");
    // The same two keys are filed again, so the count stays at 2 and does not rise to 4. Look the
    // records up afresh after this call instead of reusing the earlier pointer.
    dialog.UpdateTableMap(map);
    EXPECT_EQ(map.GetCount(), 2) << "a second copy replaces the records";
    // GetNextAssoc moves the position on and sets it to null after the last pair, which is why the
    // loop has no step of its own.
    for (POSITION at = map.GetStartPosition(); at != nullptr;) {
        CString key;
        map.GetNextAssoc(at, key, record);
        // The map does not own what its pointers lead to, so the caller frees the records. The
        // cast is needed for delete[] to run the DulString destructors.
        delete[] static_cast<DulString*>(record);
    }
}

// Two tables moved, then Cancel answered Yes: both are back.
TEST_F(ChangeLink, CancelAfterTwoChangesRestoresBoth)
{
    AddTable("ORDERS", "O");
    AddTable("CUSTOMERS", "C");
    KvlChangeLinkDialog dialog(m_attributes, *m_statement, "", "", KvlChangeLinkDialog::kAllTables, nullptr);
    // A single answer is enough: both places are applied with Update, so selecting the second
    // table finds nothing pending and only Cancel asks.
    Answers() = {IDYES};
    OnModal<KvlChangeLinkDialog>([](KvlChangeLinkDialog* shown) {
        Type(Box(shown, KvlChangeLinkDialog::IDC_TABLE), "ORDERS_TEXT");
        // In the form with several tables Update applies the place and leaves the dialog open, so
        // the statement already holds ORDERS_TEXT when Cancel is pressed and has to be put back.
        Click(shown, KvlChangeLinkDialog::IDC_UPDATE);
        Box(shown, KvlChangeLinkDialog::IDC_TABLES)->setCurrentIndex(1);
        // A quoted name with a space and mixed case, so the undo is also tried on a name that is
        // only valid in quotes.
        Type(Box(shown, KvlChangeLinkDialog::IDC_TABLE), "\"Mixed Case\"");
        Click(shown, KvlChangeLinkDialog::IDC_UPDATE);
        Click(shown, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(TableNameAt(0), "ORDERS");
    EXPECT_EQ(TableNameAt(1), "CUSTOMERS");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"All Change Link updates will be lost.\nAre you sure you want to cancel?"});
}

// A name that begins with ampersands is shown as written, not as an
// access key.
TEST_F(ChangeLink, TheOneTableIsShownAsWritten)
{
    // The table has to exist for the reference to name something real, and IF NOT EXISTS lets the
    // line run again on the same database.
    RefsExec("CREATE TABLE IF NOT EXISTS \"&&A&B\" (X INTEGER)");
    AddTable("\"&&A&B\"", "A");
    KvlChangeLinkDialog dialog(m_attributes, *m_statement, "", "", 0, nullptr);
    OnModal<KvlChangeLinkDialog>([](KvlChangeLinkDialog* shown) {
        auto* label = shown->findChild<QLabel*>(QString::number(KvlChangeLinkDialog::IDC_ONE_TABLE));
        // Each ampersand is doubled, so the three in the name become six: two then one turn into
        // four then two. The quotes belong to the name as added and are shown with it.
        EXPECT_EQ(label->text(), "\"&&&&A&&B\"");
        EXPECT_NE(label->buddy(), nullptr) << "with a buddy, && shows one ampersand";
        Click(shown, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// A file source shows a path and Browse in place of qualifier and owner;
// a chosen text file gives its folder and its name without extension.
TEST_F(ChangeLink, AFileSourceBrowsesForTheFile)
{
    AddTable("ORDERS", "O");
    DulSqlError error;
    // The table is added on the ordinary source first, then its source is moved to the file
    // source. This comes before the dialog is built, which is expected to show the file layout.
    ASSERT_EQ((*m_statement->GetDataSourceAt(0))->ChangeLink(kPcRefsDsn, error), DulSqlReference::Valid)
        << MessageOf(error);
    QTemporaryDir folder;
    const QString file = folder.path() + "/Orders Extra.Csv";
    // Opening for writing creates the file, and the temporary closes it at the end of the line. An
    // empty file is enough, as only its name is used.
    QFile(file).open(QIODevice::WriteOnly);
    KvlChangeLinkDialog dialog(m_attributes, *m_statement, "", "", 0, nullptr);
    QString pcFile, table, title;
    OnModal<KvlChangeLinkDialog>([&](KvlChangeLinkDialog* shown) {
        EXPECT_EQ(shown->Display(), KvlChangeLinkDialog::PcFile);
        EXPECT_TRUE(Shown(shown, KvlChangeLinkDialog::IDC_PC_FILE));
        EXPECT_TRUE(Shown(shown, KvlChangeLinkDialog::IDC_BROWSE));
        EXPECT_FALSE(Shown(shown, KvlChangeLinkDialog::IDC_QUALIFIER));
        EXPECT_FALSE(Shown(shown, KvlChangeLinkDialog::IDC_OWNER));
        EXPECT_EQ(shown->focusWidget()->objectName(), QString::number(KvlChangeLinkDialog::IDC_PC_FILE));
        // Browse opens a second modal dialog and the click below does not return until it has
        // closed, so its steps must be in place beforehand.
        OnModal<QFileDialog>([&](QFileDialog* browse) {
            title = browse->windowTitle();
            browse->setDirectory(folder.path());
            browse->selectNameFilter(browse->nameFilters().last());
            browse->selectFile(file);
            // The accept slot of QFileDialog is protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(browse, "accept");
        });
        Click(shown, KvlChangeLinkDialog::IDC_BROWSE);
        Picture(shown, "change-link-file-source");
        pcFile = ShownText(shown, KvlChangeLinkDialog::IDC_PC_FILE);
        table = Box(shown, KvlChangeLinkDialog::IDC_TABLE)->currentText();
        Click(shown, IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(title, "Browse");
    EXPECT_EQ(pcFile, folder.path());
    // Only the .Csv ending is dropped; the space and the letter case of the name remain.
    EXPECT_EQ(table, "Orders Extra");
}

// The split is a static function on strings, so it is tested without a dialog, and the paths need
// not exist.
TEST(KvlChangeLinkDialog, SplitsAChosenFileIntoQualifierAndTable)
{
    // Text files lose only their last extension, whatever its case: notes.v2.txt gives notes.v2. A
    // .dbf keeps its extension in the table name. An .Mdb holds tables itself, so the whole path
    // becomes the qualifier and the table stays empty. A name without an extension is taken as it
    // is.
    const struct {
        const char* path;
        const char* qualifier;
        const char* table;
    } cases[] = {
        {"/data/Sales/SALES.CSV", "/data/Sales", "SALES"},
        {"/data/Sales/notes.v2.txt", "/data/Sales", "notes.v2"},
        {"/data/Sales/Items.dbf", "/data/Sales", "Items.dbf"},
        {"/data/Sales/Shop.Mdb", "/data/Sales/Shop.Mdb", ""},
        {"/data/no extension", "/data", "no extension"},
    };
    for (const auto& c : cases) {
        QString qualifier, table;
        KvlChangeLinkDialog::SplitPcFile(c.path, qualifier, table);
        EXPECT_EQ(qualifier, c.qualifier) << c.path;
        EXPECT_EQ(table, c.table) << c.path;
    }
}

// Plain ASCII and the empty string give false. A multi-byte character is found in the middle of a
// name, as C3 A9 after the M, and at its very start, as the three bytes E6 97 A5.
TEST(KvlChangeLinkDialog, ScanLeadByteFindsAMultiByteCharacter)
{
    EXPECT_FALSE(KvlChangeLinkDialog::ScanLeadByte("MEMBER_1"));
    EXPECT_FALSE(KvlChangeLinkDialog::ScanLeadByte(""));
    EXPECT_TRUE(KvlChangeLinkDialog::ScanLeadByte("M\xC3\xA9MBER"));
    EXPECT_TRUE(KvlChangeLinkDialog::ScanLeadByte("\xE6\x97\xA5"));
}

} // namespace
