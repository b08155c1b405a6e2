// DulCatalogInfo's searches: a value in a column, whether a column holds one
// value only, and the catalog-information cache's match of a key.
#include "DulCatalogInfo.h"

#include "DulDataSource.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

bool Differs(const DulString& key, const DulString& mine)
{
    if (key.IsQuoted('"'))
        return key.CompareWithNull(mine) != 0;
    return key.CompareNoCaseWithNull(mine) != 0;
}

bool HasLowerCaseLetter(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] >= 'a' && text[i] <= 'z')
            return true;
    return false;
}

// Administration enabled and the list's first row holds the name the key asks
// for: a list cached under a long name also answers its system name.
bool FirstRowNames(const DulCatalogInfo& info, bool enabled, DulCatalogInfo::CatalogInfoType excluded,
                   const DulString& name, const DulString& keyName, bool table)
{
    if (!enabled || info.TotalNumberOfRows() < 1 || info.CatalogInformationType() == excluded || name.IsEmpty())
        return false;
    CString first;
    int isNull = 0;
    if (table)
        info.TableName(0, isNull, first);
    else
        info.TableOwner(0, isNull, first);
    return !isNull && CString(keyName) == first;
}

bool OwnDriverMatch(const DulCatalogInfo& info, const CatalogInfoSearchStruct& key)
{
    int enabled = 0;
    info.DataSource()->AdminEnabled(enabled);
    if (Differs(key.column, info.Column()) || Differs(key.member, info.Member()))
        return false;
    if (Differs(key.table, info.Table()) &&
        !FirstRowNames(info, enabled != 0, DulCatalogInfo::Tables, info.Table(), key.table, true))
        return false;
    if (Differs(key.owner, info.Owner()) &&
        !FirstRowNames(info, enabled != 0, DulCatalogInfo::Owners, info.Owner(), key.owner, false))
        return false;
    return !Differs(key.qualifier, info.Qualifier());
}

bool NamesMatch(const DulCatalogInfo& info, const CatalogInfoSearchStruct& key)
{
    const DulString* mine[] = {&info.Qualifier(), &info.Owner(), &info.Table(), &info.Member(), &info.Column()};
    const DulString* theirs[] = {&key.qualifier, &key.owner, &key.table, &key.member, &key.column};
    const bool withCase = info.DataSource()->UseCaseSensitiveCache() != 0;
    for (int i = 0; i < 5; ++i) {
        const int order = withCase ? CString(*theirs[i]).Compare(*mine[i]) : theirs[i]->CompareNoCaseWithNull(*mine[i]);
        if (order != 0)
            return false;
    }
    return true;
}

} // namespace

SearchResult DulCatalogInfoSearch(const void* element, const void* searchKey)
{
    const auto& info = *static_cast<const DulCatalogInfo*>(element);
    const auto& key = *static_cast<const CatalogInfoSearchStruct*>(searchKey);
    if (info.GetTableTypeFilter() != key.tableType || !info.DataSource())
        return NoMatch;
    const bool names = info.DataSource()->IsKestrovaOdbcDataSource() ? OwnDriverMatch(info, key)
                                                                       : NamesMatch(info, key);
    return names && info.UserId().CompareNoCase(key.userId) == 0 &&
                   info.AsynchronousProcessing() == key.asynchronous
               ? Match
               : NoMatch;
}

int DulCatalogInfo::Find(const CString& value, int nameId, long& row) const
{
    const int column = ColumnByNameId(static_cast<unsigned>(nameId));
    if (column < 0)
        return 0;
    int found = 0;
    if (FindIndexed(value, column, row, found))
        return found;
    return DulResultSet::Find(value, column, row, DataSource()) ? 1 : 0;
}

// A whole-text search from a loaded row of a list that fetches no more visits
// only the rows the index names; false leaves the search to the row-by-row
// one. Without quoting or case rules the folded text decides alone.
bool DulCatalogInfo::FindIndexed(const CString& value, int column, long& row, int& found) const
{
    const int length = value.GetLength();
    if (length == 0 || value[length - 1] == '%' || std::strlen(value) != static_cast<size_t>(length))
        return false;
    if ((MoreRowsToFetch() && Statement()) || row < 0 || row >= TotalNumberOfRows())
        return false;
    const DulFindRules rules = FindRulesOf(DataSource());
    const DulCatalogFoundRows::State state{Changes(), TotalNumberOfRows(), rules.quoteLowerCase, rules.caseSensitive};
    long hit = -1;
    if (!m_foundRows.Find(state, column, row, value, hit)) {
        if (!SearchIndex(value, column, row, rules, hit))
            return false;
        m_foundRows.Keep(state, column, row, value, hit);
    }
    found = hit >= 0;
    row = found ? hit : TotalNumberOfRows();
    return true;
}

// The first row from `from` the row-by-row search would take, -1 for none;
// false when the column cannot be indexed.
bool DulCatalogInfo::SearchIndex(const CString& value, int column, long from, const DulFindRules& rules,
                                 long& hit) const
{
    const std::string key = DulCatalogInfoIndex::Key(value);
    if (!m_index.FirstRow(*this, column, key, from, hit))
        return false;
    if (rules.quoteLowerCase || rules.caseSensitive)
        hit = FirstChecked(value, key, column, from, rules);
    return true;
}

// The first row from `from` that the row-by-row search would take, among the
// rows whose text folds to the value's, or to the text inside a quoted value
// (a cell the search quotes); -1 for none.
long DulCatalogInfo::FirstChecked(const CString& value, const std::string& key, int column, long from,
                                  const DulFindRules& rules) const
{
    const int length = value.GetLength();
    const bool quoted = length >= 2 && value[0] == '"' && value[length - 1] == '"';
    const std::string inner = quoted ? DulCatalogInfoIndex::Key(value.Mid(1, length - 2)) : std::string();
    for (;;) {
        long plain = -1;
        long inside = -1;
        m_index.FirstRow(*this, column, key, from, plain);
        if (quoted)
            m_index.FirstRow(*this, column, inner, from, inside);
        const long next = plain < 0 ? inside : (inside < 0 ? plain : std::min(plain, inside));
        if (next < 0 || CellMatches(value, false, column, next, &rules))
            return next;
        from = next + 1;
    }
}

// Every row read, the list fetched to its end where it has more; `end` is
// the answer of the row the scan stopped at.
int DulCatalogInfo::ScanForUniqueValue(const CString& value, int column, bool sensitive, long& row, int& end) const
{
    for (row = 0; (end = RowExists(row, 0)) == DataEngineReturnStatus::RowExists; ++row) {
        CString cell;
        int isNull = 0;
        if (GetValueAt(column, row, cell, isNull, nullptr, -1) != 0 || isNull)
            continue;
        if (sensitive && !cell.IsEmpty() && HasLowerCaseLetter(cell) && !DulString(cell).IsQuoted('"')) {
            DulString quoted(cell);
            quoted.AddQuotes('"');
            cell = quoted;
        }
        if (cell.CompareNoCase(value) != 0)
            return 0;
    }
    return 1;
}

// The answer is kept while the list is unchanged, unless the scan ended on
// a fetch that failed: asked again, it fetches again.
int DulCatalogInfo::IsUniqueValue(const CString& value, int column, long& row) const
{
    const bool sensitive = DataSource() && DataSource()->IsSensitiveDataSource();
    DulUniqueValueAnswers::Key key{column, value, sensitive, Changes(), TotalNumberOfRows()};
    int unique = 0;
    if (m_uniqueAnswers.Find(key, unique, row))
        return unique;
    int end = DataEngineReturnStatus::RowExists;
    unique = ScanForUniqueValue(value, column, sensitive, row, end);
    if (!unique || end == DataEngineReturnStatus::RowNotFound) {
        key.changes = Changes();
        key.rows = TotalNumberOfRows();
        m_uniqueAnswers.Keep(key, unique, row);
    }
    return unique;
}
