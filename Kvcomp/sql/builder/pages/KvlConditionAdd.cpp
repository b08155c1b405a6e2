// KvlConditionBuilder: the condition the controls make, adding it to the
// host's working copy (a join of two tables goes to the WHERE clause as a
// join), the expression path and the variable check.
#include "KvlConditionBuilder.h"

#include "BuilderTexts.h"
#include "DulJoin.h"
#include "DulMessageBox.h"
#include "DulOwnerDrawComboBox.h"
#include "DulPreParser.h"
#include "DulSearchList.h"
#include "DulSelectStatement.h"
#include "DulVariable.h"
#include "DulVariableManager.h"
#include "KvlConditionsDialog.h"
#include "KvlDialogAttributes.h"
#include "KvlExpressionBuilder.h"
#include "KvlExpressionDialog.h"
#include "KvlSubQuery.h"

#include <KvQtString.h>
#include <KvWnd.h>

#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

const unsigned kJoinNotice = 18039;
const unsigned kVariableTypeMismatch = 18038;
const unsigned kExpressionTitle = 18021;

// Types whose values keep the user's decimal and list separators.
bool KeepsSeparators(SqlDataType type)
{
    return IsCharacterType(type) || type == SqlDate || type == SqlTime;
}

// The search list's WHERE clause counts: its join conditions and all its
// predicates.
void Counts(const DulSearchList& list, int& joins, int& predicates)
{
    // A list without a WHERE clause counts as zero joins and zero predicates.
    const DulConditionClause* where = list.GetWhereClause();
    joins = where != nullptr ? where->GetNumberOfJoins() : 0;
    predicates = where != nullptr ? where->GetNumberOfPredicates() : 0;
}

// The list position of a new predicate's index (Append or AfterLine).
int ListPosition(int index)
{
    // An added predicate carries a negative index: -3, unless that is Append, means list position
    // 2.
    return index == KvlConditionBuilder::Append ? -1 : -index - 1;
}

// The clause index of a new predicate added at its index.
int NewClauseIndex(int index, int joins, int predicates, bool having)
{
    // Clause indexes count the joins first. With 2 joins and 5 predicates, list position 2 gives 4
    // in WHERE, but 6 for HAVING, which starts past the WHERE predicates. Append gives 7, cut to 5
    // in WHERE and kept at 7 for HAVING.
    const int r = index == KvlConditionBuilder::Append ? joins + predicates : joins + ListPosition(index);
    return having ? std::max(r, predicates + 1) : std::min(r, predicates);
}

// Whether the predicate went into the WHERE clause as a join condition.
bool BecameJoin(const DulPredicate& predicate, const DulSearchList& list, const DulFromClause& from)
{
    // Call this after the predicate was added, since it reads the list's WHERE clause. Both tests
    // must pass: the predicate has the form of a join, and the clause accepts its operator.
    if (!predicate.PossibleJoinCondition(&from))
        return false;
    const DulJoin join(predicate.GetParse(), &from);
    return list.GetWhereClause()->ValidateOperatorInJoin(join) != 0;
}

void ShowJoinNotice(DulPredicate& predicate, CWnd* owner)
{
    CString text;
    predicate.GetPredicateText(text);
    DulMessageBox(builder_texts::Text(kJoinNotice, text), MB_OK | MB_ICONINFORMATION, owner);
}

} // namespace

// Reads the controls and leaves the building to the overload below, which works on plain values.
// The caller owns the predicate that comes back.
DulPredicate* KvlConditionBuilder::BuildCondition(CString& text)
{
    Column column;
    SelectedColumn(column);
    CString value1, value2;
    GetExpressionValues(value1, value2);
    return BuildCondition(column.text, column.type, SelectedOperator(), value1, value2, ListSeparator(), text);
}

// Makes the condition twice from the same parts: as text for checking and as a new predicate that
// the caller must free. The predicate starts with AND and without negation; AddPredicate sets both
// anew when it replaces a line.
DulPredicate* KvlConditionBuilder::BuildCondition(const CString& columnText, SqlDataType columnType,
                                                  const CString& operatorEntry, CString value1, CString value2,
                                                  char separator, CString& text)
{
    CString column = columnText;
    const PredicateType type = GetPredicateType(operatorEntry);
    // Separators have to go before FormatField sees the values.
    if (!KeepsSeparators(columnType)) {
        const DulPreParser parser;
        value1 = parser.RemoveInternationalSeparators(value1, 0);
        value2 = parser.RemoveInternationalSeparators(value2, 0);
    }
    bool variable = false;
    if (!value1.IsEmpty()) {
        const bool parenthesised = type == InPredicate || type == QuantifiedPredicate || type == ExistsPredicate;
        // Ten characters leave room for three before "SELECT ", so "( select x" is still
        // recognised as a subquery.
        CString head = value1.Left(10);
        head.MakeUpper();
        // Tested before the brackets go on, because afterwards the first character would be a
        // bracket and no longer the &.
        variable = value1[0] == '&';
        // Subqueries and variables are left as typed; FormatField would treat them as plain
        // values.
        const bool raw = type == QuantifiedPredicate || type == ExistsPredicate ||
                         (type == InPredicate && head.Find("SELECT ") >= 0) || variable;
        if (parenthesised) {
            // Each bracket is added only where it is missing: A,B becomes ( A,B ), and a value
            // that already opens with one gets just the closing one.
            if (value1[0] != '(')
                value1 = "( " + value1;
            if (value1[value1.GetLength() - 1] != ')')
                value1 += " )";
        }
        if (!raw)
            FormatField(value1, type, columnType, separator, value1);
    }
    CString op = operatorEntry;
    // An entry may hold a description, a tab and the operator; only the part after the tab belongs
    // in the SQL text.
    if (const int tab = op.Find('\t'); tab >= 0)
        op = op.Mid(tab + 1);
    if (type == BetweenPredicate) {
        // A variable may stand for the whole range: with &R as the first value and the second left
        // empty, the text ends in &R AND &R. A second value that is itself a variable stays
        // unformatted.
        if (!value2.IsEmpty() && value2[0] != '&')
            FormatField(value2, BetweenPredicate, columnType, separator, value2);
        else if (value2.IsEmpty() && variable)
            value2 = value1;
        text = column + " " + op + " " + value1 + " AND " + value2;
    } else {
        // Only BETWEEN has a second value, so one left over in the controls must not get into the
        // predicate.
        value2.Empty();
        // EXISTS takes no column and the null test no value; both are emptied here so that the
        // text and the predicate agree.
        if (type == ExistsPredicate)
            column.Empty();
        if (type == NullPredicate)
            value1.Empty();
        text = column + " " + op + " " + value1;
    }
    return new DulPredicate(column, op, value1, value2, ConjunctionAnd, 0);
}

// An index of 0 or more replaces that line, a negative one adds a line. The result is the
// predicate's clause index, JoinAdded, or AddFailed once a message has been shown. The unique_ptr
// still owns the predicate after the list was given its pointer.
int KvlConditionBuilder::AddPredicate(DulSearchList& list, int index)
{
    // A value SQL text cannot hold (a NUL, bytes that are not UTF-8, more
    // than the parser reads) is refused whole.
    CString value1, value2, message;
    GetExpressionValues(value1, value2);
    if (!KvlExpressionBuilder::IsAcceptableText(value1 + " " + value2, message)) {
        DulMessageBox(message, MB_OK, m_parent);
        return AddFailed;
    }
    CString text;
    std::unique_ptr<DulPredicate> predicate(BuildCondition(text));
    // Brackets and formatting have changed the values since the first check, so the finished
    // condition is checked as well.
    if (!KvlExpressionBuilder::IsAcceptableText(text, message)) {
        DulMessageBox(message, MB_OK, m_parent);
        return AddFailed;
    }
    int joins = 0, predicates = 0;
    // Counted before the list changes, because the index formulas below start from the old
    // numbers.
    Counts(list, joins, predicates);
    const bool having = predicate->HasSetFunction() != 0;
    const DulSqlError* error = predicate->GetSqlError();
    int r = AddFailed;
    if (error == nullptr || !error->HasError()) {
        if (index >= 0) {
            // The line being replaced lends its conjunction and negation, so both must be read
            // before the replacement.
            predicate->SetConjunction(list.GetConjunctionAt(index));
            if (list.GetNegateAt(index))
                predicate->Negate();
            error = list.ReplacePredicateAt(index, predicate.get());
            r = having ? std::max(index + joins, predicates) : std::min(index + joins, predicates + 1);
        } else {
            error = list.AddPredicate(predicate.get(), ListPosition(index));
            r = NewClauseIndex(index, joins, predicates, having);
        }
    }
    // Catches the predicate's own error as well as one from the list; a null pointer means
    // success.
    if (error != nullptr && error->HasError()) {
        ShowSqlError(*error, m_parent);
        return AddFailed;
    }
    if (BecameJoin(*predicate, list, m_statement->SubQueryAt(0).FromClause())) {
        ShowJoinNotice(*predicate, m_parent);
        // A join replaces the computed index, so the caller can tell it from an ordinary
        // condition.
        r = JoinAdded;
    }
    if (m_attributes->UsesVariables())
        AdjustVariableToMatchCondition(*predicate);
    return r;
}

int KvlConditionBuilder::OnEdit(int line, CWnd* parent)
{
    KvlConditionsDialog dialog(*m_attributes, *m_statement, line, parent);
    return dialog.DoModal() == IDOK ? 1 : 0;
}

int KvlConditionBuilder::OnExpression(SearchItems& items)
{
    // A copy, so the settings for this one dialog do not stay in the host's attributes.
    KvlDialogAttributes attributes = *m_attributes;
    attributes.UsesOperators(1)
        .ExpressionTitle(kExpressionTitle)
        .InitialTable(static_cast<unsigned>(m_tables->currentIndex() - 1))
        .ApplyCallbackFunction(&KvlConditionBuilder::ValidatePredicate)
        .ApplyParam(reinterpret_cast<unsigned long>(&items));
    CString text;
    // An existing line opens with its own text, a new one with the selected column and operator
    // ready for a value. With no column selected the text starts empty.
    if (items.index >= 0) {
        items.searchList->GetPredicateAt(items.index, text, DulSqlObject::LiteralFormat(1));
    } else if (Column column; SelectedColumn(column)) {
        CString op = SelectedOperator();
        if (const int tab = op.Find('\t'); tab >= 0)
            op = op.Mid(tab + 1);
        text = column.text + " " + op + " ";
    }
    // A window of its own beside the host's (over the same owner), so the two
    // windows' access keys do not meet.
    QWidget* host = m_parent != nullptr ? KvWidget(m_parent)->window() : nullptr;
    KvlExpressionDialog dialog(attributes, *m_statement, text, KvWnd(host != nullptr ? host->parentWidget() : nullptr));
    return dialog.DoModal() == IDOK ? 1 : 0;
}

// The expression dialog calls this to apply its text, with the SearchItems from OnExpression
// inside the record. It returns 1 when the list took the predicate, or 0 after showing the error.
int KvlConditionBuilder::ValidatePredicate(DulSelectStatement& statement, unsigned long applyRecord, CWnd* window)
{
    const auto* record = reinterpret_cast<const KvlExpressionApplyRecord*>(applyRecord);
    auto* items = reinterpret_cast<SearchItems*>(record->applyParam);
    DulSearchList& list = *items->searchList;
    // Conjunction and negation come from the items here, not from the list as in AddPredicate.
    DulPredicate predicate(*record->text, items->conjunction, items->negate);
    int joins = 0, predicates = 0;
    Counts(list, joins, predicates);
    const DulSqlError* error = predicate.GetSqlError();
    int index = items->index;
    if (error == nullptr || !error->HasError()) {
        if (index >= 0) {
            error = list.ReplacePredicateAt(index, &predicate);
        } else {
            error = list.AddPredicate(&predicate, ListPosition(index));
            index = NewClauseIndex(index, joins, predicates, predicate.HasSetFunction() != 0);
        }
    }
    if (error != nullptr && error->HasError()) {
        ShowSqlError(*error, window);
        return 0;
    }
    if (BecameJoin(predicate, list, statement.SubQueryAt(0).FromClause())) {
        ShowJoinNotice(predicate, window);
        index = JoinAdded;
    }
    // Written only on success, so after a refusal the corrected text is applied to the same place.
    items->index = index;
    return 1;
}

void KvlConditionBuilder::AdjustVariableToMatchCondition(const DulPredicate& predicate)
{
    CString left, op, right, right2;
    Conjunction conjunction = ConjunctionAnd;
    int negation = 0;
    const PredicateType type = predicate.GetElements(left, op, right, right2, conjunction, negation);
    right.TrimLeft();
    right.TrimRight();
    // BuildCondition puts brackets round an IN value, so "( &V )" is cut back to "&V" before the
    // variable is looked up.
    if (type == InPredicate && right.GetLength() >= 2 && right[0] == '(') {
        right = right.Mid(1, right.GetLength() - 2);
        right.TrimLeft();
        right.TrimRight();
    }
    // Needs the & and at least one more character, which the next statement reads.
    if (right.GetLength() < 2 || right[0] != '&')
        return;
    // Two ampersands mark a global variable and one a local variable, and each kind has its own
    // manager.
    const bool global = right[1] == '&';
    DulVariableManager* manager =
        global ? m_statement->GetGlobalVariableManager() : m_statement->GetLocalVariableManager();
    if (manager == nullptr || !manager->VariableExists(right))
        return;
    DulVariable* variable = manager->GetVariable(right);
    // BETWEEN wants a range, IN a list and every other type a single value; only the first value
    // of the condition is looked at.
    const VariableValueType wanted =
        type == BetweenPredicate ? RangeOfValues : type == InPredicate ? ListOfValues : OneValue;
    if (variable == nullptr || variable->GetValueType() == wanted)
        return;
    // The condition is already in the list at this point, so a No leaves both it and the variable
    // as they are.
    if (DulMessageBox(kVariableTypeMismatch, MB_YESNO, m_parent) == IDYES)
        variable->SetValueType(wanted);
}

void KvlConditionBuilder::ShowSqlError(const DulSqlError& error, const CWnd* owner)
{
    CString text;
    error.Message(text);
    DulMessageBox(text, MB_OK, owner);
}
