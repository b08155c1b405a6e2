/*
 * Provides the one manager for member lists, along with their headings and list names. GetObjectA
 * creates it on demand, and its destructor clears the shared pointer so that a later request
 * creates a new one instead of using a deleted object.
 */
#include "KvlMemberManager.h"

#include "KvlCatalogText.h"
#include "KvlDisplayColumns.h"
#include "KvlMemberList.h"

IMPLEMENT_DYNAMIC(KvlMemberManager, KvlDataManager)

KvlMemberManager* KvlMemberManager::m_Self = nullptr;

KvlMemberManager* KvlMemberManager::GetObjectA()
{
    if (m_Self == nullptr) {
        m_Self = new KvlMemberManager;
        KvlInfoManagerSet::AddManager(m_Self);
    }
    return m_Self;
}

KvlMemberManager::~KvlMemberManager()
{
    if (m_Self == this)
        m_Self = nullptr;
}

void KvlMemberManager::GenerateListName(const char* connectionName, const char* library, const char* file,
                                        const char* member, CString& name)
{
    name = connectionName ? connectionName : "";
    // This order fixes the parameter numbers KvlMemberList relies on: library 1, file 2, member 3.
    KveAppendParameter(name, library);
    KveAppendParameter(name, file);
    KveAppendParameter(name, member);
}

int KvlMemberManager::GetColumnHeadings(KvlDisplayColumnArray& headings) const
{
    using Heading = KvlDisplayColumnHeading;
    // Headings are tied to row columns by the KvlMemberList constants, so a changed row layout
    // needs those constants changed, not this table.
    KvlAddColumnHeading(headings, 17061, "Member Name", KvlMemberList::kMember, Heading::kCharacter, 15, 1);
    KvlAddColumnHeading(headings, 17062, "Description", KvlMemberList::kText, Heading::kCharacter, 25, 1);
    return 1;
}

KvlObjectList* KvlMemberManager::AllocateNewList()
{
    return new KvlMemberList;
}
