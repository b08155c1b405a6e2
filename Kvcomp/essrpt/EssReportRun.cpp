// Running a report in two passes: the layout run gives the columns, the
// rules follow the new layout, the data run gives the rows. A run that fails
// keeps the layout of the previous result.
#include "EssbaseReport.h"

#include "EssMessages.h"
#include "EssRptTexts.h"
#include "EssbasePromptSelections.h"
#include "EssbaseResultSet.h"

#include <DulPromptListVariable.h>

namespace {

// Substitution variables the axes name, each once.
void AddSubstitutionNames(const EssbaseDimensionList& axis, CStringArray& names)
{
    for (int d = 0; d < axis.GetSize(); ++d)
        for (int s = 0; s < axis[d].GetSelectionCount(); ++s) {
            const EssbaseMemberSelection& selection = axis[d].GetSelection(s);
            // A time series can take its latest period from a substitution variable, which its
            // selection mode does not show, hence the look at the type.
            const auto* series = dynamic_cast<const EssbaseSelectedTimeSeries*>(&selection);
            CString name;
            if (selection.GetSelectionMode() == kEssSelSubVar)
                name = selection.GetMemberName();
            else if (series != nullptr && series->GetSource() == EssbaseSelectedTimeSeries::kLatestSubVar)
                name = series->SubVar().GetName();
            // An empty name counts as known, so selections without a substitution variable add
            // nothing.
            bool known = name.IsEmpty();
            for (int i = 0; !known && i < names.GetSize(); ++i)
                known = names[i].CompareNoCase(name) == 0;
            if (!known)
                names.Add(name);
        }
}

void AppendRunMessage(CString& message, unsigned id)
{
    message += (message.IsEmpty() ? "" : "\n\n") + EssRptTexts::Load(id);
}

// The prompt variables with their answers, and a variable per substitution
// variable the axes use, holding its value.
void CollectVariables(const EssbaseReport& report, EssbaseResultSet& result)
{
    const ReportVariableList& prompts = report.PromptVariables();
    for (int i = 0; i < prompts.GetSize(); ++i)
        result.AddVariable(*prompts.GetAt(i));
    CStringArray names;
    for (const EssbaseDimensionList* axis : {&report.rowDimensions, &report.colDimensions, &report.filterDimensions})
        AddSubstitutionNames(*axis, names);
    for (int i = 0; i < names.GetSize(); ++i) {
        const int found = report.substitutionVariables.Find(names[i]);
        // Names without a known value are left out. The prompt variables were added before, so one
        // of the same name keeps its place and its answer.
        if (found < 0 || result.Variables().Find(names[i]) >= 0)
            continue;
        const EssbaseSubstitutionVariable& variable = report.substitutionVariables[found];
        DulPromptListVariable listed(variable.GetName(), SqlChar, OneValue, CString(),
                                     static_cast<unsigned long>(variable.GetValue().GetLength()), 0, 0, 0, 1, 1, 1,
                                     0);
        listed.SetValue(variable.GetValue());
        result.AddVariable(listed);
    }
}

} // namespace

// Sends the script at most twice. After a failure the error class decides whether the login is
// renewed, and only then is the script sent again. On failure the message holds the pending text
// of the session.
bool EssbaseReport::SendScript(const CString& script, EssbaseLineTable& lines, CString& message)
{
    if (m_session->RunReport(script, lines))
        return true;
    if (RenewedAfter(m_session->TakeErrorClass()) && m_session->RunReport(script, lines))
        return true;
    // The retry may have left a class behind; taking it keeps it from being read as that of a
    // later call.
    m_session->TakeErrorClass();
    message = m_session->TakePendingMessage();
    return false;
}

// The result is created and handed out even when the run fails, so the caller must look at the
// return value as well.
int EssbaseReport::Run(bool withData, EssbaseResultSet*& result, CString& message)
{
    result = new EssbaseResultSet(m_context);
    message.Empty();
    const int outcome = RunInto(*result, withData, message);
    // Must follow RunInto, which still reads the previous result through m_lastResult for its
    // columns and layout.
    ReplaceLastResult(result);
    return outcome;
}

// A layout run whose script cannot be built still returns 1, with an empty message and the
// previous layout if there is one. With data, the same failure returns 0 and keeps its message.
int EssbaseReport::RunInto(EssbaseResultSet& result, bool withData, CString& message)
{
    CollectVariables(*this, result);
    const EssbaseScriptGenerator generator(*this);
    CString script;
    EssbaseLineTable lines;
    const bool built = generator.BuildPass1Script(script, message);
    if (!built && !withData)
        message.Empty();
    const bool sent = built && SendScript(script, lines, message);
    // Script, login and database are noted before the outcome is known, so a failed run also
    // records what it was made with.
    result.pass1Script = script;
    result.server = server;
    result.userId = userId;
    result.serverVersion = built ? m_session->GetServerVersion() : CString();
    result.application = application;
    result.database = database;
    result.aliasTable = aliasTable;
    if (sent && lines.GetLineCount() == 0)
        message = EssRptTexts::Load(kEssRptNoLines);
    EssColumnMap map;
    // The order matters: BuildColumns is tried only on lines that were received, and it fills the
    // map FollowLayout needs.
    if (!sent || lines.GetLineCount() == 0 ||
        !result.BuildColumns(lines, rowDimensions, colDimensions, m_lastResult, options.descriptionFormat, map,
                             message)) {
        if (m_lastResult != nullptr)
            result.TakeLayout(*m_lastResult);
        return !built && !withData ? 1 : 0;
    }
    if (!FollowLayout(result, map, message))
        return 0;
    return RunFinal(result, withData, message);
}

// Moves the rules that refer to columns to their new places and gathers one message about those
// that no longer fit. On a first run there is no previous layout, so only the calculations are
// taken over.
bool EssbaseReport::FollowLayout(EssbaseResultSet& result, EssColumnMap& map, CString& message)
{
    CString gathered;
    // Renumbering comes before TakeCalculations, which then gets calculations that already use the
    // new column numbers.
    if (m_lastResult != nullptr && !calculations.Renumber(map.dataColumns, result.GetDataColumnCount()))
        AppendRunMessage(gathered, kEssRptCalculationsLost);
    result.TakeCalculations(calculations, m_lastResult, map);
    if (m_lastResult != nullptr) {
        const std::vector<int> table = result.ResultColumnTable(*m_lastResult, map);
        if (!restrictions.Remap(map.dataColumns)) {
            AppendRunMessage(gathered, kEssRptRestrictionsRemoved);
            // Removed restrictions may have had prompt variables, so the list is rebuilt to match.
            RebuildPromptVariables();
        }
        // The remapping is done in any case, but its failure is reported only if a top or bottom
        // ranking is in use.
        if (!topBottom.Remap(table, map.rowHeaders) && (topBottom.top || topBottom.bottom))
            AppendRunMessage(gathered, kEssRptTopBottomLost);
        if (!orderBy.Remap(table, map.rowHeaders))
            AppendRunMessage(gathered, kEssRptSortColumnsRemoved);
    }
    if (gathered.IsEmpty())
        return true;
    message += (message.IsEmpty() ? "" : "\n\n") + gathered;
    // Nobody can be told, so the run stops with the message instead of giving rows under changed
    // rules.
    if (m_window == nullptr)
        return false;
    // A user who was told may go on with what still fits.
    ShowBox(message, MB_OK | MB_ICONINFORMATION);
    message.Empty();
    return true;
}

int EssbaseReport::RunFinal(EssbaseResultSet& result, bool withData, CString& message)
{
    const EssbaseScriptGenerator generator(*this);
    EssbaseLineTable lines;
    bool dataRun = withData;
    CString script;
    if (!generator.BuildFinalScript(result, dataRun, script, message))
        return 0;
    // Stored before sending, so a script the server refuses can still be seen in the result.
    result.finalScript = script;
    if (!SendScript(script, lines, message))
        return 0;
    // With withData true and no lines, dataRun turns false, a second script is built and sent, and
    // TakeRows is told that its lines carry no data. A run that began without data goes straight
    // to the final check.
    if (lines.GetLineCount() == 0 && dataRun) {
        // No lines with data: the layout alone, so the columns are still right.
        dataRun = false;
        if (!generator.BuildFinalScript(result, dataRun, script, message) || !SendScript(script, lines, message))
            return 0;
        // Replaced only after the second script was sent successfully; until then the result keeps
        // the data script.
        result.finalScript = script;
    }
    if (lines.GetLineCount() == 0) {
        message = EssRptTexts::Load(kEssRptNoLines);
        return 0;
    }
    result.TakeRows(lines, dataRun, topBottom, orderBy);
    return 1;
}
