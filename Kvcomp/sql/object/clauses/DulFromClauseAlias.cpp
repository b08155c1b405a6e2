// DulFromClause: aliases made from table names and kept unique, the data
// source a table binds to, and tables added by their name parts.
#include "DulFromClause.h"

#include "DulDataSourceReference.h"
#include "DulSelectStatement.h"
#include "DulSqlError.h"
#include "DulTableAlias.h"
#include "SqlNames.h"

#include <DulDataSource.h>

namespace {

const unsigned kDataSourceNotFound = 22081;
const unsigned kNotJoinable = 22094;
const unsigned kFromSource = 22080;
// Counted in bytes, not characters, and not a hard limit: quotes and the suffix for a name already
// taken are added after the cut.
const int kAliasLength = 10;
const int kKeyWordClass = 27;

// At most `length` bytes, never ending inside a UTF-8 character.
CString CutUtf8(const CString& text, int length)
{
    if (text.GetLength() <= length)
        return text;
    // The cut moves back while the first byte left out is a UTF-8 continuation byte. Cutting the
    // three bytes 41 C3 89 to two would split the second character, so only 41 remains. A negative
    // length gives an empty string.
    int end = length < 0 ? 0 : length;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.Left(end);
}

bool StartsWithOneOf(const CString& text, const char* characters)
{
    return !text.IsEmpty() && CString(characters).Find(text[0]) >= 0;
}

bool IsKeyWordText(const CString& text)
{
    return DulSqlObject::IsKeyWord(text, text.GetLength(), kKeyWordClass) != 0;
}

// The number after the last '_' raised by one, or "_1" appended; inside the
// closing quote of a quoted alias.
CString NextSuffix(const CString& alias)
{
    // T_3 becomes T_4, T1 becomes T1_1, and the quoted "A B" becomes "A B_1" with the number
    // inside the quotes.
    const bool quoted = alias.GetLength() >= 2 && alias[0] == '"' && alias[alias.GetLength() - 1] == '"';
    const CString body = quoted ? alias.Mid(1, alias.GetLength() - 2) : alias;
    const int bar = body.ReverseFind('_');
    CString next = body + "_1";
    // An underscore in first place does not start a suffix: _5 becomes _5_1.
    if (bar > 0) {
        const CString digits = body.Mid(bar + 1);
        // Fewer than nine digits keeps the number and its successor within a 32-bit long. A longer
        // run of digits, or a zero, counts as part of the name, so T_0 becomes T_0_1.
        bool numeric = !digits.IsEmpty() && digits.GetLength() < 9;
        for (int i = 0; numeric && i < digits.GetLength(); ++i)
            numeric = digits[i] >= '0' && digits[i] <= '9';
        const long n = numeric ? atol(digits) : 0;
        if (n > 0) {
            next.Format("%s_%ld", static_cast<const char*>(body.Left(bar)), n + 1);
        }
    }
    return quoted ? "\"" + next + "\"" : next;
}

} // namespace

// Returns the length of the cleaned, upper-cased text. An empty source returns 0 and leaves `out`
// untouched, so the caller must test the result before using it.
int DulFromClause::CleanString(const CString& source, CString& out, int maxLength, char replacement)
{
    if (source.IsEmpty())
        return 0;
    const CString banned = SqlNotInSqlAlias();
    CString text = source;
    for (int i = 0; i < text.GetLength() && i < maxLength; ++i) {
        if (banned.Find(text[i]) < 0)
            continue;
        // A banned first character is dropped, not replaced, and the scan starts again because the
        // next character has moved into first place. Later ones are replaced in position, which
        // keeps the length.
        if (i == 0) {
            text = text.Mid(1);
            i = -1;
        } else {
            text.SetAt(i, replacement);
        }
    }
    // Trimming comes before the cut, so the cut itself can leave a replacement at the end:
    // ABCDEFGHI_J cut to ten bytes ends in an underscore. MakeAlias trims once more for that
    // reason.
    text.TrimRight(replacement);
    text = CutUtf8(text, maxLength);
    text.MakeUpper();
    out = text;
    return out.GetLength();
}

// With `generate` set, the name is built from the cleaned table and member names; otherwise
// `table` is taken as written. Both ways end in quoting and in the search for a free name.
void DulFromClause::MakeAlias(const CString& table, const CString& member, CString& alias, int generate) const
{
    const DulDataSourceReference* source = DataSourceReference();
    const int host = source != nullptr && (*source)->DataSourceInfo().IsAS400Source();
    DulDataSource* dataSource = source != nullptr ? (*source)->DataSource() : nullptr;
    const int oracle = dataSource != nullptr && dataSource->IsOracleOdbcDataSource();
    alias = table;
    if (generate) {
        if (CleanString(table, alias, kAliasLength, '_') == 0)
            alias = "T1";
        else if (StartsWithOneOf(alias, "0123456789@_") || ScanLeadByte(alias))
            alias = CutUtf8("T" + alias, kAliasLength);
        CString m;
        if (CleanString(member, m, kAliasLength, '_') > 0) {
            if (StartsWithOneOf(m, "0123456789@_") || IsKeyWordText(m))
                m = CutUtf8("M" + m, kAliasLength);
            // The table part shrinks so that both parts and the underscore leave three of the ten
            // bytes for a suffix. CUSTOMER with member JAN gives 8 + 3 + 4 = 15, so the table part
            // is cut to 6 - 3 = 3 bytes and the alias is CUS_JAN. A member of six bytes or more
            // leaves no table part, and the leading underscore is trimmed below.
            if (alias.GetLength() + m.GetLength() + 4 > kAliasLength)
                alias = CutUtf8(alias, 6 - m.GetLength());
            alias += "_" + m;
        }
        alias.TrimLeft('_');
        alias.TrimRight('_');
        // A keyword (L, D and T among them) would not read as a name: the next
        // free one after it is proposed, as for a name already taken.
        if (IsKeyWordText(alias))
            alias = NextSuffix(alias);
    }
    if (!(HasLowerCase(alias) && host))
        QuoteSqlToken(alias, host, oracle || host);
    // Quoting comes before this search, so the name compared is the one that will be stored, and
    // NextSuffix can raise it inside its quotes. If T1 and T1_1 are taken, T1_2 is returned.
    while (MatchAlias(alias) >= 0)
        alias = NextSuffix(alias);
}

// Each new alias is set before the next one is made, so a later table is compared with the names
// already given out.
void DulFromClause::RegenerateAliases()
{
    for (int i = 0; i < m_tables.GetSize(); ++i) {
        const DulTableReferenceCore& table = *(*TableAt(i))->TableReference().Body();
        CString alias;
        MakeAlias(table.TableName(), table.Member(), alias, 1);
        (*TableAt(i))->SetAlias(alias);
    }
}

// `out` is filled even on failure: when no name matches it receives the statement's last data
// source, while the return value is 0 and `error` is set. Without a data source it stays
// unchanged.
int DulFromClause::ValidateDataSourceName(const CString& name, DulDataSourceReference& out, DulSqlError& error) const
{
    const DulDataSourceReference* found = DataSourceNamed(name, error);
    if (found != nullptr)
        out = *found;
    else if (m_statement != nullptr && m_statement->GetNumberOfDataSources() > 0)
        out = *m_statement->GetDataSourceAt(m_statement->GetNumberOfDataSources() - 1);
    return found != nullptr;
}

// `error` is cleared on entry, so an earlier error held in it is lost. Names compare without
// regard to case, and the first match wins.
const DulDataSourceReference* DulFromClause::DataSourceNamed(const CString& name, DulSqlError& error) const
{
    error.ClearError();
    for (int i = 0; m_statement != nullptr && i < m_statement->GetNumberOfDataSources(); ++i) {
        const DulDataSourceReference* source = m_statement->GetDataSourceAt(i);
        if (name.IsEmpty() || (*source)->DataSourceInfo().DataSourceName().CompareNoCase(name) == 0)
            return source;
    }
    error.SetError(kDataSourceNotFound, kFromSource, DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
    error.SetSqlText(name);
    return nullptr;
}

int DulFromClause::CheckJoinable(DulTableReferenceCore& table, DulSqlError& error) const
{
    if (table.IsJoinable())
        return 1;
    // The name is fetched with a separate error object, so trouble in building it cannot mix with
    // the error reported to the caller.
    CString name;
    DulSqlError scratch;
    table.GetQuotedUserSuppliedName(name, scratch, 1);
    error.SetError(kNotJoinable, kFromSource, DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
    error.SetMessage(name, kNotJoinable);
    return 0;
}

DulSqlError* DulFromClause::AddTable(const CString&, const DulString& qualifier, const DulString& owner,
                                     const DulString& table, const DulString& member, const DulString& description,
                                     const CString& alias, CString& aliasOut, int position)
{
    SqlError().ClearError();
    const DulTableReference reference(qualifier, owner, table, member, description);
    // The result can be dropped because a failure is recorded in the clause's own error, which is
    // returned. Generation is on even for a supplied alias, so that name too is cleaned,
    // upper-cased and cut.
    DoAddTable(reference, alias, aliasOut, SqlError(), position, 1);
    return GetSqlError();
}
