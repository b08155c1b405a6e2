/*
 * Builds the application list of one user from catalog rows and files each item in a view by
 * parent group. The base class makes the items through CreateNewItem, which drops rows the user's
 * filter hides and files the others under a key. When the rows are done, BuildListItems has the
 * view assemble its top array, a step that depends on whether the relational server was among
 * them. The view holds bare pointers to the items, so it has to be reset whenever the items are
 * cleaned up or made again.
 */
#include "KvlApplicationList.h"

#include "KvlApplicationManager.h"
#include "KvlAuthority.h"
#include "KvlListParameters.h"

IMPLEMENT_DYNAMIC(KvlApplicationList, KvlObjectList)

namespace {

// Ids, parents and kinds are compared and used as map keys, so trailing blanks would make equal
// values differ.
CString TrimmedField(KvlResultData& list, int column)
{
    CString value;
    list.GetField(column, value);
    value.TrimRight();
    return value;
}

bool IsOlderAdministration(const CString& id)
{
    return id.CompareNoCase("ORVEL_COVIEW") == 0 || id.CompareNoCase("ORVEL_RESMGR") == 0 ||
           id.CompareNoCase("ORVEL_SECPLS") == 0;
}

} // namespace

// AddApplication and AssembleTop use these two arrays without a null check, so both must exist
// before either runs. Arrays already present are kept.
void KvlSortedApplicationList::Init()
{
    for (const char* key : {"*ALL", "*TOP"})
        if (m_arrays.find(key) == m_arrays.end())
            m_arrays[key] = std::make_unique<KvlListItemArray>();
}

void KvlSortedApplicationList::AddApplication(const char* key, KvlListItem* item)
{
    std::unique_ptr<KvlListItemArray>& array = m_arrays[key ? key : ""];
    if (!array)
        array = std::make_unique<KvlListItemArray>();
    array->Add(item);
    // An item filed under "*ALL" itself is already there and must not be added twice.
    if (std::string(key ? key : "") != "*ALL")
        GetApplications("*ALL")->Add(item);
}

// Appends without clearing, so it is meant to run once per filled view; a second run would double
// the entries.
void KvlSortedApplicationList::AssembleTop(const char* parent)
{
    KvlListItemArray& top = *GetApplications("*TOP");
    if (const KvlListItemArray* groups = GetApplications("*GROUPS"))
        top.Append(*groups);
    // Members follow in key order. The older administration items are held back here so that they
    // come last.
    for (const auto& [key, items] : m_arrays)
        if (key != "*OLD_ADMIN" && key != "*TOP" && key != "*ALL" && key != "*GROUPS")
            top.Append(*items);
    const auto old = m_arrays.find("*OLD_ADMIN");
    if (old == m_arrays.end())
        return;
    top.Append(*old->second);
    // The lookup makes an empty slot when the parent has no members yet; inserting into a std::map
    // leaves the iterator old valid. The merge comes after the loop above, or the older items
    // would enter the top array twice.
    std::unique_ptr<KvlListItemArray>& members = m_arrays[parent];
    if (members)
        members->Append(*old->second);
    else
        members = std::move(old->second);
    m_arrays.erase("*OLD_ADMIN");
}

KvlListItemArray* KvlSortedApplicationList::GetApplications(const char* key) const
{
    const auto found = m_arrays.find(key ? key : "");
    return found == m_arrays.end() ? nullptr : found->second.get();
}

KvlApplicationList::KvlApplicationList() = default;

KvlApplicationList::~KvlApplicationList() = default;

// Field 0 of the list name is the connection, so parameters 1 and 2 are the application and the
// user, in the order GenerateListName writes them.
void KvlApplicationList::BuildSQL(const char* listName, CString& sql, CString& validateSql)
{
    sql = "{CALL SP_DSP_KV_AUT(" + KveSqlParameter(listName, 1) + "," + KveSqlParameter(listName, 2) + ")}";
    validateSql.Empty();
}

void KvlApplicationList::BuildDemoSQL(const char* listName, CString& sql)
{
    // The demo source always shows the security officer's authorities.
    sql = "select * from SP_DSP_KV_AUT";
    // The parameter is SQL text: null is the word NULL and a value keeps its quotes. With both
    // parameters null the select has no WHERE clause; with '*ALL' it is limited by user alone.
    const CString application = KveSqlParameter(listName, 1);
    if (application == "NULL" && KveIsNullParameter(listName, 2))
        return;
    sql += " WHERE USER_NAME='QSECOFR'";
    if (application != "'*ALL'")
        sql += " AND APPLICATION_NAME=" + application;
}

int KvlApplicationList::GetDefaultFilter()
{
    return KvlApplicationManager::GetObjectA()->GetRetrieveFilterOptions();
}

void KvlApplicationList::GetPrivStr(CString& authority)
{
    GetField(kAuthority, authority);
}

// Works on the current row. A null return means the filter hides the row, and nothing is filed for
// it.
KvlListItem* KvlApplicationList::CreateNewItem()
{
    CString authority;
    GetPrivStr(authority);
    if (KvlShouldFilter(authority, GetDefaultFilter()))
        return nullptr;
    const CString id = TrimmedField(*this, kId);
    auto* item = new KvlApplicationListItem(GetProductBitmap(id), reinterpret_cast<long>(GetCurrentRowInfo()), this);
    const CString parent = TrimmedField(*this, kParent);
    if (id.CompareNoCase("TARRIK_SVR") == 0) {
        m_bRelationalServer = 1;
        m_pRelationalServer = item;
    } else if (IsOlderAdministration(id)) {
        // These skip their own parent group, because the group they join is known only once all
        // rows have been seen.
        m_view.AddApplication("*OLD_ADMIN", item);
        return item;
    }
    if (!parent.IsEmpty())
        m_view.AddApplication(parent, item);
    else
        m_view.AddApplication(TrimmedField(*this, kKind) == "2" ? "*GROUPS" : "*TOP", item);
    return item;
}

// The view lets go of its pointers before the base class cleans up the items behind them.
void KvlApplicationList::CleanupList()
{
    ResetView();
    KvlObjectList::CleanupList();
}

int KvlApplicationList::BuildListItems(int rebuild)
{
    if (rebuild)
        m_bRebuild = 1;
    // Items about to be made again must not stay in the view.
    if (!rebuild && m_items.GetSize() == 0)
        ResetView();
    // The base call fills the view and sets the relational server flag, so the top array can be
    // assembled only afterwards. Clearing m_bRebuild then keeps a later call on a finished list
    // from appending everything again.
    const int result = KvlObjectList::BuildListItems(rebuild);
    if (m_bRebuild)
        m_view.AssembleTop(m_bRelationalServer ? "TARRIK_SVR" : "ORVEL_ADMIN");
    m_bRebuild = 0;
    return result;
}

void KvlApplicationList::ResetView()
{
    // Init keeps arrays it finds, so the view must be emptied first.
    m_view.Cleanup();
    m_view.Init();
    m_bRelationalServer = 0;
    m_pRelationalServer = nullptr;
    m_bRebuild = 1;
}

// Searches the top array, which receives the groups only in AssembleTop; before that a parentless
// group is not found. A null groupId is compared as an empty id.
KvlListItem* KvlApplicationList::GetGroupListItem(const char* groupId) const
{
    const KvlListItemArray* top = m_view.GetApplications("*TOP");
    for (int i = 0; top != nullptr && i < top->GetSize(); ++i) {
        CString id;
        (*top)[i]->GetField(kId, id);
        id.TrimRight();
        if (id.CompareNoCase(groupId ? groupId : "") == 0)
            return (*top)[i];
    }
    return nullptr;
}

UINT KvlApplicationList::GetProductBitmap(const char* id)
{
    static const std::map<std::string, UINT> images = {
        {"KVFERRANT", 16922},    {"DRVALL", 16923},       {"DRVQRY", 16924},       {"ORVEL", 16925},
        {"ORVELPRO", 16926},     {"ORVEL_ADMIN", 16927},  {"ORVEL_COVIEW", 16928}, {"ORVEL_RESMGR", 16929},
        {"ORVEL_SECPLS", 16930}, {"PIVORA", 16943},       {"FERRANT", 16942},      {"BRISKEL_MGR", 16958},
        {"PIVORA_WEB", 16959},   {"TARRIK_SVR", 16960},   {"QUORVA_WEB", 16988},   {"HALDSVR", 75},
    };
    const std::string key = id ? id : "";
    const auto found = images.find(key);
    if (found != images.end())
        return found->second;
    // The map matches exact case only. An id such as "kvferrant_x" misses it, but its first nine
    // characters match in any case and give 16922; other unknown ids give 16910.
    return CString(key.substr(0, 9).c_str()).CompareNoCase("KVFERRANT") == 0 ? 16922 : 16910;
}
