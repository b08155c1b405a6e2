// DulTableReferenceCore: the name texts of a table for the three kinds of
// data source (the suite's host server, PC files, other ODBC sources): the
// run-time text, the user-supplied texts and single quoted elements.
#include "DulTableReference.h"

#include "SqlNames.h"

#include <DulVariable.h>
#include <DulVariableManager.h>

namespace {

// Writes a table's name as text, with one builder for each kind of data source: host, PC file and
// other. The public methods choose the builder by asking the source for its kind, host first, and
// tell it whether the text is for running or for display and whether to quote. Run-time text uses
// the source's own quote and separator, while display text uses a double quote and a period. An
// empty quote string switches wrapping off throughout. The remaining methods go the other way and
// turn stored names back into the form a user types, or strip the quotes from parsed names.
const unsigned kTableReferenceMessage = 22208;
const unsigned kNoErrorSource = 22003;

// These two special values stand for a library search, not a library's name, so the host builder
// writes them without quotes.
bool IsLibraryListName(const CString& name)
{
    return name.CompareNoCase("*LIBL") == 0 || name.CompareNoCase("*CURLIB") == 0;
}

// Between the source's quote characters, a quote inside doubled; a text
// that already is one quoted name stays as it is.
void Wrap(CString& text, const CString& quote)
{
    // The empty test comes first because quote[0] needs at least one character. Callers rely on it
    // to turn quoting off by passing an empty string.
    if (quote.IsEmpty() || IsOneQuotedName(text, quote[0]))
        return;
    QuoteName(text, quote[0]);
}

// A period inside a host name only reads as part of it between quotes.
void QuotePeriodName(CString& text)
{
    if (!text.IsEmpty() && !IsOneQuotedName(text, '"') && text.Find('.') >= 0)
        QuoteName(text, '"');
}

} // namespace

// Leaves `error` uncleared, unlike the user-supplied forms, so the caller has to clear it before
// reading a failure from it. An owner that cannot be resolved gives an empty text.
void DulTableReferenceCore::GetRunTimeText(CString& out, DulSqlError& error) const
{
    out.Empty();
    if (DataSourceIsKestrovaSource())
        BuildAS400Name(out, error, 1, 1, SqlNameFormat);
    else if (DataSourceIsPcSource())
        BuildPcName(out, 1, 1);
    else
        BuildNormalName(out, error, 1, 1);
}

CString DulTableReferenceCore::MessageNameText() const
{
    CString out;
    // A local error keeps the caller's own error intact while its message is being put together.
    DulSqlError dropped;
    if (DataSourceIsKestrovaSource())
        BuildAS400Name(out, dropped, 0, 0, SqlNameFormat);
    else if (DataSourceIsPcSource())
        BuildPcName(out, 0, 0);
    else
        BuildNormalName(out, dropped, 0, 0);
    return out;
}

void DulTableReferenceCore::GetUserSuppliedName(CString& out, DulSqlError& error, TableNameFormat format) const
{
    // Cleared first, so an error found afterwards comes from this call alone.
    error.ClearError();
    MessageNameTextIn(out, error, 0, format);
}

void DulTableReferenceCore::GetQuotedUserSuppliedName(CString& out, DulSqlError& error, int format) const
{
    error.ClearError();
    MessageNameTextIn(out, error, 1, format);
}

// `format` matters only to the host builder; the other two kinds have no system-name form.
void DulTableReferenceCore::MessageNameTextIn(CString& out, DulSqlError& error, int quote, int format) const
{
    out.Empty();
    if (DataSourceIsKestrovaSource())
        BuildAS400Name(out, error, 0, quote, format);
    else if (DataSourceIsPcSource())
        BuildPcName(out, 0, quote);
    else
        BuildNormalName(out, error, 0, quote);
}

// Owner text of a host name: 0 when an owner variable has no usable value.
int DulTableReferenceCore::AS400OwnerText(CString& owner, DulSqlError& error, int runTime, int format) const
{
    // A variable is replaced by its value only for run-time text; display text shows the variable
    // itself or, in system format, the stored system name.
    if (runTime && IsVariableReference(m_owner))
        return ResolveOwner(owner, error);
    owner = (runTime || format == SystemNameFormat) ? m_ownerSystemName : m_owner;
    return 1;
}

// Builds owner, separator, table and an optional member after a colon. Display text for owner
// LIB1, table A.B and member M1 is LIB1."A.B":M1. Outside run time `quote` makes no difference,
// since Wrap is called only at run time, but names with a period are quoted either way.
void DulTableReferenceCore::BuildAS400Name(CString& out, DulSqlError& error, int runTime, int quote,
                                           int format) const
{
    CString q, s, owner;
    GetStringBuildingCharacters(q, s, runTime);
    if (!quote)
        q.Empty();
    out.Empty();
    // With no usable owner the text stays empty, so no name with a missing library gets out.
    if (!AS400OwnerText(owner, error, runTime, format))
        return;
    CString table = (runTime || format == SystemNameFormat) ? m_tableSystemName : m_table;
    if (IsLibraryListName(owner)) {
        out = owner;
        out.MakeUpper();
    } else if (!owner.IsEmpty() && IsVariableReference(owner) && !runTime) {
        // A variable is shown exactly as written; quotes would turn it into an ordinary name.
        out = owner;
    } else if (!owner.IsEmpty()) {
        ApplyAS400Quoting(owner, out);
        if (runTime)
            Wrap(out, q);
    } else if (runTime) {
        // Without an owner the run-time text names the library list explicitly; display text
        // leaves out both owner and separator.
        out = "*LIBL";
    }
    if (!out.IsEmpty())
        out += s;
    // Period quoting comes before Wrap, which leaves the name alone if the source's quote is also
    // the double quote, so it is not quoted twice.
    QuotePeriodName(table);
    if (runTime)
        Wrap(table, q);
    out += table;
    if (m_member.IsEmpty())
        return;
    CString member = m_member;
    QuotePeriodName(member);
    if (runTime)
        Wrap(member, q);
    out += ":" + member;
}

// Writes qualifier, owner and table, leaving the owner's place out when the source has no owners.
// If it does have them and the owner is empty, the place is still marked: qualifier DB and table
// CUST with a period give DB..CUST.
void DulTableReferenceCore::BuildPcName(CString& out, int runTime, int quote) const
{
    CString q, s;
    GetStringBuildingCharacters(q, s, runTime);
    if (!quote)
        q.Empty();
    out.Empty();
    if (!m_qualifier.IsEmpty()) {
        const CString qualifier = m_qualifier;
        if (runTime && DataSourceMaxOwnerLength() <= 0 && qualifier.GetLength() == 3 && qualifier[2] == '\\') {
            // A drive root runs straight into the file name.
            q.Empty();
            s.Empty();
            out = qualifier;
        } else {
            CString wrapped = qualifier;
            Wrap(wrapped, q);
            out = wrapped + s;
        }
    }
    if (DataSourceMaxOwnerLength() > 0) {
        CString owner = m_owner;
        if (!owner.IsEmpty()) {
            Wrap(owner, q);
            out += owner;
        }
        if (!out.IsEmpty())
            out += s;
    }
    CString table = m_table;
    if (runTime && !q.IsEmpty()) {
        // A name the catalog gave quoted is re-quoted with the source's quote.
        if (q[0] != '"' && IsOneQuotedName(table, '"')) {
            DulString bare = table;
            bare.RemoveQuotes('"');
            table = bare;
        }
        Wrap(table, q);
    }
    out += table;
}

// A qualifier flagged as quoted is wrapped outright; any other goes through QuoteIdentifier with
// the data source at hand. With an empty quote both paths leave it as it is.
void DulTableReferenceCore::AppendNormalQualifier(CString& out, const CString& quote) const
{
    CString qualifier = m_qualifier;
    if (m_qualifierQuoted) {
        Wrap(qualifier, quote);
    } else if (!quote.IsEmpty()) {
        DulString quoted = qualifier;
        QuoteIdentifier(quoted, quote[0], DataSource());
        qualifier = quoted;
    }
    out += qualifier;
}

// Returns 0 when the owner cannot be resolved, with `out` still holding the qualifier, which the
// caller then clears.
int DulTableReferenceCore::AppendNormalOwner(CString& out, const CString& quote, DulSqlError& error) const
{
    DulString resolved;
    if (!ResolveNameElement(m_owner, DulTableReference::GlobalVariables(), DataSource(), resolved, error))
        return 0;
    CString owner = resolved;
    if (!owner.IsEmpty()) {
        if (m_ownerQuoted)
            Wrap(owner, quote);
        out += owner;
    }
    // The period follows even an empty owner once a qualifier has been written, so the table is
    // not read in the owner's place.
    if (!out.IsEmpty())
        out += ".";
    return 1;
}

void DulTableReferenceCore::BuildNormalName(CString& out, DulSqlError& error, int runTime, int quote) const
{
    CString q, s;
    GetStringBuildingCharacters(q, s, runTime);
    if (!quote)
        q.Empty();
    out.Empty();
    if (!m_qualifier.IsEmpty()) {
        AppendNormalQualifier(out, q);
        out += s;
    }
    // Sources without owners skip the call altogether, so an owner variable that has no value
    // cannot fail the name there.
    if (DataSourceMaxOwnerLength() > 0 && !AppendNormalOwner(out, q, error)) {
        out.Empty();
        return;
    }
    CString table = m_table;
    // The table is wrapped only if its flag says the catalog has it quoted; an ordinary name goes
    // out bare even when quoting is asked for.
    if (m_tableQuoted)
        Wrap(table, q);
    out += table;
}

// The source's quote character decides only whether to quote; the mark written is always the
// double quote, because this text is for the interface and not for the source.
void DulTableReferenceCore::ApplyInterfaceQuoteCharacter(CString& text) const
{
    if (!text.IsEmpty() && !DataSourceIdentifierQuoteCharacter().IsEmpty())
        Wrap(text, "\"");
}

void DulTableReferenceCore::GetQuotedQualifier(CString& out) const
{
    // Reads through the virtual getter, as the three methods below do, so a derived class that
    // overrides the getter changes the quoted text as well.
    out = *GetQualifier();
    ApplyInterfaceQuoteCharacter(out);
}

void DulTableReferenceCore::GetQuotedOwner(CString& out) const
{
    out = *GetOwner();
    ApplyInterfaceQuoteCharacter(out);
}

void DulTableReferenceCore::GetQuotedTableName(CString& out) const
{
    out = *GetTableName();
    ApplyInterfaceQuoteCharacter(out);
}

void DulTableReferenceCore::GetQuotedMember(CString& out) const
{
    out = *GetMember();
    ApplyInterfaceQuoteCharacter(out);
}

void DulTableReferenceCore::ApplyAS400Quoting(const CString& in, CString& out) const
{
    out = in;
    QuotePeriodName(out);
}

// The owner variable's value, only when it is one name; otherwise 22208 and
// no fallback to another library.
int DulTableReferenceCore::ResolveOwner(CString& out, DulSqlError& error) const
{
    DulVariableManager* globals = DulTableReference::GlobalVariables();
    DulString value;
    // Checked before resolving so that a missing manager or an undefined variable is reported with
    // the variable's name. `out` is left untouched on each failure.
    if (globals == nullptr || globals->GetVariable(m_owner) == nullptr) {
        error.SetError(kTableReferenceMessage, kNoErrorSource, DulSqlError::kNoCodeAvailable,
                       DulSqlError::SqlModelError);
        error.SetSqlText(m_owner);
        return 0;
    }
    if (!ResolveNameElement(m_owner, globals, DataSource(), value, error))
        return 0;
    out = value;
    return 1;
}

// Changes the name in place, and only for UserSpelling. Outer double quotes go unless the catalog
// itself holds the name quoted, in which case they are part of it.
void DulTableReferenceCore::ConvertSpelling(DulString& name, int quotedInCatalog, NameSpellingConvention convention)
{
    if (convention == SqlSpelling)
        return;
    if (!quotedInCatalog) {
        name.StripFirst('"');
        name.StripLast('"');
    }
    int pair;
    // Each pass removes one character and searches again from the start, so the loop ends and
    // O''BRIEN becomes O'BRIEN. A longer run of single quotes also shrinks to one.
    while ((pair = name.Find("''")) >= 0)
        name.RemoveAt(pair, 1);
}

// The result tells whether the name counts as quoted, not whether the call succeeded.
int DulTableReferenceCore::UserSuppliedFormOfOwnerName(DulString& out, NameSpellingConvention convention) const
{
    if (IsVariableReference(m_owner)) {
        CString value;
        DulSqlError scratch;
        // The error is dropped: a variable that cannot be resolved leaves `value` empty, and the
        // caller gets a null string instead of a message.
        ResolveOwner(value, scratch);
        out = value;
        if (value.IsEmpty())
            out.SetNull(TRUE);
        return TRUE;
    }
    // The flag must come from the same spelling as the name, since the SQL and system names can
    // differ in whether they are quoted.
    const int quoted = m_useOwnerSystemName ? m_ownerSystemQuoted : m_ownerQuoted;
    out = m_useOwnerSystemName ? m_ownerSystemName : m_owner;
    ConvertSpelling(out, quoted, convention);
    return quoted;
}

int DulTableReferenceCore::UserSuppliedFormOfTableName(DulString& out, NameSpellingConvention convention) const
{
    const int quoted = m_useTableSystemName ? m_tableSystemQuoted : m_tableQuoted;
    out = m_useTableSystemName ? m_tableSystemName : m_table;
    ConvertSpelling(out, quoted, convention);
    return quoted;
}

void DulTableReferenceCore::UnquoteNameElements()
{
    const int host = HasHostRules();
    const int sensitive = IsCaseSensitive();
    DulString* elements[] = {&m_qualifier, &m_owner, &m_table, &m_member};
    for (DulString* element : elements) {
        // An owner variable keeps its spelling, because ResolveOwner later looks it up by exactly
        // this text.
        if (element->IsEmpty() || (element == &m_owner && IsVariableReference(m_owner)))
            continue;
        CString text = *element;
        UnquoteName(text, '"', host, sensitive);
        *element = text;
    }
}
