// KvlTablesPage: the default join conditions: each pair of tables of the
// first SELECT, in FROM-clause order, is joined on the first column name the
// earlier table shares with the later one; a second pass may ignore a prefix
// of each name.
#include "KvlTablesPage.h"

#include "DulCatalogInfo.h"
#include "DulDataSource.h"
#include "DulMessageBox.h"
#include "DulProfileName.h"
#include "DulSelectDataSource.h"
#include "DulSelectStatement.h"
#include "DulTableAlias.h"
#include "KvlResultColumnTexts.h"
#include "KvlSubQuery.h"

#include <KvProfile.h>

namespace {

const char kGlobalProfile[] = "Global";
const char kOptions[] = "Options";

// A number of the profile as the platform's profile reads one: a missing
// key gives the default, a value the leading digits, no digits 0.
int ProfileNumber(const char* key, int fallback)
{
    bool found = false;
    const QString value = KvRegistry::GetString(KvProfile::SectionKey(kOptions), key, &found).trimmed();
    if (!found)
        return fallback;
    int number = 0;
    int at = 0;
    const bool negative = value.startsWith('-');
    if (negative || value.startsWith('+'))
        at = 1;
    for (; at < value.size() && value[at].isDigit() && number < 100000; ++at)
        number = number * 10 + value[at].digitValue();
    return negative ? -number : number;
}

// A hold on a catalog list while it is read.
class CatalogHold {
public:
    explicit CatalogHold(DulCatalogInfo* catalog) : m_catalog(catalog)
    {
        if (m_catalog != nullptr)
            m_catalog->LockResultSet();
    }
    ~CatalogHold()
    {
        if (m_catalog != nullptr && m_catalog->LockCount() > 0)
            m_catalog->UnlockResultSet();
    }
    CatalogHold(const CatalogHold&) = delete;
    CatalogHold& operator=(const CatalogHold&) = delete;

private:
    DulCatalogInfo* m_catalog;
};

// The columns that may take part in a join, by their actual names.
std::vector<CString> JoinableColumns(const DulCatalogInfo& catalog)
{
    std::vector<CString> columns;
    for (long row = 0; catalog.RowExists(row, 1) == DataEngineReturnStatus::RowExists; ++row) {
        int isNull = 0, allowed = 1;
        if (catalog.ColumnAllowInJoinCondition(row, isNull, allowed) == 0 && !allowed)
            continue;
        CString name;
        isNull = 0;
        catalog.ActualColumnNameString(row, isNull, name);
        if (!isNull)
            columns.push_back(name);
    }
    return columns;
}

// The column text of a condition: the table's alias and the column quoted
// as the join dialog quotes it (a leading blank kept inside quotes).
CString ColumnText(const DulFromClause& from, int table, const CString& column, DulDataSource* source)
{
    return KvlResultColumnTexts::AliasedColumn(column, from, table, source);
}

// The plain name a quoted one stands for: its enclosing quotes gone and the
// quotes inside no longer doubled. False when there was nothing to undo.
bool Unquote(DulString& name)
{
    CString text = name;
    const CString before = text;
    if (text.GetLength() >= 2 && text[0] == '"' && text[text.GetLength() - 1] == '"')
        text = text.Mid(1, text.GetLength() - 2);
    text.Replace("\"\"", "\"");
    if (text == before)
        return false;
    name = DulString(text);
    return true;
}

} // namespace

CString KvlTablesPage::ChangeProfile(CString profile)
{
    return ::ChangeProfile(profile);
}

void KvlTablesPage::RestoreProfile(CString profile)
{
    ::RestoreProfile(profile);
}

DulCatalogInfo* KvlTablesPage::GetTableAliasColumnList(DulDataSource* source, const DulTableAlias* alias)
{
    if (source == nullptr || alias == nullptr)
        return nullptr;
    const DulTableReferenceCore& table = *(*alias)->TableReference().operator->();
    DulString owner, name;
    table.UserSuppliedFormOfOwnerName(owner, DulTableReferenceCore::UserSpelling);
    table.UserSuppliedFormOfTableName(name, DulTableReferenceCore::UserSpelling);
    DulString all(CString("%"));
    DulCatalogInfo* catalog = nullptr;
    // As the table's own check does: a quoted name the catalog does not
    // know as given is asked for once more as the plain name it stands for.
    for (int attempt = 0; attempt < 2; ++attempt) {
        catalog = nullptr;
        const DataEngineReturnStatus status =
            source->CatalogInformation(table.Qualifier(), owner, name, DulTableReference::ValidateTableType(),
                                       table.Member(), all, CString(), catalog, 0, -1, 50, 0, nullptr);
        if (!DulSucceeded(status) || catalog == nullptr)
            break;
        if (attempt == 1 || catalog->RowExists(0, 0) == DataEngineReturnStatus::RowExists || !Unquote(name))
            return catalog;
    }
    if (catalog != nullptr)
        return catalog;
    CString text;
    source->DataSourceError().Message(text);
    DulMessageBox(text, MB_OK);
    return nullptr;
}

BOOL KvlTablesPage::FindPartnerTable(DulDataSource* source, const DulFromClause* from, int table, CString& column,
                                     int& partner, CString& partnerColumn, UINT prefixLength)
{
    const int tables = from->GetNumberOfTables();
    const int start = partner;
    DulCatalogInfo* own = GetTableAliasColumnList(source, from->GetTableAt(table));
    if (own == nullptr)
        return FALSE;
    CatalogHold ownHold(own);
    const std::vector<CString> ownColumns = JoinableColumns(*own);
    const int prefix = static_cast<int>(prefixLength);
    for (int pass = 0; pass < (prefixLength == 0 ? 1 : 2); ++pass) {
        for (int other = start; other < tables; ++other) {
            DulCatalogInfo* theirs = GetTableAliasColumnList(source, from->GetTableAt(other));
            if (theirs == nullptr)
                return FALSE;
            CatalogHold theirHold(theirs);
            const std::vector<CString> otherColumns = JoinableColumns(*theirs);
            for (const CString& mine : ownColumns) {
                if (pass == 1 && mine.GetLength() <= prefix)
                    continue;
                for (const CString& candidate : otherColumns) {
                    const bool match =
                        pass == 0 ? candidate == mine
                                  : candidate.GetLength() > prefix && candidate.Mid(prefix) == mine.Mid(prefix);
                    if (match) {
                        column = mine;
                        partner = other;
                        partnerColumn = candidate;
                        return TRUE;
                    }
                }
            }
        }
    }
    return FALSE;
}

BOOL KvlTablesPage::IsTableInJoin(const CObArray& joinLists, int table) const
{
    const DulFromClause& from = m_statement.SubQueryAt(0).FromClause();
    const DulTableAlias* alias = from.GetTableAt(table);
    if (alias == nullptr)
        return FALSE;
    for (int list = 1; list < joinLists.GetSize(); ++list) {
        const auto* joins = static_cast<const DulJoinList*>(joinLists[list]);
        if (joins == nullptr)
            continue;
        const DulJoinList copy(*joins);
        for (int j = 0; j < copy.GetNumberOfJoins(); ++j)
            if (copy.GetJoinAt(j)->ReferencesTable(alias, m_statement.GetDataSourceManager(), &from))
                return TRUE;
    }
    return FALSE;
}

BOOL KvlTablesPage::AddDefaultJoins(int& added)
{
    added = 0;
    KvlSubQuery& query = m_statement.SubQueryAt(0);
    const DulFromClause& from = query.FromClause();
    const int tables = from.GetNumberOfTables();
    if (tables < 2)
        return TRUE;
    DulDataSource* source = nullptr;
    if (!GetSelectDataSource(&m_statement, source) || source == nullptr)
        return FALSE;
    UINT prefix = 2;
    if (!source->IsErpDataSource()) {
        const CString previous = ChangeProfile(kGlobalProfile);
        const int level = ProfileNumber("DefaultJoinLevel", 1);
        const int prefixChars = ProfileNumber("JoinKeyPrefixChars", 0);
        RestoreProfile(previous);
        if (level == 1)
            prefix = 0;
        else if (level == 2)
            prefix = static_cast<UINT>(std::max(prefixChars, 0));
        else
            return FALSE;
    }
    for (int table = 0; table < tables - 1; ++table) {
        int partner = table + 1;
        CString column, partnerColumn;
        while (partner < tables &&
               FindPartnerTable(source, &from, table, column, partner, partnerColumn, prefix)) {
            if (!IsTableInJoin(query.JoinLists(), partner) || !IsTableInJoin(query.JoinLists(), table)) {
                const DulJoin join(ColumnText(from, table, column, source), CString(), "=",
                                   ColumnText(from, partner, partnerColumn, source), CString());
                DulJoinList* joins = query.JoinListAt(partner);
                DulSqlError* error = joins != nullptr ? joins->AddJoin(join) : nullptr;
                if (error != nullptr && !error->HasError()) {
                    added = 1;
                } else {
                    if (error != nullptr) {
                        CString text;
                        error->Message(text);
                        DulMessageBox(text, MB_OK);
                        joins->CancelUpdates();
                    }
                    added = 0;
                    return FALSE;
                }
            }
            ++partner;
        }
    }
    for (int table = 0; table < tables; ++table)
        if (!IsTableInJoin(query.JoinLists(), table))
            return FALSE;
    return TRUE;
}
