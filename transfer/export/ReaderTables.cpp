// The tables a definition reads (listed by the parser from its SQL, their
// columns from the source catalog) and the target table it writes (its
// columns from the stored target definition).
#include "KvlDefinitionReader.h"
#include "KvlExportOdbc.h"

#include <mfc/Arrays.h>

namespace {

// A catalog search pattern that matches only this name: "_" and "%" (and the
// escape itself) behind the driver's escape.
CString ExactPattern(const CString& name, const CString& escape)
{
    // Without an escape the name goes out unchanged, and "_" then matches any character.
    // addSourceColumns filters out the extra tables.
    if (escape.IsEmpty())
        return name;
    CString pattern;
    for (int i = 0; i < name.GetLength(); ++i) {
        const char c = name[i];
        // With the escape "\" the name "MY_TAB" becomes "MY\_TAB". An escape inside the name is
        // itself escaped, so it stays a plain character.
        if (c == '_' || c == '%' || c == escape[0])
            pattern += escape;
        pattern += c;
    }
    return pattern;
}

// The name as the catalog knows it: without its double quotes.
CString CatalogName(const CString& name)
{
    // The minimum length keeps a lone quote from counting as both the opening and the closing one.
    if (name.GetLength() < 2 || name[0] != '"' || name[name.GetLength() - 1] != '"')
        return name;
    CString inner = name.Mid(1, name.GetLength() - 2);
    // Within quotes a doubled quote stands for one, so the quoted name "A""B" is known to the
    // catalog as A"B.
    inner.Replace("\"\"", "\"");
    return inner;
}

// Returns an empty text when the driver does not answer, which ExactPattern takes as having no
// escape.
CString SearchEscape(SQLHDBC dbc)
{
    char escape[8] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_SEARCH_PATTERN_ESCAPE, escape, sizeof escape, &length)))
        return CString();
    return CString(escape);
}

} // namespace

// In a summary run the tables go into the model by name alone and no source is contacted.
// Otherwise one connection serves all tables of the definition and is closed at the end.
bool KvlDefinitionReader::readSourceTables()
{
    CStringArray qualifiers;
    CStringArray tables;
    // The two arrays run in parallel: qualifiers[i] belongs to tables[i] and may be empty.
    m_parser.parseAndListTableReferences(m_definition.sql, qualifiers, tables);
    if (!m_summary && !connectSource()) {
        m_context.setError();
        return false;
    }
    bool ok = true;
    for (int i = 0; i < tables.GetSize() && !m_context.stopped(); ++i) {
        if (m_summary) {
            // The null column enters the table without any column, which is all the summary needs.
            const bool added = m_context.model().addSourceColumn(
                place(m_definition.sourceServer, qualifiers[i], tables[i]), nullptr);
            if (added && ok)
                m_context.logInfoId(kvlMsgSourceTable, {m_definition.sourceServer, qualifiers[i], tables[i]});
            ok = ok && added;
        } else {
            // The call stands to the left of "&& ok" so that it still runs after an earlier table
            // has failed. Reversed, the first failure would skip the rest.
            ok = readColumns(KvlNameCase(qualifiers[i]), KvlNameCase(tables[i])) && ok;
        }
    }
    closeSource();
    return ok;
}

// Asks the catalog for one table's columns on the statement made by trySource, so the source must
// be connected. addSourceColumns then fetches the rows.
bool KvlDefinitionReader::readColumns(const CString& qualifier, const CString& table)
{
    const CString escape = SearchEscape(m_source);
    // SQLColumns takes schema and table as search patterns, so both lose their quotes and then
    // have their wildcards escaped.
    const CString schema = ExactPattern(CatalogName(qualifier), escape);
    const CString name = ExactPattern(CatalogName(table), escape);
    SQLHSTMT stmt = m_sourceStatement;
    SQLFreeStmt(stmt, SQL_CLOSE);
    // Without a qualifier a null schema is passed, which sets no limit on the schema; an empty
    // string would ask for tables that have none.
    const SQLRETURN rc = SQLColumns(stmt, nullptr, 0, qualifier.IsEmpty() ? nullptr : (SQLCHAR*)(LPCTSTR)schema,
                                    qualifier.IsEmpty() ? 0 : SQL_NTS, (SQLCHAR*)(LPCTSTR)name, SQL_NTS, nullptr, 0);
    if (!SQL_SUCCEEDED(rc)) {
        m_context.logError(KvlOdbcErrorText(rc, stmt, m_source, m_context.environment()));
        return false;
    }
    return addSourceColumns(qualifier, table);
}

// Rows of another table (a driver without a search escape may give them) are dropped.
bool KvlDefinitionReader::addSourceColumns(const CString& qualifier, const CString& table)
{
    SQLHSTMT stmt = m_sourceStatement;
    bool ok = true;
    CString schema, found;
    while (SQL_SUCCEEDED(SQLFetch(stmt)) && !m_context.stopped()) {
        // A new value object for each row, so a field one row does not fill cannot keep the value
        // of the row before.
        KvlColumnValues column;
        KvlGetText(stmt, 2, kName, schema);
        KvlGetText(stmt, 3, kName, found);
        // If "A_B" was searched without an escape, rows of "AXB" may come too and are skipped
        // here. The schema is compared only when the SQL gave a qualifier and the driver returned
        // a schema.
        if (found.CompareNoCase(CatalogName(table)) != 0 ||
            (!qualifier.IsEmpty() && !schema.IsEmpty() && schema.CompareNoCase(CatalogName(qualifier)) != 0))
            continue;
        KvlGetText(stmt, 4, kName, column.name);
        column.name = KvlNameCase(column.name);
        KvlGetShort(stmt, 5, column.dataType);
        KvlGetShort(stmt, 7, column.precision);
        KvlGetShort(stmt, 9, column.scale);
        KvlGetShort(stmt, 11, column.nullable);
        KvlGetText(stmt, 12, kDescription, column.description);
        // The column is filed under the qualifier and table as the definition names them, not as
        // the catalog spells them, so all columns of a reference share one place.
        const bool added = m_context.model().addSourceColumn(place(m_definition.sourceServer, qualifier, table),
                                                             &column);
        if (added && ok)
            m_context.logInfoId(kvlMsgSourceTable, {m_definition.sourceServer, qualifier, table});
        ok = ok && added;
    }
    SQLFreeStmt(stmt, SQL_CLOSE);
    return ok;
}

// The columns come from the control tables, so the target server itself is not contacted. A
// summary run enters just the table.
bool KvlDefinitionReader::readTargetTable()
{
    const KvlTablePlace target = place(m_definition.targetServer, m_definition.targetOwner, m_definition.targetTable);
    if (m_summary) {
        const bool added = m_context.model().addTargetColumn(target, nullptr);
        if (added)
            m_context.logInfoId(kvlMsgTargetTable, {target.server, target.qualifier, target.table});
        return added;
    }
    SQLHSTMT stmt = m_statements[targetColumns];
    if (!execute(targetColumns, m_definition.id))
        return false;
    // Here ok records whether each add succeeded and any whether there was a row at all. A
    // definition without stored columns returns true but writes no log entry.
    bool ok = true;
    bool any = false;
    while (SQL_SUCCEEDED(SQLFetch(stmt))) {
        KvlColumnValues column;
        KvlGetText(stmt, 2, kName, column.name);
        column.name = KvlNameCase(column.name);
        KvlGetShort(stmt, 3, column.dataType);
        KvlGetShort(stmt, 4, column.precision);
        KvlGetShort(stmt, 5, column.scale);
        KvlGetShort(stmt, 6, column.nullable);
        KvlGetShort(stmt, 7, column.key);
        KvlGetText(stmt, 8, kDescription, column.description);
        KvlGetShort(stmt, 9, column.ccsid);
        // The add comes first in the expression, so the remaining columns are still entered after
        // one has failed.
        ok = m_context.model().addTargetColumn(target, &column) && ok;
        any = true;
    }
    SQLFreeStmt(stmt, SQL_CLOSE);
    if (any && ok)
        m_context.logInfoId(kvlMsgTargetTable, {target.server, target.qualifier, target.table});
    return ok;
}
