// DulSelectStatement: the archive form (word 0xFFFA: that of 0xFFFB and -4
// followed by the join type of each member's table positions), the older
// forms of words 0 to -3 and of archives registered with KvlOrvel30Mgr. A statement
// is read into a scratch statement and taken over only when whole, so a
// damaged or foreign archive leaves it as it was and leaks nothing.
#include "DulSelectStatement.h"

#include "DulAbstractSyntaxTree.h"
#include "DulDataSourceReference.h"
#include "DulGrammarCodes.h"
#include "DulJoinList.h"
#include "DulSqlError.h"
#include "KvlSelectItem.h"
#include "KvlSubQuery.h"

#include <KvlOrvel30Mgr.h>

#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

const WORD kCurrentForm = 0xFFFA;
const short kOldestCurrentForm = -4;
// The first form that stores each table position's join type; the forms
// before it store one type per member, in its join list.
const short kFirstFormWithJoinTypes = -6;
// Older spellings of UNION ALL in stored union kinds.
const DWORD kOlderUnionAll[] = {177, 145};
// Every item of a stored statement has a handle of its own, so repeats are
// rare repairs. An archive whose repeats would note more pairs than this is
// damaged: n items of one handle note n * (n - 1) / 2 of them.
const long kMostDuplicatePairs = 100000;

[[noreturn]] void Refuse(CArchive& ar, int cause)
{
    AfxThrowArchiveException(cause, ar.m_strFileName);
}

void StoreObjects(CArchive& ar, const CObArray& objects)
{
    ar.WriteCount(objects.GetSize());
    for (int i = 0; i < objects.GetSize(); ++i)
        ar.WriteObject(objects[i]);
}

// Each object is owned by the array it is read into; a null or repeated
// one, or one of another class, refuses the archive.
void LoadObjects(CArchive& ar, CObArray& into, const CRuntimeClass* kind)
{
    const DWORD count = ar.ReadCount();
    for (DWORD i = 0; i < count; ++i) {
        std::unique_ptr<CObject> object(ar.ReadOwnedObject(kind));
        if (object == nullptr)
            Refuse(ar, CArchiveException::badIndex);
        into.Add(object.release());
    }
}

} // namespace

void DulSelectStatement::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        Store(ar);
        return;
    }
    DulSelectStatement loaded(GetLocalVariableManager(), GetGlobalVariableManager(), GetDataSourceManager());
    loaded.Load(ar);
    TakeLoaded(loaded);
}

void DulSelectStatement::Store(CArchive& ar)
{
    ar << kCurrentForm;
    DulSqlStatement::Serialize(ar);
    if (m_systemText.IsEmpty())
        GetSystemText(m_systemText);
    ar << m_systemText;
    StoreObjects(ar, m_items);
    ar << static_cast<DWORD>(m_lastHandle) << static_cast<DWORD>(m_nextColumn);
    StoreObjects(ar, m_subQueries);
    m_unionKinds.Serialize(ar);
    m_orderBy.Serialize(ar);
    ar << m_fetchOnly << m_optimize;
    StoreJoinTypes(ar);
}

// Per member, the join type of each table position, or none when its lists
// do not cover its tables (the member's join list type then serves).
void DulSelectStatement::StoreJoinTypes(CArchive& ar)
{
    for (int m = 0; m < m_subQueries.GetSize(); ++m) {
        KvlSubQuery& member = SubQueryAt(m);
        const int positions = member.JoinLists().GetSize();
        if (positions != member.FromClause().GetNumberOfTables()) {
            ar.WriteCount(0);
            continue;
        }
        ar.WriteCount(positions);
        for (int i = 0; i < positions; ++i)
            ar << static_cast<WORD>(member.JoinListAt(i)->GetJoinType());
    }
}

// The stored types become the members' join lists, which RefillJoinList
// fills; a count other than the member's tables, or an unknown type, is a
// damaged archive.
void DulSelectStatement::LoadJoinTypes(CArchive& ar)
{
    for (int m = 0; m < m_subQueries.GetSize(); ++m) {
        KvlSubQuery& member = SubQueryAt(m);
        const DWORD positions = ar.ReadCount();
        if (positions == 0)
            continue;
        if (positions != static_cast<DWORD>(member.FromClause().GetNumberOfTables()))
            Refuse(ar, CArchiveException::generic);
        member.ClearJoinLists();
        for (DWORD i = 0; i < positions; ++i) {
            WORD type = 0;
            ar >> type;
            if (type > DulJoinList::FullOuterJoin)
                Refuse(ar, CArchiveException::generic);
            auto* list = new DulJoinList(&member);
            list->SetJoinType(static_cast<DulJoinList::JoinType>(type));
            member.JoinConditionList().Add(list);
        }
    }
}

void DulSelectStatement::Load(CArchive& ar)
{
    if (IsOrvel30(&ar)) {
        LoadOlderForm(ar, 0);
        return;
    }
    WORD word = 0;
    ar >> word;
    if (static_cast<short>(word) > kOldestCurrentForm)
        LoadOlderForm(ar, static_cast<short>(word));
    else
        LoadCurrentForm(ar, static_cast<short>(word));
}

void DulSelectStatement::LoadCurrentForm(CArchive& ar, short form)
{
    DulSqlStatement::Serialize(ar);
    ar >> m_systemText;
    DeleteSelectItems();
    LoadObjects(ar, m_items, RUNTIME_CLASS(KvlSelectItem));
    DWORD last = 0, next = 0;
    ar >> last;
    RenumberDuplicateItems(ar);
    ar >> next;
    m_nextColumn = next;
    DeleteSubQueries();
    LoadObjects(ar, m_subQueries, RUNTIME_CLASS(KvlSubQuery));
    m_unionKinds.Serialize(ar);
    CheckMembers(ar);
    InitializeClauses();
    m_orderBy.Serialize(ar);
    ar >> m_fetchOnly >> m_optimize;
    if (form <= kFirstFormWithJoinTypes)
        LoadJoinTypes(ar);
}

// The handle counter becomes the highest handle read plus one; an item
// whose handle as read equals an earlier item's is given a new one, and the
// pair of names is noted, the renumbered item's first.
void DulSelectStatement::RenumberDuplicateItems(CArchive& ar)
{
    std::vector<unsigned long> read;
    unsigned long highest = 0;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        read.push_back(SelectItemAt(i)->SelectItemHandle());
        highest = std::max(highest, read.back());
    }
    m_lastHandle = highest + 1;
    m_duplicates.RemoveAll();
    std::unordered_map<unsigned long, long> seen;
    long pairs = 0;
    for (unsigned long handle : read)
        pairs += seen[handle]++;
    if (pairs > kMostDuplicatePairs)
        Refuse(ar, CArchiveException::generic);
    // The earlier items of each handle, in order, so that an item meets only
    // those that share its handle.
    std::unordered_map<unsigned long, std::vector<int>> earlier;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        std::vector<int>& same = earlier[read[i]];
        for (int j : same) {
            SelectItemAt(i)->SetSelectItemHandle(m_lastHandle++);
            m_duplicates.Add(SelectItemAt(i)->Name());
            m_duplicates.Add(SelectItemAt(j)->Name());
        }
        same.push_back(i);
    }
}

// A statement has members, one union kind each, the first of none.
void DulSelectStatement::CheckMembers(CArchive& ar)
{
    if (m_subQueries.GetSize() == 0 || m_unionKinds.GetSize() != m_subQueries.GetSize())
        Refuse(ar, CArchiveException::generic);
    for (int i = 0; i < m_unionKinds.GetSize(); ++i) {
        for (DWORD older : kOlderUnionAll) {
            if (m_unionKinds[i] == older)
                m_unionKinds[i] = UnionAll;
        }
    }
}

void DulSelectStatement::LoadOlderForm(CArchive& ar, short version)
{
    DulSqlStatement::Serialize(ar);
    KvlSubQuery& first = SubQueryAt(0);
    first.FromClause().Serialize(ar);
    first.SelectClause().Serialize(ar);
    m_lastHandle = static_cast<unsigned long>(std::max(first.SelectClause().NextItemNumber() - 1, 0));
    first.WhereClause().Serialize(ar);
    first.GroupByClause().Serialize(ar);
    first.HavingClause().Serialize(ar);
    InitializeClauses();
    m_orderBy.Serialize(ar);
    BYTE distinct = 0;
    ar >> distinct;
    distinct ? first.SetSelectDistinctRows() : first.SetSelectAllRows();
    if (version == 0 || version == -1)
        MapSelectItems();
    LoadUnions(ar);
    if (version <= -1) {
        ar >> m_fetchOnly >> m_optimize;
        first.JoinList().Serialize(ar);
    }
    if (version <= -2) {
        DeleteSelectItems();
        LoadObjects(ar, m_items, RUNTIME_CLASS(KvlSelectItem));
        DWORD last = 0;
        ar >> last;
        m_lastHandle = last;
    }
    if (version <= -3) {
        DWORD next = 0;
        ar >> next;
        m_nextColumn = next;
    }
    CheckMembers(ar);
}

// The members after the first, stored as the text that follows the first
// SELECT. A text that does not parse leaves the members as they were.
void DulSelectStatement::LoadUnions(CArchive& ar)
{
    CString text;
    ar >> text;
    if (text.IsEmpty())
        return;
    const CString whole = "SELECT X FROM Y " + text;
    DulAbstractSyntaxTree* parsed = nullptr;
    DulSqlError error;
    if (ParseText(whole, whole.GetLength(), parsed, kSelectEntry, error) != 0 || parsed == nullptr)
        return;
    std::unique_ptr<DulAbstractSyntaxTree> tree(parsed);
    SummarizeParsed(tree.get());
    const int count = tree->GetNumberOfReferences(DulGrammar::UnionLeaf) + 1;
    int position = 1;
    for (DulAbstractSyntaxTree* node = tree->FindReference(DulGrammar::UnionLeaf, 0);
         node != nullptr && position < count; node = node->GetRightPeer()) {
        if (node->GetType() == DulGrammar::UnionLeaf) {
            m_unionKinds.SetAtGrow(position, Union);
        } else if (node->GetType() == UnionAll) {
            m_unionKinds.SetAtGrow(position, UnionAll);
        } else if (node->GetType() == DulGrammar::SubQuery) {
            CString member;
            GetStringFromAst(node, member);
            m_subQueries.SetAtGrow(position++, new KvlSubQuery(member, "", this, nullptr));
        }
    }
}

// The loaded parts become this statement's; its own go with `loaded`.
void DulSelectStatement::TakeLoaded(DulSelectStatement& loaded)
{
    DulVariableManager* global = GetGlobalVariableManager();
    DulVariableManager* local = GetLocalVariableManager();
    DulDataSourceManager* sources = GetDataSourceManager();
    DulSqlStatement::operator=(loaded);
    DeleteSelectItems();
    DeleteSubQueries();
    m_items.Append(loaded.m_items);
    loaded.m_items.RemoveAll();
    m_subQueries.Append(loaded.m_subQueries);
    loaded.m_subQueries.RemoveAll();
    m_unionKinds.Copy(loaded.m_unionKinds);
    m_duplicates.Copy(loaded.m_duplicates);
    m_systemText = loaded.m_systemText;
    m_fetchOnly = loaded.m_fetchOnly;
    m_optimize = loaded.m_optimize;
    m_lastHandle = loaded.m_lastHandle;
    m_nextColumn = loaded.m_nextColumn;
    m_orderBy = loaded.m_orderBy;
    for (int i = 0; i < m_subQueries.GetSize(); ++i)
        SubQueryAt(i).InitializeContext(this, nullptr);
    InitializeClauses();
    if (global != nullptr && local != nullptr && sources != nullptr)
        Initialize(global, local, sources);
    // The joins go back into their lists and GROUP BY takes its columns from
    // its text again, so each member's text holds them.
    for (int m = 0; m < m_subQueries.GetSize(); ++m) {
        RefillJoinList(m);
        SubQueryAt(m).ResetText();
    }
    if (m_subQueries.GetSize() == 1) {
        for (int i = 0; i < GetNumberOfDataSources(); ++i)
            (*GetDataSourceAt(i))->PurgeUnusedTables(&FromClause(0));
    }
    // A statement stored before it was validated has members without select
    // lists: its stored text gives them back whole.
    bool unvalidated = false;
    for (int m = 0; m < m_subQueries.GetSize(); ++m)
        unvalidated = unvalidated || SubQueryAt(m).SelectClause().GetNumberOfColumns() == 0;
    if (unvalidated && !m_systemText.IsEmpty())
        InitializeParse(m_systemText);
}
