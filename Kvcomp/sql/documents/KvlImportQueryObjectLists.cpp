// KvlImportQueryObjectDialog: the collection list and the query-object list,
// filled when their boxes drop down. The query-object list is asked of the
// host once for each data source, collection and name pattern.
#include "KvlImportQueryObjectDialog.h"

#include "DulBatchJobStatus.h"
#include "DulCatalogInfoComboBox.h"
#include "DulDataSource.h"
#include "DulMessageBox.h"
#include "DulStatusDialog.h"

#include <KvlMessageText.h>
#include <KvQtString.h>
#include <KvWnd.h>

namespace {

// Fills the dialog's two drop-down lists from the host. Both fills read the dialog fields into
// members, stop with 0 when that fails or no data source is selected, turn the typed name into a
// search pattern, and put the typed text back in the box afterwards. The query-object fill also
// remembers the source position, collection and pattern of its last complete fetch in m_listKey,
// and skips the host while these stay the same. Engine errors from either fill go through
// ShowEngineError, whose true result means stop.
const unsigned kRetrievingQueryObjects = 18011;
const unsigned kCannotAddAll = 18045;
const unsigned kNullText = 23003;
// The status window shows only when the list takes this long.
const long kStatusDelaySeconds = 10;

// The text as the pattern when it holds "%", else every name.
CString PatternOf(const CString& text)
{
    // "CUST%" is used as typed, while "CUST" becomes "%" and lists every name instead of only that
    // one.
    return text.Find('%') >= 0 ? text : CString("%");
}

// The member pointer picks the column to read, so one helper serves name, type, remarks and owner;
// a null value becomes empty text.
CString Cell(DulHostObjects& objects, DulHostObjects::Status (DulHostObjects::*read)(long, int&, CString&) const,
             long row)
{
    CString value;
    int isNull = 0;
    (objects.*read)(row, isNull, value);
    return isNull ? CString() : value;
}

} // namespace

// Status 11 passes silently; anything else but success is shown.
bool KvlImportQueryObjectDialog::ShowEngineError(DataEngineReturnStatus status, DulDataSource& source)
{
    if (DulSucceeded(status))
        return false;
    if (status != ConnectCancelled) {
        CString text;
        source.DataSourceError().Message(text);
        DulMessageBox(text, MB_OK, KvWnd(this));
    }
    return true;
}

int KvlImportQueryObjectDialog::FillCollections()
{
    DulDataSource* source = SelectedSource();
    if (!UpdateData(TRUE) || source == nullptr)
        return 0;
    const DulString pattern(PatternOf(m_collectionName));
    SetWaitCursor(true);
    m_collections->ResetContent();
    m_collections->Initialize(source, DulCatalogInfoComboBox::Owners, KvlLoadResourceString(kNullText), 0, 0);
    const DataEngineReturnStatus status =
        m_collections->RefreshCatalogInfo(DulString(""), pattern, DulString(""), DulString(), DulString(),
                                          DulCatalogInfoComboBox::Owners, TableTypeTableView);
    SetWaitCursor(false);
    m_collections->setEditText(KvToQString(m_collectionName));
    return ShowEngineError(status, *source) ? 0 : 1;
}

int KvlImportQueryObjectDialog::FillQueryObjects()
{
    DulDataSource* source = SelectedSource();
    if (!UpdateData(TRUE) || source == nullptr)
        return 0;
    DulString filter;
    if (!m_collectionName.IsEmpty())
        filter = DulString(m_collectionName);
    const CString pattern = PatternOf(m_queryObjectName);
    const int position = m_dataSources->currentIndex();
    // Typing "CUST" and then "CU" gives the pattern "%" both times, so the second drop-down reuses
    // the list already in the box.
    if (position == m_listKey.position && filter.CompareWithNull(m_listKey.filter) == 0 &&
        pattern == m_listKey.pattern)
        return 1;
    SetWaitCursor(true);
    const CString retrieving = KvlLoadResourceString(kRetrievingQueryObjects);
    DulStatusDialog progress(this, &retrieving, nullptr, nullptr, kStatusDelaySeconds, 0);
    DulHostObjects* objects = nullptr;
    const DataEngineReturnStatus status =
        source->GetObjectList(DulString(), filter, DulString(pattern), DulString("*QMQRY *QRYDFN"), DulString(),
                              DulString(), "", "", objects, 0, -1, 50, 0, &progress);
    // A cancelled fetch goes on and shows the rows that came back, if there are any. Other
    // failures return here, before the clear, so the earlier list and its key stay as they were.
    if (status != Cancelled && ShowEngineError(status, *source)) {
        SetWaitCursor(false);
        return 0;
    }
    m_queryObjects->clear();
    if (objects)
        AddQueryObjects(*objects);
    m_queryObjects->setEditText(KvToQString(m_queryObjectName));
    // The key is stored only after a fetch that was not cancelled, so dropping down again with the
    // same input asks the host again.
    if (status != Cancelled)
        m_listKey = {position, filter, pattern};
    SetWaitCursor(false);
    return 1;
}

void KvlImportQueryObjectDialog::AddQueryObjects(DulHostObjects& objects)
{
    for (long row = 0; objects.RowExists(row, 0) == RowExists; ++row) {
        // Four tab-separated fields in fixed order. A null remark leaves an empty field between
        // two tabs, so the owner is still the fourth.
        auto* entry = new CString(Cell(objects, &DulHostObjects::Name, row) + "\t" +
                                  Cell(objects, &DulHostObjects::Type, row) + "\t" +
                                  Cell(objects, &DulHostObjects::Remarks, row) + "\t" +
                                  Cell(objects, &DulHostObjects::Owner, row));
        // The box keeps the pointer once the item is added; a negative result means it did not
        // take it, so the entry is deleted here. The message then comes once, because the loop
        // ends with it.
        if (m_queryObjects->AddItem(entry) < 0) {
            delete entry;
            DulMessageBox(KvlLoadResourceString(kCannotAddAll), MB_OK, KvWnd(this));
            return;
        }
    }
}
