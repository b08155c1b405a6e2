// SqlPsr: listing and rewriting the table references of a statement's first
// statement. Every reference is looked at; names are compared byte for byte.
#include "SqlPsr.h"

#include "TableReferences.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

using rxpsr::ReferenceName;

namespace {

// An absent part reads as an empty string, so a reference without a library or database is listed
// with "" in that column.
CString Text(const Ast* part)
{
    return part ? const_cast<Ast*>(part)->getSym() : CString();
}

bool Same(const CString& a, const CString& b)
{
    return std::strcmp(a, b) == 0;
}

// Appends the tuple unless some index already holds it.
void AddUnique(std::initializer_list<std::pair<CStringArray*, CString>> columns)
{
    // The arrays are parallel columns and one index is one row. The first column sets how many
    // rows are compared.
    const int count = columns.begin()->first->GetSize();
    for (int i = 0; i < count; ++i) {
        // A row matches only if each column holds its value at the same index. With libraries {A,
        // B} and tables {T, U}, the tuple (A, U) is still added, since no single index holds both.
        // An array too short to have index i counts as a mismatch and is not read there.
        bool all = true;
        for (const auto& [array, value] : columns)
            all = all && i < array->GetSize() && Same(array->GetAt(i), value);
        if (all)
            return;
    }
    // Each array gains exactly one element, empty values included, so columns that started with
    // equal lengths stay aligned.
    for (const auto& [array, value] : columns)
        array->Add(value);
}

// The shortest length, so that an index below it is valid in each of the arrays. Three old values
// with two new ones give 2, and the third old value is ignored.
int Entries(std::initializer_list<const CStringArray*> arrays)
{
    int count = arrays.begin()[0]->GetSize();
    for (const CStringArray* array : arrays)
        count = std::min(count, array->GetSize());
    return count;
}

// Empty values pass because they mean "leave this part as it is". The update methods run this
// check before parsing, so a refused name returns 2 while there is no tree to free yet.
bool AllNameParts(const CStringArray& values, bool library)
{
    for (int i = 0; i < values.GetSize(); ++i)
        if (!values.GetAt(i).IsEmpty() && !rxpsr::IsNamePart(values.GetAt(i), library))
            return false;
    return true;
}

// Maps `part` through the entries whose old value it equals (in order, so
// that A to B then B to C ends as C); empty new values change nothing.
void MapPart(Ast* part, const CStringArray& olds, const CStringArray& news, int count, std::vector<Ast*>& changed)
{
    // The part's text is read anew for each entry, which is what lets entries chain. SetPart
    // stores an ordinary word in upper case, so after A to b the part holds B, and a following
    // entry must have B as its old value to apply.
    for (int i = 0; part && i < count; ++i)
        if (Same(Text(part), olds.GetAt(i)) && !news.GetAt(i).IsEmpty())
            rxpsr::SetPart(part, news.GetAt(i), changed);
}

// A part matches an entry when equal, or when absent and the entry is empty.
bool PartMatches(const Ast* part, const CString& old)
{
    // An empty old value is no wildcard: it matches a reference written as T, but not LIB/T.
    return part ? Same(Text(part), old) : old.IsEmpty();
}

// Sets a part the reference has to a non-empty new value.
void SetPresent(Ast* part, const CString& text, std::vector<Ast*>& changed)
{
    // A part that already holds the new text is not touched, which also keeps it out of the
    // changed list and so out of the keyword handling in Settle.
    if (part && !text.IsEmpty() && !Same(Text(part), text))
        rxpsr::SetPart(part, text, changed);
}

// The statement's text into `result`, then the statement is freed. A new
// name that reads back as a keyword where none may stand is escaped.
void Settle(SqlPsr& psr, Ast* statement, const std::vector<Ast*>& changed, CString& result)
{
    statement->getStr(result);
    Ast* check = nullptr;
    // The new text is parsed again only if a changed part is a keyword, and escaping follows only
    // if that parse fails. A keyword that reads back as a name where it stands is left unescaped.
    if (rxpsr::AnyKeyword(changed) && psr.parseSqlTxt(result, static_cast<unsigned>(result.GetLength()), check) != 0) {
        rxpsr::EscapeKeywords(changed);
        statement->getStr(result);
    }
    // Still null if no second parse was made, and deleting null does nothing.
    delete check;
    // The changed list points into this tree, so the tree may go only after the last use of the
    // list.
    delete statement;
}

} // namespace

int SqlPsr::parseAndListLibraries(const CString& sql, CStringArray& libraries)
{
    // This tree is read through a const pointer and not freed here, unlike the one from
    // takeFirstStatement, which the update methods pass to Settle for deletion.
    const Ast* statement = nullptr;
    if (const int result = firstStatement(sql, statement))
        return result;
    // The array is not emptied first, so names it already holds stay and are not added twice.
    // References without a library add nothing.
    for (const ReferenceName& name : rxpsr::ReferenceNames(statement))
        if (name.library)
            AddUnique({{&libraries, Text(name.library)}});
    return 0;
}

int SqlPsr::parseAndListTableReferences(const CString& sql, CStringArray& libraries, CStringArray& tables)
{
    const Ast* statement = nullptr;
    if (const int result = firstStatement(sql, statement))
        return result;
    // Library and table together form the key: LIB/T and T give the two rows (LIB, T) and ("", T),
    // while a second LIB/T adds nothing.
    for (const ReferenceName& name : rxpsr::ReferenceNames(statement))
        AddUnique({{&libraries, Text(name.library)}, {&tables, Text(name.table)}});
    return 0;
}

int SqlPsr::parseAndListTableReferences(const CString& sql, CStringArray& libraries, CStringArray& tables,
                                        CStringArray& databases)
{
    const Ast* statement = nullptr;
    if (const int result = firstStatement(sql, statement))
        return result;
    // Row i of the three arrays describes one reference. The same library and table under two
    // databases give two rows.
    for (const ReferenceName& name : rxpsr::ReferenceNames(statement))
        AddUnique({{&libraries, Text(name.library)}, {&tables, Text(name.table)}, {&databases, Text(name.database)}});
    return 0;
}

// Replaces one library throughout the statement. Here an empty new library is an instruction to
// drop the qualifier, so LIB/T becomes T, whereas the array forms treat an empty new value as no
// change.
int SqlPsr::parseAndUpdateLibraries(const CString& sql, const CString& oldLibrary, const CString& newLibrary,
                                    CString& result)
{
    result.Empty();
    if (!newLibrary.IsEmpty() && !rxpsr::IsNamePart(newLibrary, true))
        return 2;
    // From a successful takeFirstStatement on, this method owns the tree; a return added further
    // down must still free it, as Settle does.
    Ast* statement = nullptr;
    if (const int error = takeFirstStatement(sql, statement))
        return error;
    std::vector<Ast*> changed;
    for (ReferenceName& name : rxpsr::ReferenceNames(statement)) {
        // A reference without a library is skipped even when oldLibrary is empty, so this method
        // does not add a qualifier.
        if (!name.library || !Same(Text(name.library), oldLibrary))
            continue;
        if (!newLibrary.IsEmpty())
            rxpsr::SetPart(name.library, newLibrary, changed);
        else if (!name.database)
            rxpsr::RemoveLibrary(name, changed); // a five-part name keeps its library
    }
    Settle(*this, statement, changed, result);
    return 0;
}

int SqlPsr::parseAndUpdateLibraries(const CString& sql, CStringArray& oldLibraries, CStringArray& newLibraries,
                                    CString& result)
{
    result.Empty();
    if (!AllNameParts(newLibraries, true))
        return 2;
    Ast* statement = nullptr;
    if (const int error = takeFirstStatement(sql, statement))
        return error;
    std::vector<Ast*> changed;
    const int count = Entries({&oldLibraries, &newLibraries});
    // Entries are applied in order to each reference by MapPart, so a later entry can act on the
    // result of an earlier one.
    for (ReferenceName& name : rxpsr::ReferenceNames(statement))
        MapPart(name.library, oldLibraries, newLibraries, count, changed);
    Settle(*this, statement, changed, result);
    return 0;
}

int SqlPsr::parseAndUpdateLibraries(const CString& sql, CStringArray& oldDatabases, CStringArray& oldLibraries,
                                    CStringArray& newDatabases, CStringArray& newLibraries, CString& result)
{
    result.Empty();
    if (!AllNameParts(newLibraries, true) || !AllNameParts(newDatabases, true))
        return 2;
    Ast* statement = nullptr;
    if (const int error = takeFirstStatement(sql, statement))
        return error;
    std::vector<Ast*> changed;
    // Libraries and databases are two independent mappings with their own lengths. Library entry i
    // and database entry i need not belong together, and a library is replaced whatever database
    // stands before it.
    const int libraries = Entries({&oldLibraries, &newLibraries});
    const int databases = Entries({&oldDatabases, &newDatabases});
    for (ReferenceName& name : rxpsr::ReferenceNames(statement)) {
        MapPart(name.library, oldLibraries, newLibraries, libraries, changed);
        MapPart(name.database, oldDatabases, newDatabases, databases, changed);
    }
    Settle(*this, statement, changed, result);
    return 0;
}

int SqlPsr::parseAndUpdateTableReferences(const CString& sql, CStringArray& oldLibraries, CStringArray& oldTables,
                                          CStringArray& newLibraries, CStringArray& newTables, CString& result)
{
    result.Empty();
    if (!AllNameParts(newLibraries, true) || !AllNameParts(newTables, false))
        return 2;
    Ast* statement = nullptr;
    if (const int error = takeFirstStatement(sql, statement))
        return error;
    std::vector<Ast*> changed;
    const int count = Entries({&oldLibraries, &oldTables, &newLibraries, &newTables});
    for (ReferenceName& name : rxpsr::ReferenceNames(statement)) {
        for (int i = 0; i < count; ++i) {
            // The table and the library must both match. A database in the reference is not looked
            // at, so a five-part name can match too.
            if (!Same(Text(name.table), oldTables.GetAt(i)) || !PartMatches(name.library, oldLibraries.GetAt(i)))
                continue;
            // Only a library the reference already has is replaced, as there is no node to set for
            // an absent one.
            if (name.library && !newLibraries.GetAt(i).IsEmpty())
                rxpsr::SetPart(name.library, newLibraries.GetAt(i), changed);
            // The loop goes on after a match, and later entries see the new names. With (A, T) to
            // (B, U) followed by (B, U) to (C, V), A/T ends as C/V.
            if (!newTables.GetAt(i).IsEmpty())
                rxpsr::SetPart(name.table, newTables.GetAt(i), changed);
        }
    }
    Settle(*this, statement, changed, result);
    return 0;
}

int SqlPsr::parseAndUpdateTableReferences(const CString& sql, CStringArray& oldDatabases, CStringArray& oldLibraries,
                                          CStringArray& oldTables, CStringArray& newDatabases,
                                          CStringArray& newLibraries, CStringArray& newTables, CString& result)
{
    result.Empty();
    if (!AllNameParts(newDatabases, true) || !AllNameParts(newLibraries, true) || !AllNameParts(newTables, false))
        return 2;
    Ast* statement = nullptr;
    if (const int error = takeFirstStatement(sql, statement))
        return error;
    std::vector<Ast*> changed;
    const int count = Entries({&oldDatabases, &oldLibraries, &oldTables, &newDatabases, &newLibraries, &newTables});
    for (ReferenceName& name : rxpsr::ReferenceNames(statement)) {
        for (int i = 0; i < count; ++i) {
            // All three parts must match the same entry. A reference without a database therefore
            // matches only entries whose old database is empty.
            if (!Same(Text(name.table), oldTables.GetAt(i)) || !PartMatches(name.library, oldLibraries.GetAt(i)) ||
                !PartMatches(name.database, oldDatabases.GetAt(i)))
                continue;
            if (name.database && !newDatabases.GetAt(i).IsEmpty())
                rxpsr::SetPart(name.database, newDatabases.GetAt(i), changed);
            if (name.library && !newLibraries.GetAt(i).IsEmpty())
                rxpsr::SetPart(name.library, newLibraries.GetAt(i), changed);
            if (!newTables.GetAt(i).IsEmpty())
                rxpsr::SetPart(name.table, newTables.GetAt(i), changed);
        }
    }
    Settle(*this, statement, changed, result);
    return 0;
}

// Remaps each reference by the first entry that matches it. With `tables` false, table names are
// neither compared nor changed, though the new table names are still checked.
int SqlPsr::parseAndRemapReferences(const CString& sql, const CStringArray& oldDatabases,
                                    const CStringArray& oldLibraries, const CStringArray& oldTables,
                                    const CStringArray& newDatabases, const CStringArray& newLibraries,
                                    const CStringArray& newTables, bool tables, CString& result)
{
    result.Empty();
    if (!AllNameParts(newDatabases, true) || !AllNameParts(newLibraries, true) || !AllNameParts(newTables, false))
        return 2;
    Ast* statement = nullptr;
    if (const int error = takeFirstStatement(sql, statement))
        return error;
    std::vector<Ast*> changed;
    // The table lists limit the count even when `tables` is false, so they must be as long as the
    // other lists for all entries to take part.
    const int count = Entries({&oldDatabases, &oldLibraries, &oldTables, &newDatabases, &newLibraries, &newTables});
    for (ReferenceName& name : rxpsr::ReferenceNames(statement)) {
        for (int i = 0; i < count; ++i) {
            if ((tables && !Same(Text(name.table), oldTables.GetAt(i))) ||
                !PartMatches(name.library, oldLibraries.GetAt(i)) || !PartMatches(name.database, oldDatabases.GetAt(i)))
                continue;
            SetPresent(name.database, newDatabases.GetAt(i), changed);
            SetPresent(name.library, newLibraries.GetAt(i), changed);
            if (tables)
                SetPresent(name.table, newTables.GetAt(i), changed);
            // Stopping at the first match keeps entries from chaining, which makes swaps possible:
            // with A to B and B to A, A/T becomes B/T and is not turned back by the second entry.
            break;
        }
    }
    Settle(*this, statement, changed, result);
    return 0;
}
