/*
 * Supplies the single manager of the report server lists, created on first request and offered to
 * the current KvlInfoManagerSet for ownership. Its list names carry the connection alone, without
 * parameters, and the lists it allocates are KvlFolianServerList objects.
 */
#include "KvlFolianServerManager.h"

#include "KvlDisplayColumns.h"
#include "KvlFolianServerList.h"

IMPLEMENT_DYNAMIC(KvlFolianServerManager, KvlDataManager)

KvlFolianServerManager* KvlFolianServerManager::m_Self = nullptr;

KvlFolianServerManager* KvlFolianServerManager::GetObjectA()
{
    if (m_Self == nullptr) {
        m_Self = new KvlFolianServerManager;
        KvlInfoManagerSet::AddManager(m_Self);
    }
    return m_Self;
}

KvlFolianServerManager::~KvlFolianServerManager()
{
    if (m_Self == this)
        m_Self = nullptr;
}

void KvlFolianServerManager::GenerateListName(const char* connectionName, CString& name)
{
    // A null connection name leaves a list name of just the backslash.
    name = connectionName ? connectionName : "";
    name += "\\";
}

int KvlFolianServerManager::GetColumnHeadings(KvlDisplayColumnArray& headings) const
{
    using Heading = KvlDisplayColumnHeading;
    KvlAddColumnHeading(headings, 17068, "Name", 0, Heading::kCharacter, 20, 1);
    // Columns 1 to 3 match the cases in KvlFolianServerListItem::GetField; column 0 is answered by
    // the base item.
    KvlAddColumnHeading(headings, 17071, "Server Type", 1, Heading::kCharacter, 20, 1);
    KvlAddColumnHeading(headings, 17069, "Domain Name", 2, Heading::kCharacter, 25, 1);
    KvlAddColumnHeading(headings, 17070, "Port", 3, Heading::kCharacter, 16, 1);
    return 1;
}

KvlObjectList* KvlFolianServerManager::AllocateNewList()
{
    return new KvlFolianServerList;
}
