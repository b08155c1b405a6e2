// DulTableReferenceCore: the body's lifetime, its links to column bodies,
// the catalog list it holds, the data-source properties it reads, and the
// name elements taken from a parsed table name.
#include "DulTableReference.h"

#include "DulColumnReference.h"
#include "DulFromClause.h"
#include "DulGrammarCodes.h"
#include "DulTableAlias.h"

#include <DulAbstractSyntaxTree.h>
#include <DulCatalogInfo.h>
#include <DulDataSource.h>

#include <set>

// Keeps the shared body of a table reference together with its list of links, each a
// heap-allocated handle on one column body. The links count as holders of their columns, so the
// purge and graph checks compare holder counts to learn who still needs a column, an alias or the
// table itself. Deleting a link can free its column, and that can lead back into this same list,
// so entries leave the list before they are deleted. The catalog list is shared between bodies
// through lock and unlock calls, one unlock for each lock. Parsed names enter through
// InitializeFromParse, which files the parts by position and then strips their quotes.
IMPLEMENT_SERIAL(DulTableReferenceCore, DulSqlReference, 1)

using namespace DulGrammar;

namespace {

CString TextOf(DulAbstractSyntaxTree* node)
{
    CString text;
    node->GetString(text, 0, 0);
    return text;
}

// Only these three node kinds carry a name part; other children of a table name, such as
// separators, fail this test.
bool IsNamePart(int kind)
{
    return kind == TableNamePart || kind == SpecialLibrary || kind == PredefinedVariable;
}

// The cast is unchecked, so the list must hold nothing but DulColumnReference handles.
DulColumnReference* LinkAt(const CObArray& links, int i)
{
    return static_cast<DulColumnReference*>(links[i]);
}

} // namespace

// The links go while the body's members are still intact, because freeing a column can call back
// into this table. The catalog lock is given up last.
DulTableReferenceCore::~DulTableReferenceCore()
{
    ForgetLinksUnchecked();
    VirtualDeleteLinks();
    if (m_catalog != nullptr)
        m_catalog->UnlockResultSet();
}

// The links are taken out first, so that a column body freed on the way
// finds none of them left to unlink.
void DulTableReferenceCore::VirtualDeleteLinks()
{
    CObArray links;
    links.Append(Links());
    Links().RemoveAll();
    for (int i = links.GetSize() - 1; i >= 0; --i)
        delete links[i];
}

// Keeps at most one link per column body: linking a body that is already in the list changes
// nothing. The counts below rely on this, since a second link would look like another holder of
// the column.
void DulTableReferenceCore::LinkReference(CObject* columnBody)
{
    for (int i = 0; i < Links().GetSize(); ++i)
        if (LinkAt(Links(), i)->Body() == columnBody)
            return;
    Links().Add(new DulColumnReference(static_cast<DulColumnReferenceCore*>(columnBody)));
}

int DulTableReferenceCore::UnlinkReference(const DulColumnReferenceCore* column)
{
    for (int i = 0; i < Links().GetSize(); ++i) {
        DulColumnReference* link = LinkAt(Links(), i);
        if (link->Body() == column) {
            // The entry leaves the list before the delete, because the link may be the column's
            // last holder, and a column freed there must not find this link again.
            Links().RemoveAt(i);
            delete link;
            return TRUE;
        }
    }
    return FALSE;
}

// Each column is held at least by its link, so the sum equals the number of links exactly when no
// column has another holder. Three links with counts 1, 1 and 2 give 4, which shows one outside
// holder.
int DulTableReferenceCore::LinkedColumnCoreCount() const
{
    int count = 0;
    for (int i = 0; i < Links().GetSize(); ++i)
        count += LinkAt(Links(), i)->CoreCount();
    return count;
}

// The chosen links leave the list before any is deleted: a column freed on
// the way may free others of this list.
template <class Choose>
static int RemoveLinks(CObArray& links, Choose choose)
{
    CObArray doomed;
    // Walking from the end keeps the indexes still to be visited valid after RemoveAt. All links
    // are judged before the first delete, so a holder count that a delete changes cannot alter the
    // choice.
    for (int i = links.GetSize() - 1; i >= 0; --i) {
        if (choose(*LinkAt(links, i))) {
            doomed.Add(links[i]);
            links.RemoveAt(i);
        }
    }
    for (int i = 0; i < doomed.GetSize(); ++i)
        delete doomed[i];
    return doomed.GetSize();
}

// A count of 1 means that the link is the column's only holder, so deleting the link lets the
// column go too. Returns the number of links removed.
int DulTableReferenceCore::PurgeUnusedLinks()
{
    return RemoveLinks(Links(), [](const DulColumnReference& link) { return link.CoreCount() == 1; });
}

// Aliases are compared by body address, not by name, so two aliases spelled alike stay apart.
static bool HeldOnlyForAlias(const DulColumnReference& link, const DulTableAliasCore* alias)
{
    return link.CoreCount() == 1 && link->TableAlias().Body() == alias;
}

int DulTableReferenceCore::CountLinksOnlyFor(const DulTableAliasCore* alias) const
{
    int count = 0;
    for (int i = 0; i < Links().GetSize(); ++i)
        count += HeldOnlyForAlias(*LinkAt(Links(), i), alias);
    return count;
}

// Counts the holders that belong to the graph and compares them with the holders left once
// `outside` is taken off. With 4 copies, 1 outside, the data source's link and two aliases,
// internal is 3 and 4 - 1 = 3, so the answer is true.
int DulTableReferenceCore::HeldOnlyByTheGraph(int outside) const
{
    // A column with a holder besides its link keeps its alias, and through it this table, in use,
    // so the answer is already no.
    if (LinkedColumnCoreCount() != Links().GetSize())
        return FALSE;
    int internal = m_source->HasLink(this) ? 1 : 0;
    // Several columns can share an alias, but the alias holds the table just once, so the set
    // counts it once.
    std::set<const DulTableAliasCore*> aliases;
    for (int i = 0; i < Links().GetSize(); ++i) {
        const DulTableAliasCore* alias = (*LinkAt(Links(), i))->TableAlias().Body();
        if (alias->TableReference().Body() == this)
            aliases.insert(alias);
    }
    for (const DulTableAliasCore* alias : aliases) {
        // An alias with more holders than columns linked here is also held from elsewhere, so it
        // would outlive the graph and keep the table.
        if (alias->Copies() != CountLinksOnlyFor(alias))
            return FALSE;
        ++internal;
    }
    return m_copies - outside == internal;
}

int DulTableReferenceCore::PurgeLinksOnlyFor(const DulTableAliasCore* alias)
{
    return RemoveLinks(Links(), [alias](const DulColumnReference& link) { return HeldOnlyForAlias(link, alias); });
}

// Appends new handles to `out` without emptying it and keeps no record of them, so the caller has
// to delete them. Columns whose alias has no FROM clause are passed over.
int DulTableReferenceCore::ColumnReferences(CObArray& out, int onlyValid) const
{
    int added = 0;
    for (int i = 0; i < Links().GetSize(); ++i) {
        const DulColumnReference* link = LinkAt(Links(), i);
        if (!(*link)->TableAlias()->HasFromClause() || (onlyValid && !(*link)->IsValid()))
            continue;
        out.Add(new DulColumnReference(*link));
        ++added;
    }
    return added;
}

// `found` must come in null: it is never reset here, and a value already in it stops the search
// from storing a match. When the answer is false it may already hold a body.
bool DulTableReferenceCore::FindColumnBody(const DulString& table, const DulString& column,
                                           const DulFromClause* from, DulColumnReferenceCore*& found) const
{
    for (int i = 0; i < Links().GetSize(); ++i) {
        const DulColumnReference* link = LinkAt(Links(), i);
        if (!(*link)->TableAlias()->HasFromClause())
            continue;
        DulColumnReferenceCore* body = link->Body();
        if (body->Copies() < 2)
            return false;
        // The loop goes on after a match, because each later body must still pass the holder check
        // above.
        if (found == nullptr && body->CompareNames(table, column) && from->FindTable(&body->TableAlias()) >= 0)
            found = body;
    }
    return true;
}

int DulTableReferenceCore::TableAliases(CObArray& out) const
{
    int added = 0;
    for (int i = 0; i < Links().GetSize(); ++i) {
        const DulTableAlias& alias = (*LinkAt(Links(), i))->TableAlias();
        bool known = false;
        // Aliases are compared by value, and entries that were in `out` before the call count as
        // well, so repeated calls on several tables with one array add equal aliases only once.
        // The array must hold nothing but DulTableAlias pointers.
        for (int j = 0; j < out.GetSize() && !known; ++j)
            known = *static_cast<DulTableAlias*>(out[j]) == alias;
        if (!known) {
            out.Add(const_cast<DulTableAlias*>(&alias));
            ++added;
        }
    }
    return added;
}

// On success the caller's handle is assigned from the linked one; on failure `found` stays as it
// was.
int DulTableReferenceCore::FindColumn(const DulColumnReference& wanted, DulColumnReference& found) const
{
    for (int i = 0; i < Links().GetSize(); ++i) {
        if (*LinkAt(Links(), i) == wanted) {
            found = *LinkAt(Links(), i);
            return TRUE;
        }
    }
    return FALSE;
}

void DulTableReferenceCore::UpdateColumnQualifiers(const CObArray& tables, int recompute)
{
    // Errors from single columns land here and are dropped, so one failing column does not stop
    // the others.
    DulSqlError scratch;
    for (int i = 0; i < Links().GetSize(); ++i)
        (*LinkAt(Links(), i))->SetQualifierRequired(tables, scratch, recompute);
}

void DulTableReferenceCore::InitializeColumnReferences(const DulTableAlias* alias)
{
    for (int i = 0; i < Links().GetSize(); ++i) {
        DulColumnReferenceCore* column = LinkAt(Links(), i)->Body();
        // Only placed columns of an equal alias are initialized again; columns of the table's
        // other aliases keep their state.
        if (column->TableAlias() == *alias && !column->TableAlias()->Unplaced())
            column->Initialize(*alias);
    }
}

void DulTableReferenceCore::UnlockCatalogInfo(int force)
{
    if (m_catalog == nullptr)
        return;
    if (!force && (m_catalog->AutoLock() || m_source->Autolock()))
        return;
    DropCatalogInfo();
}

// The member is cleared before the unlock, so whatever the unlock sets off finds no list here and
// cannot release it twice. Does nothing when no list is held.
void DulTableReferenceCore::DropCatalogInfo()
{
    DulCatalogInfo* catalog = m_catalog;
    m_catalog = nullptr;
    if (catalog != nullptr)
        catalog->UnlockResultSet();
}

// Drops the catalog list even when it is auto-locked, unlike UnlockCatalogInfo without force, and
// passes the invalid state on to each linked column.
void DulTableReferenceCore::Invalidate()
{
    DulSqlReference::Invalidate();
    DropCatalogInfo();
    for (int i = 0; i < Links().GetSize(); ++i)
        (*LinkAt(Links(), i))->Invalidate();
}

// The copy count and the catalog list are left out on purpose of the save and restore: the count
// belongs to this body's holders, and the list needs its own lock, which TakeValuesOf handles.
void DulTableReferenceCore::CopyNames(const DulTableReferenceCore& other)
{
    DulSqlReference::operator=(other);
    m_source = other.m_source;
    m_qualifier = other.m_qualifier;
    m_owner = other.m_owner;
    m_table = other.m_table;
    m_member = other.m_member;
    m_description = other.m_description;
    m_dataSourceName = other.m_dataSourceName;
    m_tableSystemName = other.m_tableSystemName;
    m_ownerSystemName = other.m_ownerSystemName;
    m_ownerQuoted = other.m_ownerQuoted;
    m_tableQuoted = other.m_tableQuoted;
    m_ownerSystemQuoted = other.m_ownerSystemQuoted;
    m_tableSystemQuoted = other.m_tableSystemQuoted;
    m_qualifierQuoted = other.m_qualifierQuoted;
    m_useOwnerSystemName = other.m_useOwnerSystemName;
    m_useTableSystemName = other.m_useTableSystemName;
}

void DulTableReferenceCore::TakeValuesOf(const DulTableReferenceCore& other)
{
    CopyNames(other);
    m_reserved = other.m_reserved;
    DropCatalogInfo();
    m_catalog = other.m_catalog;
    // Both bodies now point to one list, so this one takes its own lock to match the unlock it
    // will do later.
    if (m_catalog != nullptr)
        m_catalog->LockResultSet();
}

CString DulTableReferenceCore::DataSourceIdentifierQuoteCharacter() const
{
    return m_source->DataSourceInfo().IdentifierQuoteCharacter();
}

CString DulTableReferenceCore::DataSourceQualifierSeparator() const
{
    return m_source->DataSourceInfo().QualifierSeparatorCharacter();
}

short DulTableReferenceCore::DataSourceMaxQualifierLength() const
{
    return m_source->DataSourceInfo().MaxQualifierLength();
}

short DulTableReferenceCore::DataSourceMaxOwnerLength() const
{
    return m_source->DataSourceInfo().MaxOwnerLength();
}

int DulTableReferenceCore::DataSourceIsKestrovaSource() const
{
    return m_source->DataSourceInfo().IsAS400Source();
}

int DulTableReferenceCore::DataSourceIsPcSource() const
{
    return m_source->DataSourceInfo().IsPcSource();
}

// A source may report an empty quote character; the name builders then write names without quotes.
void DulTableReferenceCore::GetStringBuildingCharacters(CString& quote, CString& separator, int fromSource) const
{
    // The fixed characters are made once and shared by every name written.
    static const CString kQuote("\""), kSeparator(".");
    quote = fromSource ? DataSourceIdentifierQuoteCharacter() : kQuote;
    separator = fromSource ? DataSourceQualifierSeparator() : kSeparator;
}

int DulTableReferenceCore::HasHostRules() const
{
    return DataSourceIsKestrovaSource();
}

// A table without a data source counts as not case-sensitive.
int DulTableReferenceCore::IsCaseSensitive() const
{
    return DataSource() != nullptr && DataSource()->IsSensitiveDataSource();
}

// Name parts from the last to the first: table, owner, qualifier and data
// source; a member clause gives the member.
void DulTableReferenceCore::InitializeFromParse(DulAbstractSyntaxTree* node)
{
    if (node == nullptr)
        return;
    const int kind = node->GetType();
    // Indexed by the number of separators passed, counted from the right. For A.B.C, C is read at
    // 0 and becomes the table, B at 1 the owner and A at 2 the qualifier.
    DulString* parts[] = {&m_table, &m_owner, &m_qualifier, &m_dataSourceName};
    if (IsNamePart(kind)) {
        *parts[0] = TextOf(node);
    } else {
        int separators = 0;
        for (int i = node->GetNumberOfChildNodes() - 1; i >= 0; --i) {
            DulAbstractSyntaxTree* child = node->GetChildNode(i);
            const int childKind = child->GetType();
            if (childKind == MemberSpec && child->GetChildNode(1) != nullptr)
                m_member = TextOf(child->GetChildNode(1));
            else if (childKind == PeriodLeaf || childKind == SlashLeaf)
                ++separators;
            else if (IsNamePart(childKind) && separators < 4)
                *parts[separators] = TextOf(child);
        }
    }
    // Runs after all parts are in place, and leaves the data source name as it was written.
    UnquoteNameElements();
}

const CRuntimeClass* DulTableReferenceCore::LinkClass() const
{
    return RUNTIME_CLASS(DulColumnReference);
}
