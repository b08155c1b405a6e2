// The report scripts: header, axes and member lists. Restrictions, ranking
// and ordering are in EssScriptRules.cpp.
#include "EssbaseScriptGenerator.h"

#include "EssNameRules.h"
#include "EssRptTexts.h"
#include "EssbasePromptSelections.h"
#include "EssbaseReport.h"

#include <vector>

namespace {

// The text stays open at its end: Header appends its own commands right after the last one. Each
// piece of a script ends with a space, so pieces can be joined without looking at what came
// before.
const char* const kFixedHeader = "{TABDELIMIT} { SUPALL COLHEADING NAMESON ROWREPEAT BLOCKHEADERS INDENTGEN 0 "
                                 "DECIMALS VARIABLE} <SINGLECOLUMN {MISSINGTEXT \"\"} <SYM ";

// Appends the name in double quotes with a trailing space. A refused name leaves text as it was,
// with the reason in message.
bool Quoted(const CString& name, CString& text, CString& message)
{
    if (!EssNameRules::CheckQuoted(name, message))
        return false;
    text += "\"" + name + "\" ";
    return true;
}

// The selection mode itself is the index, so the order of the table must follow the values of the
// mode constants. Entry 0 is empty because a plain member needs no command, and a mode outside 0
// to 7 is likewise written as the plain member.
const char* RelationCommand(int relation)
{
    static const char* const commands[] = {"",         "<CHILD ",  "<ALLSIB ", "<ONSAMEL ",
                                           "<OFSAMEGEN ", "<DIMBOT ", "<ANCEST ", "<DESC "};
    return relation >= 0 && relation <= 7 ? commands[relation] : "";
}

bool RelationText(const CString& member, int relation, int parentOption, CString& text, CString& message)
{
    CString quoted;
    if (!Quoted(member, quoted, message))
        return false;
    // The parent option counts only for children, ancestors and descendants; other relations
    // ignore it. For the children of East, option 1 gives "East" <CHILD "East", with the member
    // ahead of its family, option 2 gives <CHILD "East" "East", with the member after it, and any
    // other value gives <CHILD "East" alone.
    const bool family = relation == kEssSelChildren || relation == kEssSelAncestors || relation == kEssSelDescendants;
    const CString command = RelationCommand(relation);
    if (family && parentOption == 1)
        text += quoted + command + quoted;
    else if (family && parentOption == 2)
        text += command + quoted + quoted;
    else
        text += command + quoted;
    return true;
}

// The values of a prompt variable as the user answered them.
std::vector<CString> Answers(const DulPromptVariable& variable)
{
    std::vector<CString> answers;
    for (long i = 0; i < variable.GetNumberOfValues(); ++i) {
        CString value;
        variable.Value(value, i, EmptyNullValue, nullptr);
        answers.push_back(value);
    }
    return answers;
}

} // namespace

// Only sorts 1 and 2 combine a direction with the kind of name: kEssShowName with sort 2 gives
// <SORTDESC <SORTMBRN. Level and generation sorts are ascending whatever the description format,
// and an unknown sort adds no command.
CString EssbaseScriptGenerator::SortCommand(int descriptionFormat, int headerSort)
{
    const CString nameKind = descriptionFormat == kEssShowNameAlias || descriptionFormat == kEssShowName
                                 ? "<SORTMBRN "
                                 : "<SORTALTN ";
    switch (headerSort) {
    case 0:
        return "<SORTNONE ";
    case 1:
        return "<SORTASC " + nameKind;
    case 2:
        return "<SORTDESC " + nameKind;
    case 3:
        return "<SORTLEVEL <SORTASC ";
    case 4:
        return "<SORTGEN <SORTASC ";
    default:
        return "";
    }
}

CString EssbaseScriptGenerator::Header(bool withData, bool pass1) const
{
    const EssbaseReportOptions& options = m_report.options;
    CString text = kFixedHeader;
    // Suppression applies only to a run with data. Without data, missing and zero rows are
    // included whatever the options say.
    text += withData && options.suppressMissing ? "{SUPMISS} " : "{INCMISS} ";
    text += withData && options.suppressZero ? "{SUPZERO} " : "{INCZERO} ";
    text += options.suppressDuplicateShared ? "<SUPSHARE " : "<SUPSHAREOFF ";
    if (options.generateSparse)
        text += "<SPARSE ";
    // The first run puts out member names even when the report shows aliases; the description
    // format takes effect only in the final script.
    if (pass1 || options.descriptionFormat == kEssShowName)
        return text + "{OUTMBRN} ";
    static const char* const kinds[] = {"<OUTALT ", "<OUTALTM ", "<OUTMBRA "};
    const int format = options.descriptionFormat;
    // The range check guards the array index: a format outside 0 to 2 gets {OUTALTN} without a
    // further command.
    return text + "{OUTALTN} " + (format >= 0 && format <= 2 ? kinds[format] : "");
}

// Writes the dimension names of one axis, for example ( "Year", "Market"). A refused name leaves
// text half written, which does no harm because the callers then give up their local text.
bool EssbaseScriptGenerator::DimensionList(const EssbaseDimensionList& axis, CString& text, CString& message)
{
    text += "( ";
    for (int i = 0; i < axis.GetSize(); ++i) {
        if (!EssNameRules::CheckQuoted(axis[i].GetName(), message))
            return false;
        text += (i > 0 ? ", \"" : "\"") + axis[i].GetName() + "\"";
    }
    text += ") ";
    return true;
}

bool EssbaseScriptGenerator::MemberList(const EssbaseDimensionList& axis, CString& text, CString& message) const
{
    for (int d = 0; d < axis.GetSize(); ++d) {
        const EssbaseDimension& dimension = axis[d];
        // A dimension without selections still needs a member on its axis, so its own name stands
        // in, and no sort command is written for it.
        if (dimension.GetSelectionCount() == 0) {
            if (!Quoted(dimension.GetName(), text, message))
                return false;
            continue;
        }
        // The sort command is written anew for each dimension with selections, ahead of its
        // members, because each dimension has its own header sort.
        text += SortCommand(m_report.options.descriptionFormat, dimension.GetHeaderSort());
        for (int s = 0; s < dimension.GetSelectionCount(); ++s)
            if (!SelectionText(dimension, dimension.GetSelection(s), text, message))
                return false;
    }
    return true;
}

bool EssbaseScriptGenerator::SelectionText(const EssbaseDimension& dimension,
                                           const EssbaseMemberSelection& selection, CString& text, CString& message)
{
    const int mode = selection.GetSelectionMode();
    // The range test relies on the relation modes being consecutive, from kEssSelMember to
    // kEssSelDescendants.
    if (mode >= kEssSelMember && mode <= kEssSelDescendants)
        return RelationText(selection.GetMemberName(), mode, dimension.GetParentOption(), text, message);
    if (mode == kEssSelTimeSeries)
        return TimeSeriesText(selection, text, message);
    if (mode == kEssSelSubVar) {
        // The variable goes into the script without quotes, so its name must pass the check for
        // bare names instead of the one for quoted names.
        if (!EssNameRules::CheckBare(selection.GetMemberName(), message))
            return false;
        text += selection.GetDisplayText(kEssShowName) + " ";
        return true;
    }
    // Modes not handled here, and a prompt selection without its variable, add nothing and still
    // count as success.
    if (mode != kEssSelMbrPrompt || selection.GetPromptVariable() == nullptr)
        return true;
    // Each answer is expanded like a member selected directly, with the prompt's relation and the
    // dimension's parent option. The first refused answer fails the build.
    for (const CString& answer : Answers(*selection.GetPromptVariable()))
        if (!RelationText(answer, selection.GetRelationMode(), dimension.GetParentOption(), text, message))
            return false;
    return true;
}

bool EssbaseScriptGenerator::TimeSeriesText(const EssbaseMemberSelection& selection, CString& text,
                                            CString& message)
{
    // The cast is unchecked. It holds only because SelectionText calls this method for mode
    // kEssSelTimeSeries alone, so selections with that mode must be of this class.
    const auto& series = static_cast<const EssbaseSelectedTimeSeries&>(selection);
    CString quotedSeries;
    if (!Quoted(series.GetMemberName(), quotedSeries, message))
        return false;
    // Quoted leaves a space at the end, which must go so that the bracket follows the name
    // directly.
    quotedSeries.TrimRight();
    if (series.GetSource() == EssbaseSelectedTimeSeries::kLatestSubVar) {
        if (!EssNameRules::CheckBare(series.SubVar().GetName(), message))
            return false;
        text += quotedSeries + "(" + series.SubVar().GetDisplayText() + ") ";
        return true;
    }
    std::vector<CString> latest;
    if (series.GetSource() == EssbaseSelectedTimeSeries::kLatestList)
        for (int i = 0; i < series.LatestMembers().GetSize(); ++i)
            latest.push_back(series.LatestMembers()[i].GetName());
    else if (series.GetPromptVariable() != nullptr)
        latest = Answers(*series.GetPromptVariable());
    // Every latest member gets its own call of the series: with Feb and Mar, the series Y-T-D
    // gives "Y-T-D"("Feb") "Y-T-D"("Mar"). An empty list adds nothing.
    for (const CString& member : latest) {
        if (!EssNameRules::CheckQuoted(member, message))
            return false;
        text += quotedSeries + "(\"" + member + "\") ";
    }
    return true;
}

bool EssbaseScriptGenerator::BuildPass1Script(CString& script, CString& message) const
{
    // The script is emptied first and set only at the end, so a failed build never hands out part
    // of a script.
    script.Empty();
    if (m_report.application.IsEmpty() || m_report.database.IsEmpty()) {
        message = EssRptTexts::Load(kEssRptNoDatabase);
        return false;
    }
    if (m_report.rowDimensions.IsEmpty() || m_report.colDimensions.IsEmpty()) {
        message = EssRptTexts::Load(kEssRptNoRowsOrColumns);
        return false;
    }
    CString text = Header(false, true) + "<COL ";
    if (!DimensionList(m_report.colDimensions, text, message) || !MemberList(m_report.colDimensions, text, message))
        return false;
    // The layout query names the row dimensions but selects no row members; these come with the
    // data query.
    text += "<ROW ";
    if (!DimensionList(m_report.rowDimensions, text, message))
        return false;
    script = text + "!";
    return true;
}

// Without data the result has only columns and row dimensions, like the first script but with the
// report's own description format. The checks for a missing database or an empty axis are made in
// BuildPass1Script, not here.
bool EssbaseScriptGenerator::BuildFinalScript(const EssScriptColumns& columns, bool withData, CString& script,
                                              CString& message) const
{
    script.Empty();
    CString text = Header(withData, false);
    if (withData && !m_report.filterDimensions.IsEmpty()) {
        text += "<PAGE ";
        if (!DimensionList(m_report.filterDimensions, text, message) ||
            !MemberList(m_report.filterDimensions, text, message))
            return false;
    }
    text += "<COL ";
    if (!DimensionList(m_report.colDimensions, text, message) || !MemberList(m_report.colDimensions, text, message))
        return false;
    text += "<ROW ";
    if (!DimensionList(m_report.rowDimensions, text, message))
        return false;
    // The chain stops at the first part that fails, so message belongs to that part. The order of
    // the calls is also the order of the commands in the script.
    if (withData && (!MemberList(m_report.rowDimensions, text, message) || !RestrictionText(text, message) ||
                     !TopBottomText(columns, text, message) || !OrderByText(columns, text, message)))
        return false;
    // The exclamation mark ends the report and makes the server run it, so it must come last.
    script = text + "!";
    return true;
}
