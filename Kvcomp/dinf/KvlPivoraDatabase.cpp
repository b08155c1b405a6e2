/*
 * Reads the database definitions of a connection, makes a tree item for a row and keeps the lists
 * under one manager. The list supplies the statement and picks the item's image from the row's
 * kind. The item makes the connect information readable when it is asked for as a field, while
 * GetConnectInfo still gives the stored form.
 */
#include "KvlPivoraDatabase.h"

#include "KvlDisplayColumns.h"

IMPLEMENT_DYNAMIC(KvlPivoraDatabaseList, KvlObjectList)
IMPLEMENT_DYNAMIC(KvlPivoraDatabaseManager, KvlDataManager)
IMPLEMENT_DYNAMIC(KvlPivoraDatabaseListItem, KvlDataListItem)

KvlPivoraDatabaseManager* KvlPivoraDatabaseManager::m_Self = nullptr;

KvlPivoraDatabaseList::KvlPivoraDatabaseList()
{
    // The definitions are read from the server table itself.
    SetByPassSecurity(1);
}

void KvlPivoraDatabaseList::BuildSQL(const char*, CString& sql, CString& validateSql)
{
    sql = "SELECT * FROM DBDEF";
    // There is no validation statement for this list; emptying the string also clears whatever the
    // caller had in it.
    validateSql.Empty();
}

void KvlPivoraDatabaseList::BuildDemoSQL(const char*, CString& sql)
{
    sql = "select * from PIVORA_DBDEF";
}

int KvlPivoraDatabaseList::ShouldUseCache()
{
    return IsPreferenceOn("ReadCatalogsFromCache");
}

// Works on the list's current row, both for the kind and for the row the item is tied to, so the
// list must be positioned before the call.
KvlListItem* KvlPivoraDatabaseList::CreateNewItem()
{
    CString kind;
    GetField(kKind, kind);
    // Only the kind "0" gets the first image; any other value, an empty one included, gets the
    // second.
    const UINT image = kind.CompareNoCase("0") == 0 ? KvlPivoraDatabaseListItem::kEssbaseImage
                                                    : KvlPivoraDatabaseListItem::kRelationalImage;
    return new KvlPivoraDatabaseListItem(image, reinterpret_cast<long>(GetCurrentRowInfo()), this);
}

KvlPivoraDatabaseManager* KvlPivoraDatabaseManager::GetObjectA()
{
    if (m_Self == nullptr) {
        m_Self = new KvlPivoraDatabaseManager;
        KvlInfoManagerSet::AddManager(m_Self);
    }
    return m_Self;
}

KvlPivoraDatabaseManager::~KvlPivoraDatabaseManager()
{
    if (m_Self == this)
        m_Self = nullptr;
}

void KvlPivoraDatabaseManager::GenerateListName(const char* connectionName, CString& name)
{
    name = connectionName ? connectionName : "";
    // "SALES" becomes "SALES\", and a null connection name gives "\" alone.
    name += "\\";
}

int KvlPivoraDatabaseManager::GetColumnHeadings(KvlDisplayColumnArray& headings) const
{
    using Heading = KvlDisplayColumnHeading;
    KvlAddColumnHeading(headings, 16854, "Database", KvlPivoraDatabaseList::kName, Heading::kCharacter, 25, 1);
    KvlAddColumnHeading(headings, 16855, "Connect Information", KvlPivoraDatabaseList::kConnectInfo,
                        Heading::kCharacter, 0, 1);
    KvlAddColumnHeading(headings, 16856, "Alias Table", KvlPivoraDatabaseList::kAliasTable, Heading::kCharacter, 10,
                        1);
    return 1;
}

KvlPivoraDatabaseListItem::KvlPivoraDatabaseListItem(UINT imageId, long row, KvlResultData* list)
    : KvlDataListItem(imageId, row, list)
{
    SetDisplayColumn(KvlPivoraDatabaseList::kName);
}

CString& KvlPivoraDatabaseListItem::DisplayConnectInfo(CString& text)
{
    // Changes the caller's own string and returns it: HOST, code 30, APP becomes "HOST:APP".
    text.Replace('\x1e', ':');
    return text;
}

BOOL KvlPivoraDatabaseListItem::GetField(long n, CString& value) const
{
    // The base call has to fill value before the separators can be replaced; other columns pass
    // through unchanged.
    const BOOL result = KvlDataListItem::GetField(n, value);
    if (n == KvlPivoraDatabaseList::kConnectInfo)
        DisplayConnectInfo(value);
    return result;
}

const CString& KvlPivoraDatabaseListItem::GetField(long n)
{
    // The text lives in the item's scratch string, so the next call of this form overwrites what
    // an earlier reference shows.
    GetField(n, m_strScratch);
    return m_strScratch;
}

void KvlPivoraDatabaseListItem::GetConnectInfo(CString& text) const
{
    // The base reader is named so that code 30 stays in the text; this class's GetField would turn
    // it into a colon.
    KvlDataListItem::GetField(KvlPivoraDatabaseList::kConnectInfo, text);
}

CString KvlPivoraDatabaseListItem::GetConnectInfo() const
{
    CString text;
    GetConnectInfo(text);
    return text;
}
