// FROM clauses, join lists, result columns, select clauses and select items
// loaded from any bytes ('f', 'j', 'r', 's', 'i'; upper case as the older
// product's archive; 'w' a condition clause, 'g' a GROUP BY clause, 'q' a
// SELECT block; 'b' a SELECT block's text; 'o' an ORDER BY clause, whose keys'
// text must parse again), and FROM and select-list texts
// from any bytes ('t' a FROM text, 'l' a select list, 'p' a predicate; 'e'
// a count of edits, the edits as operation and position bytes, then a
// condition to apply them to: every text an edit leaves must parse again;
// 'v' a FROM text and 'n' a select list over ORDERS and CUSTOMERS, both
// validated against a SQLite data source).
// A load ends in the object or an archive exception and everything it read
// is freed; every object then writes its texts without reading past anything.
#include "DulConditionClause.h"
#include "DulFromClause.h"
#include "DulGroupByClause.h"
#include "DulJoinList.h"
#include "DulOrderByClause.h"
#include "DulPredicate.h"
#include "DulResultColumn.h"
#include "DulSelectClause.h"
#include "DulSelectStatement.h"
#include "KvlSubQuery.h"
#include "SqliteCatalogSource.h"
#include "DulSqlParser.h"
#include "DulAbstractSyntaxTree.h"
#include "KvlOrvel30Mgr.h"
#include "KvlSelectItem.h"
#include "KvlSqlFormat.h"
#include "KvlSubQuery.h"

#include <mfc/CArchive.h>
#include <mfc/CException.h>
#include <mfc/CMemFile.h>

#include <cctype>
#include <cstdint>
#include <vector>

namespace {

template <class Object>
void Load(std::vector<BYTE>& bytes, bool older, Object& object)
{
    CMemFile file(bytes.data(), UINT(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load);
        if (older)
            KvlOrvel30Mgr::Instance().AddOldDocument(&ar, 1);
        try {
            object.Serialize(ar);
        } catch (...) {
            KvlOrvel30Mgr::Instance().RemoveOldDocument(&ar);
            throw;
        }
        KvlOrvel30Mgr::Instance().RemoveOldDocument(&ar);
    } catch (CException* e) {
        e->Delete();
    }
}

void UseFrom(DulFromClause& from)
{
    CString text;
    DulSqlError error;
    from.GetSystemText(text, error);
    from.GetRunTimeText(text, error);
    from.GetFormattedText(text, error);
    from.GetTableAt(from.GetNumberOfTables());
    from.GetPendingDeleteAt(-1);
}

void UseJoins(DulJoinList& list)
{
    CString text;
    for (int i = -1; i <= list.GetNumberOfJoins(); ++i) {
        list.GetDisplayElementAt(i, text);
        list.GetDescriptedElementAt(i, text);
    }
    list.CancelUpdates();
}

void UseColumn(DulResultColumn& column)
{
    CString text;
    DulSqlError error;
    column.GetSqlText(KvlSqlFormat(OrvelEditTextFormat), text, error);
    column.GetSystemText(text, 1, 0);
    column.GetResultType();
    column.GetColumnReferenceAt(column.GetNumberOfColumnReferences());
}

void UseSelect(DulSelectClause& select)
{
    CString text;
    DulSqlError error;
    select.GetSqlText(KvlSqlFormat(OrvelRuntimeFormat), text, error);
    select.GetSystemText(text);
    select.ColumnAt(select.GetNumberOfColumns());
    select.MoveColumn(0, select.GetNumberOfColumns() + 5);
}

void Texts(const CString& text, char kind)
{
    if (kind == 't') {
        DulFromClause from;
        from.SetText(text);
        UseFrom(from);
    } else if (kind == 'l') {
        DulSelectClause select;
        select.SetText(text);
        UseSelect(select);
    } else {
        DulPredicate predicate(text, ConjunctionAnd, 0);
        CString left, op, right, right2;
        Conjunction conjunction;
        int negation;
        predicate.GetElements(left, op, right, right2, conjunction, negation);
        predicate.IsJoin(nullptr);
        DulSqlError error;
        predicate.ApplyColumnEditRoutines(nullptr, error);
        predicate.ValidateElements(nullptr, nullptr, nullptr, DulSqlObject::RegionalLiterals);
        predicate.ValidateReferences(nullptr, nullptr);
    }
}

// A FROM text ('v') or a select list over a valid FROM ('n') validated in
// the SQLite source's catalog; the texts of what validated are written.
void Validated(const CString& text, char kind)
{
    DulDataSourceManager* manager = SelectFuzz::SqliteManager();
    if (manager == nullptr)
        return;
    DulSelectStatement statement(nullptr, SelectFuzz::GlobalVariables(), manager);
    KvlSubQuery& query = statement.SubQueryAt(0);
    DulFromClause& from = query.FromClause();
    from.SetText(kind == 'v' ? text : CString("ORDERS O, CUSTOMERS C"));
    if (from.Validate()->HasError() && kind == 'n')
        __builtin_trap(); // the fixed FROM clause names tables the source holds
    UseFrom(from);
    if (kind != 'n')
        return;
    DulSelectClause& select = query.SelectClause();
    select.SetText(text);
    UseSelect(select);
    CString out;
    DulSqlError error;
    select.GetRunTimeText(out, error);
}

void UseCondition(DulConditionClause& clause)
{
    CString text;
    DulSqlError error;
    clause.GetRunTimeText(text, error);
    clause.GetSystemText(text);
    clause.GetFormattedText(text);
    for (int i = -1; i <= clause.GetNumberOfPredicates(); ++i)
        clause.GetDisplayElementAt(i, text, 0, 1);
    clause.GetNumberOfJoins();
}

// Every text form, the join checks and GROUP BY, without reading past
// anything; a block without a statement has no data source to check.
void UseSubQuery(KvlSubQuery& query)
{
    CString text;
    DulSqlError error;
    query.GetSystemText(text);
    query.GetRunTimeText(text, error);
    query.GetSqlText(KvlSqlFormat(OrvelEditTextFormat), text, error);
    query.GetFormattedText(text);
    query.Validate(1);
    query.DetectCrossJoins(text);
    query.DetectCartesianProducts(text);
    int list = 0, join = 0;
    query.ValidateJoinConditions(list, join);
    query.GenerateGroupBy(0);
    query.JoinList(query.JoinLists().GetSize());
    KvlSubQuery copy(query);
    copy.SetText("");
}

void Edit(DulConditionClause& clause, BYTE operation, int position)
{
    const int last = clause.GetNumberOfPredicates() - 1;
    switch (operation % 9) {
    case 0: clause.AddPredicate("A = 1", Conjunction(position % 3), position & 1, position - 1); break;
    case 1: clause.ReplacePredicateAt(position, "B <> 'x'", ConjunctionOr, 0); break;
    case 2: delete clause.RemovePredicateAt(position); break;
    case 3: clause.DeletePredicateAt(position); break;
    case 4: clause.GroupPredicates(position, last); break;
    case 5: clause.UngroupPredicates(position, last); break;
    case 6: clause.NegateAt(position); break;
    case 7: clause.NegateGroup(position, last); break;
    default: clause.SetConjunctionAt(position, Conjunction(operation % 3)); break;
    }
}

void Edits(const std::vector<BYTE>& bytes)
{
    const size_t edits = bytes.empty() ? 0 : bytes[0] % 16;
    if (bytes.size() < 1 + 2 * edits)
        return;
    const size_t start = 1 + 2 * edits;
    DulConditionClause clause(CString(reinterpret_cast<const char*>(bytes.data() + start), int(bytes.size() - start)),
                              nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    for (size_t k = 0; k < edits; ++k) {
        Edit(clause, bytes[1 + 2 * k], int(bytes[2 + 2 * k]) - 2);
        CString text;
        clause.GetText(text);
        text.TrimLeft();
        DulAbstractSyntaxTree* tree = nullptr;
        DulSqlError error;
        if (!text.IsEmpty() &&
            DulSqlObject::ParseText(text, text.GetLength(), tree, DulSqlObject::kSearchConditionEntry, error) != 0)
            __builtin_trap(); // an edit wrote a condition that does not parse
        delete tree;
    }
    UseCondition(clause);
}

void UseOrderBy(DulOrderByClause& clause)
{
    CString text;
    clause.GetText(text);
    DulAbstractSyntaxTree* tree = nullptr;
    DulSqlError error;
    if (!text.IsEmpty() &&
        DulSqlObject::ParseText(text, text.GetLength(), tree, DulSqlObject::kSortListEntry, error) != 0)
        __builtin_trap(); // a loaded clause holds keys that do not parse as a list
    delete tree;
    clause.GetRunTimeText(text, error, nullptr);
    clause.GetSqlText(KvlSqlFormat(OrvelEditTextFormat), text, error);
    clause.GetSystemText(text);
    clause.GetFormattedText(text);
    clause.GetColumnAt(clause.GetNumberOfColumns());
    clause.SetColumnSortDescendingAt(0);
    clause.Validate();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DulSqlParser parser;
    static const bool installed = (DulSqlObject::InitializeClassObjects(&parser, nullptr, nullptr), true);
    (void)installed;
    if (size < 1)
        return 0;
    const char kind = static_cast<char>(data[0]);
    std::vector<BYTE> bytes(data + 1, data + size);
    const bool older = std::isupper(static_cast<unsigned char>(kind));
    switch (std::tolower(static_cast<unsigned char>(kind))) {
    case 'f': {
        DulFromClause from;
        Load(bytes, older, from);
        UseFrom(from);
        break;
    }
    case 'j': {
        DulJoinList list;
        Load(bytes, older, list);
        UseJoins(list);
        break;
    }
    case 'r': {
        DulResultColumn column;
        Load(bytes, older, column);
        UseColumn(column);
        break;
    }
    case 's': {
        DulSelectClause select;
        Load(bytes, older, select);
        UseSelect(select);
        break;
    }
    case 'i': {
        KvlSelectItem item;
        Load(bytes, older, item);
        item->GetProperty(0, 0);
        break;
    }
    case 'w': {
        DulConditionClause clause;
        Load(bytes, older, clause);
        UseCondition(clause);
        break;
    }
    case 'g': {
        DulGroupByClause group;
        Load(bytes, older, group);
        group.Validate();
        CString text;
        DulSqlError error;
        group.GetRunTimeText(text, error);
        group.GetColumnAt(group.GetNumberOfColumns());
        break;
    }
    case 'q': {
        KvlSubQuery query;
        Load(bytes, older, query);
        UseSubQuery(query);
        break;
    }
    case 'b':
        if (!older) {
            KvlSubQuery query(CString(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())), "", nullptr,
                              nullptr);
            UseSubQuery(query);
        }
        break;
    case 'o': {
        DulOrderByClause clause;
        Load(bytes, older, clause);
        UseOrderBy(clause);
        break;
    }
    case 'e':
        if (!older)
            Edits(bytes);
        break;
    case 'v':
    case 'n':
        if (!older)
            Validated(CString(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())), kind);
        break;
    case 't':
    case 'l':
    case 'p':
        if (!older)
            Texts(CString(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())), kind);
        break;
    default:
        break;
    }
    return 0;
}
