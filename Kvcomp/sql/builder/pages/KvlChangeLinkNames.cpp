// KvlChangeLinkDialog: the name fields: filling the catalog boxes on
// request, choosing and typing names, browsing for a file, and the typed
// names as the statement's data source writes them.
#include "KvlChangeLinkDialog.h"

#include "BuilderTexts.h"
#include "DulCatalogInfoComboBox.h"
#include "DulDataSource.h"
#include "DulMessageBox.h"
#include "DulSelectStatement.h"
#include "DulSortColumn.h"
#include "DulWaitCursor.h"
#include "SqlNames.h"

#include <KvQtString.h>
#include <KvWnd.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace {

// This id goes straight to DulMessageBox, while the two below are first turned into strings by
// builder_texts::Text.
const unsigned kNoDoubleByte = 18040;
const unsigned kAllFiles = 18003;
const unsigned kBrowseTitle = 18004;
// Quoted compares a typed name with this one in any case of letters and leaves a match unquoted.
const char kHostLibraryVariable[] = "&&&KvServerLibrary";

// Null stands for a name that was not given. FillNames passes null and merely empty texts side by
// side to the catalog, so the two must not be swapped.
DulString NullString()
{
    DulString none;
    none.SetNull(TRUE);
    return none;
}

// An empty text that is not null.
DulString EmptyString()
{
    DulString empty;
    empty.SetNull(FALSE);
    return empty;
}

// There is no trimming here: blanks alone would count as a name, so the caller passes text that is
// already trimmed.
DulString NullWhenEmpty(const QString& text)
{
    return text.isEmpty() ? NullString() : DulString(KvToCString(text));
}

// The box's own text when it holds the pattern character, else everything.
DulString PatternOf(const QComboBox* box)
{
    // A typed SA% is used as it stands, while SALES holds no % and becomes a plain %, so a name
    // already in the box does not narrow its own list.
    const QString text = box->currentText();
    return DulString(text.contains('%') ? KvToCString(text) : CString("%"));
}

// The "name|pattern|" pairs of a file dialog's filter as Qt's filters.
QString QtFilter(const CString& filter)
{
    // "Text|*.csv;*.txt|" splits into two parts and becomes "Text (*.csv *.txt)"; skipping empty
    // parts drops the piece after the closing bar.
    const QStringList parts = KvToQString(filter).split('|', Qt::SkipEmptyParts);
    QStringList filters;
    // Stopping at i + 1 leaves out a last description that has no pattern.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    return filters.join(";;");
}

} // namespace

// The model's test is a member of every SQL object; an empty sort column is
// the least of them.
int KvlChangeLinkDialog::ScanLeadByte(const CString& text)
{
    return DulSortColumn().ScanLeadByte(text);
}

// Nothing is stored here. It is the gate that OnUpdate, ApplyPending and FillNames pass first, and
// only a host system's member can close it.
bool KvlChangeLinkDialog::SaveNames()
{
    if (m_display != HostSystem || !ScanLeadByte(KvToCString(m_member->currentText())))
        return true;
    // OnTableTyped and OnChosen can enable the button again once a table is named.
    GetDlgItem<QPushButton>(IDC_UPDATE)->setEnabled(false);
    DulMessageBox(kNoDoubleByte, MB_OK, KvWnd(this));
    m_member->setEditText(QString());
    m_member->setFocus();
    return false;
}

// A file source has its qualifier in the path field, not in the combo box. Trimming makes a blank
// entry empty, which FillNames then turns into null.
QString KvlChangeLinkDialog::QualifierText() const
{
    return (m_display == PcFile ? m_pcFile->text() : m_qualifier->currentText()).trimmed();
}

// The owner as the catalog knows it: a variable stands for its value.
DulString KvlChangeLinkDialog::OwnerFilter() const
{
    const QString owner = m_owner->currentText().trimmed();
    if (owner.isEmpty())
        return NullString();
    DulString resolved;
    DulSqlError error;
    // A name that cannot be resolved gives the same null as an empty box; the error is dropped
    // here, so the user sees no message about it.
    if (!ResolveNameElement(KvToCString(owner), m_statement.GetGlobalVariableManager(), m_owner->DataSource(),
                            resolved, error))
        return NullString();
    return resolved;
}

// Each list is asked for with the box's own pattern in the argument of its own kind: first
// qualifier, then owner, table and member. A failed check, an unknown message or a failed catalog
// call returns 0, which keeps the list from opening.
int KvlChangeLinkDialog::FillNames(UINT message)
{
    if (!SaveNames())
        return 0;
    DulWaitCursor wait;
    DataEngineReturnStatus status = Success;
    const TableType all = TableTypeTableView;
    switch (message) {
    case kFillQualifiers:
        status = m_qualifier->RefreshCatalogInfo(PatternOf(m_qualifier), EmptyString(), EmptyString(), NullString(),
                                                 NullString(), DulCatalogInfoComboBox::Qualifiers, all);
        break;
    case kFillOwners:
        status = m_owner->RefreshCatalogInfo(EmptyString(), PatternOf(m_owner), EmptyString(), NullString(),
                                             NullString(), DulCatalogInfoComboBox::Owners, all);
        break;
    case kFillTables:
        // This list is narrowed by both the qualifier and the owner, and it takes its table type
        // from DulTableReference instead of asking for tables and views alike.
        status = m_table->RefreshCatalogInfo(NullWhenEmpty(QualifierText()), OwnerFilter(), PatternOf(m_table),
                                             NullString(), NullString(), DulCatalogInfoComboBox::Tables,
                                             DulTableReference::ValidateTableType());
        break;
    case kFillMembers: {
        const QString table = m_table->currentText().trimmed();
        // Members belong to a table, so without one the catalog is not asked; the old entries go
        // and the box may open empty.
        if (table.isEmpty()) {
            m_member->ResetContent();
            return 1;
        }
        status = m_member->RefreshCatalogInfo(NullString(), OwnerFilter(), DulString(KvToCString(table)),
                                              PatternOf(m_member), NullString(), DulCatalogInfoComboBox::Members, all);
        break;
    }
    default:
        return 0;
    }
    if (DulSucceeded(status))
        return 1;
    // A sign-on the user cancelled gets no message, but the list still stays closed.
    if (status != ConnectCancelled) {
        // The error text is kept by the data source of the box that asked, so that box has to be
        // found again from the message.
        auto* box = static_cast<DulCatalogInfoComboBox*>(
            message == kFillQualifiers ? m_qualifier
            : message == kFillOwners   ? m_owner
            : message == kFillTables   ? m_table
                                       : m_member);
        CString text;
        if (box->DataSource() != nullptr)
            box->DataSource()->DataSourceError().Message(text);
        DulMessageBox(text, MB_OK, KvWnd(this));
    }
    return 0;
}

void KvlChangeLinkDialog::OnChosen(DulCatalogInfoComboBox* box)
{
    m_pending = true;
    CString name;
    // The name comes from the box's own records by position. With nothing selected it stays empty,
    // which clears the box and, for the table box, disables Update.
    const int index = box->currentIndex();
    if (index >= 0)
        box->GetNameAt(index, name);
    box->setEditText(KvToQString(name));
    if (box == m_table)
        GetDlgItem<QPushButton>(IDC_UPDATE)->setEnabled(!name.IsEmpty());
}

// Emptying the table box leaves nothing to apply.
void KvlChangeLinkDialog::OnTableTyped()
{
    const bool named = !m_table->currentText().trimmed().isEmpty();
    GetDlgItem<QPushButton>(IDC_UPDATE)->setEnabled(named);
    // This also drops a choice made earlier in another box: without a table name there is no place
    // to apply.
    m_pending = named;
}

// For example, /data/Shop.mdb becomes the qualifier with an empty table, /data/a.b.txt gives /data
// and a.b, and /data/x.dbf gives /data and x.dbf.
void KvlChangeLinkDialog::SplitPcFile(const QString& path, QString& qualifier, QString& table)
{
    const QFileInfo file(path);
    const QString upper = path.toUpper();
    if (upper.contains(".MDB")) {
        qualifier = path;
        table.clear();
        return;
    }
    qualifier = file.path();
    const QString suffix = file.suffix().toUpper();
    // completeBaseName cuts off the last extension only, so dots inside the name survive.
    table = suffix == "CSV" || suffix == "TXT" ? file.completeBaseName() : file.fileName();
}

void KvlChangeLinkDialog::OnBrowse()
{
    // The data source is used right below without another test, so this check must stay first.
    if (!m_browse->isVisible() || m_table->DataSource() == nullptr)
        return;
    CString pattern, directory;
    // Called for the pattern; the start folder comes from the path field, not from the directory
    // filled in here.
    m_table->DataSource()->IsPcDataSource(pattern, directory);
    const CString filter = m_table->DataSource()->DataSourceDescription() + "|" + pattern + "|" + builder_texts::Text(kAllFiles);
    QString start = m_pcFile->text();
    // A database source has the file itself in the path field, so the dialog starts in the folder
    // that holds it.
    if (start.toUpper().contains(".MDB"))
        start = QFileInfo(start).path();
    const QString chosen = QFileDialog::getOpenFileName(this, KvToQString(builder_texts::Text(kBrowseTitle)), start,
                                                        QtFilter(filter));
    if (chosen.isEmpty())
        return;
    m_pending = true;
    QString qualifier, table;
    SplitPcFile(chosen, qualifier, table);
    m_pcFile->setText(qualifier);
    // A chosen .MDB file empties this box. OnUpdate and ApplyPending do nothing without a table
    // name, so the focus goes where it has to be entered.
    m_table->setEditText(table);
    m_table->setFocus();
}

DulString KvlChangeLinkDialog::Quoted(const QString& typed) const
{
    CString name = KvToCString(typed.trimmed());
    if (name.IsEmpty())
        return NullString();
    // The quoting follows the table box's data source, whichever of the four names is passed in.
    if (name.CompareNoCase(kHostLibraryVariable) != 0)
        QuoteAS400Name(name, m_table->DataSource());
    return DulString(name);
}
