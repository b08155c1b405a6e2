// KvlChangeLinkDialog: relinking the selected table to the typed place, the
// question about a place typed but not applied, and the linkage map.
#include "KvlChangeLinkDialog.h"

#include "BuilderTexts.h"
#include "DulCatalogInfoComboBox.h"
#include "DulMessageBox.h"
#include "DulWaitCursor.h"
#include "SqlNames.h"

#include <KvQtString.h>
#include <KvWnd.h>
#include <mfc/Maps.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

const unsigned kApplyPending = 18056;

// The error of a relink the model refused; a cancelled sign-on says nothing.
void ShowRefusal(const DulSqlError& error, CWnd* owner)
{
    if (error.DetailCode() == DulSqlError::ConnectCancelledByUser)
        return;
    CString text;
    error.Message(text);
    DulMessageBox(text, MB_OK, owner);
}

} // namespace

KvlChangeLinkDialog::~KvlChangeLinkDialog() = default;

void KvlChangeLinkDialog::OnUpdate()
{
    if (!SaveNames())
        return;
    // Cleared before the relink, so a place the model refuses no longer counts as pending either.
    m_pending = false;
    const int row = SelectedRow();
    if (row < 0 || m_table->currentText().trimmed().isEmpty())
        return;
    ChangeLinkTable(row);
}

// Relinks one row in a fixed order: read the boxes, save the old place and its key, change the
// table, then record the result. A refusal returns before anything is recorded and leaves the
// typed names in the boxes.
void KvlChangeLinkDialog::ChangeLinkTable(int row)
{
    DulTableReference& table = m_tables[row];
    const DulString qualifier = Quoted(m_display == PcFile ? m_pcFile->text() : m_qualifier->currentText());
    const DulString owner = Quoted(m_owner->currentText());
    const DulString name = Quoted(m_table->currentText());
    const DulString member = Quoted(m_member->currentText());
    // The old place must be copied before ChangeLink, which overwrites it.
    Undo undo{table.Body(), table->Qualifier(), table->Owner(), table->TableName(), table->Member()};
    CString key;
    DulSqlError error;
    DulSqlReference::ValidationState state;
    {
        DulWaitCursor wait;
        // The key has to be made from the old place, because that is how the linkage map is looked
        // up.
        MakeLinkageMapKey(table, key);
        state = table->ChangeLink(qualifier, owner, name, member, DulString(), error);
    }
    if (state != DulSqlReference::Valid) {
        ShowRefusal(error, KvWnd(this));
        return;
    }
    // The new place is read back from the table, not from the boxes.
    m_linkage[static_cast<const char*>(key)] =
        Linkage{table->Qualifier(), table->Owner(), table->TableName(), table->Member(), DulString(), DulString()};
    // A table relinked twice has two entries, the older place first.
    m_undo.push_back(undo);
    // A null name is remembered as an empty string; otherwise the quoted form is kept.
    m_lastQualifier = qualifier.IsNull() ? CString() : CString(qualifier);
    m_lastOwner = owner.IsNull() ? CString() : CString(owner);
    m_table->setEditText(QString());
    if (m_mode == kAllTables) {
        CString shown;
        DulSqlError scratch;
        table->GetUserSuppliedName(shown, scratch, DulTableReferenceCore::SqlNameFormat);
        m_list->setItemText(row, KvToQString(shown));
        // The doubled & keeps the label from reading it as an access key mark.
        if (m_tables.size() == 1)
            m_oneTable->setText(KvToQString(shown).replace('&', "&&"));
    } else if (m_mode == kInvalidTables && m_tables.size() > 1) {
        // After the erase the reference named table must not be used, as the rows behind it have
        // moved up.
        m_tables.erase(m_tables.begin() + row);
        ShowTables();
    } else {
        // Reached in the one-table mode or with the last invalid table. Emptying the undo list
        // before the dialog ends leaves no change to roll back.
        m_tables.clear();
        m_undo.clear();
        EndDialog(IDOK);
        return;
    }
    m_table->setFocus();
}

// False means only that SaveNames refused the names. A No to the question, or a relink the model
// refuses, still returns true, and the pending mark is cleared in both cases.
bool KvlChangeLinkDialog::ApplyPending(int row)
{
    if (!SaveNames())
        return false;
    if (m_pending && row >= 0 && !m_table->currentText().trimmed().isEmpty() &&
        DulMessageBox(builder_texts::Text(kApplyPending), MB_YESNO | MB_ICONEXCLAMATION, KvWnd(this)) == IDYES)
        ChangeLinkTable(row);
    m_pending = false;
    return true;
}

void KvlChangeLinkDialog::UpdateTableMap(CMapStringToPtr& map) const
{
    for (const auto& [key, place] : m_linkage) {
        void* old = nullptr;
        // The map holds plain void pointers, so the cast is needed for delete[] to destroy the six
        // strings properly.
        if (map.Lookup(key.c_str(), old))
            delete[] static_cast<DulString*>(old);
        auto* record = new DulString[place.size()];
        std::copy(place.begin(), place.end(), record);
        map.SetAt(key.c_str(), record);
    }
}
