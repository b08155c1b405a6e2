// The data query's row rules: restrictions, top/bottom and ordering on
// data columns. A prompted restriction value must be one finite number,
// which the script then writes itself.
#include "EssNameRules.h"
#include "EssRptTexts.h"
#include "EssbaseReport.h"
#include "EssbaseScriptGenerator.h"

namespace {

const char* Comparison(int comparison)
{
    // The position is the comparison's code, so the order must not change. Codes 6 and 7 already
    // contain their operand, and the trailing blanks separate each text from what follows.
    static const char* const texts[] = {"> ", ">= ", "< ", "<= ", "= ", "!= ", "= #MISSING ", "!= #MISSING "};
    return comparison >= 0 && comparison <= 7 ? texts[comparison] : "";
}

CString DataColumn(int column)
{
    CString text;
    // Columns count from 0 here and from 1 in the script: column 0 is written as "@DATACOL(1) ".
    text.Format("@DATACOL(%d) ", column + 1);
    return text;
}

// Empty with true when a prompted variable has no answer (the restriction is left out).
bool RightPart(const EssbaseRestriction& restriction, CString& text, CString& message)
{
    // Empty text with true has two meanings, no right side or no answer; RestrictionText tells
    // them apart by asking HasRightSide again.
    if (!restriction.HasRightSide())
        return true;
    if (restriction.rightKind == EssbaseRestriction::kColumn) {
        text = DataColumn(restriction.rightColumn);
        return true;
    }
    if (restriction.rightKind != EssbaseRestriction::kVariable) {
        text = EssNameRules::FormatNumber(restriction.rightValue) + " ";
        return true;
    }
    const DulPromptVariable* variable = restriction.GetVariable();
    if (variable == nullptr || variable->GetNumberOfValues() == 0)
        return true;
    CString answer;
    double value = 0;
    if (variable->GetNumberOfValues() != 1) {
        // All the answers are joined with blanks, only to show them in the message.
        answer = const_cast<DulPromptVariable*>(variable)->AllValues(XmlValue, ' ', ' ', nullptr);
        message = EssRptTexts::Format(kEssRptNotOneNumber, {answer});
        return false;
    }
    variable->Value(answer, 0, XmlValue, nullptr);
    if (!EssNameRules::ReadNumber(answer, value, message))
        return false;
    // The number is written afresh from its parsed value, so the answer's own text never enters
    // the script.
    text = EssNameRules::FormatNumber(value) + " ";
    return true;
}

// The heading of the row-group column between quotes and ", ", or nothing.
bool GroupText(const EssScriptColumns& columns, int group, CString& text, CString& message)
{
    if (group < 0)
        return true;
    const CString heading = columns.Heading(group);
    // The heading is checked before it is placed between quotes in the script.
    if (!EssNameRules::CheckQuoted(heading, message))
        return false;
    text += "\"" + heading + "\", ";
    return true;
}

} // namespace

bool EssbaseScriptGenerator::RestrictionText(CString& text, CString& message) const
{
    // The rules are collected apart from the script, so a failure leaves the caller's text
    // untouched.
    CString rules;
    const EssbaseRestrictionList& restrictions = m_report.restrictions;
    for (int i = 0; i < restrictions.GetSize(); ++i) {
        const EssbaseRestriction& restriction = restrictions[i];
        CString right;
        if (!RightPart(restriction, right, message))
            return false;
        if (restriction.HasRightSide() && right.IsEmpty())
            continue;
        // The operator joins a rule to those already written, not to its neighbour in the list. If
        // an unanswered prompt drops the first restriction, the second starts the list and its "OR
        // " is left out.
        if (!rules.IsEmpty())
            rules += restriction.logicalOperator == 1 ? "OR " : "AND ";
        rules += DataColumn(restriction.leftColumn) + Comparison(restriction.comparison) + right;
    }
    // When every restriction was left out, no command is written at all.
    if (!rules.IsEmpty())
        text += "<RESTRICT( " + rules + ") ";
    return true;
}

bool EssbaseScriptGenerator::TopBottomText(const EssScriptColumns& columns, CString& text, CString& message) const
{
    const EssbaseTopBottom& ranking = m_report.topBottom;
    const struct {
        bool valid;
        const char* command;
        int count;
    } sides[] = {{ranking.IsTopValid(), "<TOP ( ", ranking.topCount},
                 {ranking.IsBottomValid(), "<BOTTOM ( ", ranking.bottomCount}};
    for (const auto& side : sides) {
        if (!side.valid || columns.IsCalculatedColumn(ranking.column))
            continue;
        text += side.command;
        // The command's opening is already in the text here, so on false the caller must not use
        // the text.
        if (!GroupText(columns, ranking.rowGroup, text, message))
            return false;
        CString rest;
        // A count of 5 on the third data column, grouped by "Product", gives <TOP ( "Product", 5,
        // @DATACOL(3)) in the script.
        rest.Format("%d, @DATACOL(%d)) ", side.count, columns.NumberInKind(ranking.column) + 1);
        text += rest;
    }
    return true;
}

bool EssbaseScriptGenerator::OrderByText(const EssScriptColumns& columns, CString& text, CString& message) const
{
    const EssbaseOrderBy& order = m_report.orderBy;
    // The first column decides whether there is a command: if it is calculated, nothing is written
    // and the call still succeeds.
    if (order.columns.empty() || columns.IsCalculatedColumn(order.columns.front().column))
        return true;
    text += "<ORDERBY ( ";
    if (!GroupText(columns, order.rowGroup, text, message))
        return false;
    for (std::size_t i = 0; i < order.columns.size(); ++i) {
        CString column;
        // Column numbers 1 ascending and 0 descending give "@DATACOL(2) ASC, @DATACOL(1) DESC", in
        // order of precedence.
        column.Format("%s@DATACOL(%d) %s", i > 0 ? ", " : "", columns.NumberInKind(order.columns[i].column) + 1,
                      order.columns[i].ascending ? "ASC" : "DESC");
        text += column;
    }
    text += " ) ";
    return true;
}
