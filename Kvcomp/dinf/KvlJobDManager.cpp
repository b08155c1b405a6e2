/*
 * Keeps one manager for job description lists and names each list by connection, library and job
 * description. The name is the only thing a KvlJobDList gets to build its SQL from, so both sides
 * must agree on the parameter order.
 */
#include "KvlJobDManager.h"

#include "KvlCatalogText.h"
#include "KvlDisplayColumns.h"
#include "KvlJobDList.h"

IMPLEMENT_DYNAMIC(KvlJobDManager, KvlDataManager)

KvlJobDManager* KvlJobDManager::m_Self = nullptr;

KvlJobDManager* KvlJobDManager::GetObjectA()
{
    if (m_Self == nullptr) {
        m_Self = new KvlJobDManager;
        // Registration happens only at creation, so a KvlInfoManagerSet made later neither owns
        // this manager nor passes DiscardResults to it.
        KvlInfoManagerSet::AddManager(m_Self);
    }
    return m_Self;
}

KvlJobDManager::~KvlJobDManager()
{
    if (m_Self == this)
        m_Self = nullptr;
}

void KvlJobDManager::GenerateListName(const char* connectionName, const char* library, const char* jobDescription,
                                      CString& name)
{
    name = connectionName ? connectionName : "";
    // KvlJobDList reads the library as parameter 1 and the job description as parameter 2.
    KveAppendParameter(name, library);
    KveAppendParameter(name, jobDescription);
}

int KvlJobDManager::GetColumnHeadings(KvlDisplayColumnArray& headings) const
{
    using Heading = KvlDisplayColumnHeading;
    KvlAddColumnHeading(headings, 16842, "Job Description", KvlJobDList::kName, Heading::kCharacter, 25, 1);
    KvlAddColumnHeading(headings, 16817, "Library Name", KvlJobDList::kLibrary, Heading::kCharacter, 10, 0);
    return 1;
}

KvlObjectList* KvlJobDManager::AllocateNewList()
{
    return new KvlJobDList;
}
