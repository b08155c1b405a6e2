/*
 * Presents one report server as a list row whose mode, host, port, id and version come from the
 * item's own members; other columns are passed on to KvlDataListItem. Server modes arrive as text,
 * as a digit or as a REPORT_SERVER_TYPE, and one table of four texts, indexed by type, converts
 * between them. Unknown input ends as the first entry, scheduled and dynamic.
 */
#include "KvlFolianServerList.h"

IMPLEMENT_DYNAMIC(KvlFolianServerListItem, KvlDataListItem)

namespace {

// The position of each text is its REPORT_SERVER_TYPE value, so table and enumeration must change
// together.
const char* const kModeTexts[] = {"Scheduled and Dynamic", "Scheduled - Dedicated", "Scheduled - Pooled", "Dynamic"};

} // namespace

KvlFolianServerListItem::KvlFolianServerListItem(int imageId, long row, KvlResultData* list)
    : KvlDataListItem(static_cast<UINT>(imageId), row, list), m_strMode(kModeTexts[0])
{
    SetDisplayColumn(KvlFolianServerList::kObjectName);
}

CString KvlFolianServerListItem::GetTextForServerType(REPORT_SERVER_TYPE type)
{
    return kModeTexts[type >= kReportServerDedicated && type <= kReportServerDynamic ? type : 0];
}

REPORT_SERVER_TYPE KvlFolianServerListItem::GetServerTypeFromText(const char* text)
{
    const CString mode = text ? text : "";
    for (int type = 0; type < 4; ++type)
        if (mode == kModeTexts[type])
            return static_cast<REPORT_SERVER_TYPE>(type);
    return kReportServerScheduledAndDynamic;
}

// Looser than GetServerTypeFromText: case is ignored and the type's digit is accepted, so "2" and
// "scheduled - pooled" both select type 2.
void KvlFolianServerListItem::SetServerType(const CString& text)
{
    const char* const digits[] = {"0", "1", "2", "3"};
    for (int type = 0; type < 4; ++type)
        if (text.CompareNoCase(kModeTexts[type]) == 0 || text == digits[type]) {
            SetServerType(static_cast<REPORT_SERVER_TYPE>(type));
            return;
        }
    SetServerType(kReportServerScheduledAndDynamic);
}

BOOL KvlFolianServerListItem::GetField(long n, CString& value) const
{
    switch (n) {
    case 1: value = m_strMode; return TRUE;
    case 2: value = m_strHost; return TRUE;
    case 3: value = m_strPort.IsEmpty() ? CString("*DEFAULT") : m_strPort; return TRUE;
    case 4: value = m_strObjectId; return TRUE;
    case 5: value.Format("%d", static_cast<int>(m_fVersion)); return TRUE;
    default: return KvlDataListItem::GetField(n, value);
    }
}

// The returned reference is to one scratch string shared by all columns; the next call overwrites
// it, so copy a value that must last.
const CString& KvlFolianServerListItem::GetField(long n)
{
    GetField(n, m_strScratch);
    return m_strScratch;
}

BOOL KvlFolianServerListItem::GetToolTip(CString& tip) const
{
    CString name;
    KvlDataListItem::GetField(KvlFolianServerList::kObjectName, name);
    tip += name;
    return TRUE;
}
