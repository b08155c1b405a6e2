// DulDefaultValuesFromDistinctDialog: filling a name box when it asks, a
// picked entry quoted into its box, and Browse for a PC data source's file.
#include "DulDefaultValuesFromDistinctDialog.h"

#include "DulDataSource.h"
#include "DulMessageBox.h"
#include "DulVariableControl.h"
#include "SqlNames.h"
#include "VariableTexts.h"

#include <KvWindowMessage.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>

namespace {

const unsigned kBrowseTitle = 24141;
const unsigned kAllFiles = 24024;
const unsigned kDatabaseFile = 15002;

CString TextOf(const QComboBox& box)
{
    return box.currentText().toUtf8().constData();
}

// The box's own text when it holds a pattern, else everything.
DulString Pattern(const QComboBox& box)
{
    // "EMP%" is passed on as a filter, but a plain "EMP" gives "%", so a name already in the box
    // does not narrow its own list to itself.
    const CString text = TextOf(box);
    return DulString(text.Find('%') >= 0 ? text : CString("%"));
}

// The text, or null when it is empty.
DulString OrNull(const CString& text)
{
    return text.IsEmpty() ? DulString() : DulString(text);
}

// Digits are missing here, so a name such as "2024SALES" gets quoted. Bytes from 0x80 up count as
// letters, which keeps a name from being quoted merely for a non-ASCII first letter in UTF-8.
bool StartsLikeAName(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80 || c == '$' || c == '#' || c == '@' ||
           c == '_';
}

} // namespace

// FiltersFor fills this by position, so the order of the members must stay in step with its brace
// lists.
struct DulDefaultValuesFromDistinctDialog::Filters {
    DulString qualifier, owner, table, member, column;
};

bool DulDefaultValuesFromDistinctDialog::event(QEvent* e)
{
    auto* message = KvWindowMessage::From(e);
    // The range test relies on FillQualifier being the lowest and FillValue the highest of the six
    // message numbers. A new number outside that range would pass to QDialog unanswered.
    if (!message || message->Message() < FillQualifier || message->Message() > FillValue)
        return QDialog::event(e);
    // The sender passes its own address, and that address, not the message number, decides which
    // list is filled. The result, 1 or 0, travels back in the message.
    auto* box = reinterpret_cast<DulCatalogInfoComboBox*>(message->LParam());
    message->SetResult(box ? FillList(*box) : 0);
    return true;
}

// Narrows a box's list by the names chosen above it and puts the box's own pattern at its own
// level. For a PC source the path stands in for the qualifier in the table and column lists.
DulDefaultValuesFromDistinctDialog::Filters DulDefaultValuesFromDistinctDialog::FiltersFor(
    DulCatalogInfoComboBox& box, int isPc) const
{
    const CString qualifier = isPc ? CString(m_pcPath->text().toUtf8().constData()) : TextOf(*m_qualifier);
    // Two kinds of nothing are used below: this one is made from an empty text, while DulString()
    // is the null that OrNull also gives.
    const DulString empty{CString()};
    switch (&box == m_qualifier ? 0 : &box == m_owner ? 1 : &box == m_table ? 2 : &box == m_member ? 3 : 4) {
    case 0: return {Pattern(box), empty, empty, DulString(), DulString()};
    case 1: return {DulString(TextOf(*m_qualifier)), Pattern(box), empty, DulString(), DulString()};
    case 2: return {OrNull(qualifier), OrNull(TextOf(*m_owner)), Pattern(box), DulString(), DulString()};
    case 3: return {DulString(), DulString(TextOf(*m_owner)), DulString(TextOf(*m_table)), Pattern(box), DulString()};
    default:
        return {OrNull(qualifier), OrNull(TextOf(*m_owner)), DulString(TextOf(*m_table)), OrNull(TextOf(*m_member)),
                Pattern(box)};
    }
}

// 1 when the list was filled; a failure other than 11 shows the data
// source's message. No column list is asked for without a table.
int DulDefaultValuesFromDistinctDialog::FillList(DulCatalogInfoComboBox& box)
{
    const bool columns = &box == m_value || &box == m_description;
    DulDataSource* source = box.DataSource();
    if ((columns && TextOf(*m_table).IsEmpty()) || !source)
        return 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Filters f = FiltersFor(box, IsPc(*source));
    // The numbers are cast straight to DrawInfo, so they depend on its order, and they match the
    // cases in FiltersFor. Anything that is not one of the four name boxes is a column box, 4.
    const auto kind = static_cast<DulCatalogInfoComboBox::DrawInfo>(
        &box == m_qualifier ? 0 : &box == m_owner ? 1 : &box == m_table ? 2 : &box == m_member ? 3 : 4);
    const DataEngineReturnStatus status =
        box.RefreshCatalogInfo(f.qualifier, f.owner, f.table, f.member, f.column, kind, TableTypeTableView);
    // The cursor is restored before a message can appear, so the message box does not show under a
    // wait cursor.
    QApplication::restoreOverrideCursor();
    if (DulSucceeded(status))
        return 1;
    if (status != ConnectCancelled) {
        CString message;
        source->DataSourceError().Message(message);
        DulMessageBox(message, MB_OK, nullptr);
    }
    return 0;
}

// Takes the name from the list entry by its index and puts it into the edit field in the form SQL
// needs.
void DulDefaultValuesFromDistinctDialog::OnSelchange(DulCatalogInfoComboBox& box, int index)
{
    CString name;
    box.GetNameAt(index, name);
    QuoteSqlIdentifier(name);
    box.setEditText(ToQt(name));
}

// A name is quoted where SQL would not read it as one name; one that is a
// quoted name already is left alone, so it is never quoted twice.
void DulDefaultValuesFromDistinctDialog::QuoteSqlIdentifier(CString& name)
{
    if (name.IsEmpty() || IsOneQuotedName(name, '"'))
        return;
    // The cast to unsigned matters where char is signed: a byte such as 0xC3 would otherwise be
    // negative and fail the 0x80 test.
    if (!StartsLikeAName(static_cast<unsigned char>(name[0])) || HasSpecialCharacters(name))
        QuoteName(name, '"');
}

void DulDefaultValuesFromDistinctDialog::BrowsedNames(const CString& chosen, CString& pcPath, CString& table)
{
    CString upper = chosen;
    upper.MakeUpper();
    CString marker = variable_texts::ProgramText(kDatabaseFile, ".MDB");
    marker.MakeUpper();
    if (upper.Find(marker) >= 0) {
        // The table argument is left as the caller passed it; OnClickedBrowsePc passes the table
        // box's text, so that text survives the choice of a database file.
        pcPath = chosen;
        return;
    }
    const int slash = std::max(chosen.ReverseFind('/'), chosen.ReverseFind('\\'));
    // "/data/ORDERS.DBF" has its last slash at 5 and gives "/data" and "ORDERS.DBF". With the
    // slash at 0 the root "/" is kept, and with no slash, -1, the path is empty and the whole text
    // is the table.
    pcPath = slash > 0 ? chosen.Left(slash) : chosen.Left(slash + 1);
    table = chosen.Mid(slash + 1);
}

void DulDefaultValuesFromDistinctDialog::OnClickedBrowsePc()
{
    DulDataSource* source = FindDataSource();
    CString extensions, directory;
    if (!source || !source->IsPcDataSource(extensions, directory))
        return;
    QString start = m_pcPath->text();
    if (start.isEmpty())
        start = ToQt(directory);
    // The text comes in the Windows form of label and pattern parted by bars, and only the label
    // is kept. Qt wants patterns parted by blanks and filters by two semicolons, so "*.DBF;*.MDB"
    // turns into "*.DBF *.MDB".
    CString allFiles = variable_texts::HostText(kAllFiles, "All Files (*.*)|*.*||");
    allFiles = allFiles.Left(allFiles.Find('|'));
    const QString filter = ToQt(source->DataSourceDescription()) + " (" + ToQt(extensions).replace(';', ' ') +
                           ");;" + ToQt(allFiles).replace("*.*", "*") + " (*)";
    QFileDialog dialog(this, ToQt(variable_texts::HostText(kBrowseTitle, "Browse")), start, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    CString pcPath, table = TextOf(*m_table);
    BrowsedNames(dialog.selectedFiles().first().toUtf8().constData(), pcPath, table);
    m_pcPath->setText(ToQt(pcPath));
    m_table->setEditText(ToQt(table));
    m_table->setFocus();
}
