// Time-series and member-prompt selections: deep copies of their
// variables, comparison by source and display texts.
#include "EssbasePromptSelections.h"

namespace {

// A null variable copies to null, so a selection without a variable keeps having none.
std::unique_ptr<DulPromptListVariable> CopyOf(const DulPromptListVariable* variable)
{
    return variable ? std::make_unique<DulPromptListVariable>(*variable) : nullptr;
}

// Two absent variables count as equal and one absent variable as different. IsEqual is reached
// only when both exist, so neither pointer is dereferenced while null.
bool SameVariable(const DulPromptListVariable* a, const DulPromptListVariable* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->IsEqual(*b) != 0;
}

} // namespace

// Written out because a unique_ptr member cannot be copied. The copy owns its own variable, so an
// answer set on one selection does not reach the other. A field added to the class must be added
// to this list too, or copies silently get its default.
EssbaseSelectedTimeSeries::EssbaseSelectedTimeSeries(const EssbaseSelectedTimeSeries& other)
    : EssbaseMemberSelection(other), m_series(other.m_series), m_nSource(other.m_nSource), m_latest(other.m_latest),
      m_variable(CopyOf(other.m_variable.get())), m_subVar(other.m_subVar)
{
}

std::unique_ptr<EssbaseMemberSelection> EssbaseSelectedTimeSeries::Clone() const
{
    return std::make_unique<EssbaseSelectedTimeSeries>(*this);
}

DulPromptListVariable* EssbaseSelectedTimeSeries::GetPromptVariable() const
{
    // The variable is hidden while another source is chosen, even though it is still held;
    // StoredVariable returns it regardless.
    return m_nSource == kLatestPrompt ? m_variable.get() : nullptr;
}

bool EssbaseSelectedTimeSeries::Equals(const EssbaseMemberSelection& other) const
{
    // The cast gives null for any other kind of selection, which then compares as different.
    const auto* series = dynamic_cast<const EssbaseSelectedTimeSeries*>(&other);
    if (series == nullptr || series->m_series.GetName().CompareNoCase(m_series.GetName()) != 0 ||
        series->m_nSource != m_nSource)
        return false;
    // Only the part that the chosen source uses is compared. Two selections that both list their
    // latest members are equal even if the variables they keep in store differ.
    if (m_nSource == kLatestPrompt)
        return SameVariable(m_variable.get(), series->m_variable.get());
    if (m_nSource == kLatestSubVar)
        return m_subVar.GetName().CompareNoCase(series->m_subVar.GetName()) == 0;
    return m_latest.IsEqual(series->m_latest);
}

CString EssbaseSelectedTimeSeries::GetDisplayText(int descriptionFormat) const
{
    // A list whose members display as Jan and Feb turns the series Q-T-D into Q-T-D("Jan" "Feb").
    // A prompt source without a variable, or an empty list, gives Q-T-D().
    CString latest;
    if (m_nSource == kLatestSubVar)
        latest = m_subVar.GetDisplayText() + " ";
    else if (m_nSource == kLatestPrompt && m_variable)
        latest = EssPrefixedName(*m_variable);
    else if (m_nSource == kLatestList)
        for (int i = 0; i < m_latest.GetSize(); ++i)
            latest += (i > 0 ? " \"" : "\"") + m_latest[i].GetDisplayText(descriptionFormat) + "\"";
    return m_series.GetName() + "(" + latest + ")";
}

// Starts with a placeholder name and no member; the default answer type stays as
// EssMakeSelectionVariable leaves it, unlike in the constructor below.
EssbaseSelectedMbrPrompt::EssbaseSelectedMbrPrompt()
    : m_variable(EssMakeSelectionVariable("VariableName", EssDefaultPromptText("VariableName"), false))
{
}

EssbaseSelectedMbrPrompt::EssbaseSelectedMbrPrompt(const EssbaseMember& member, const CString& name,
                                                   const CString& promptText, bool listOfValues)
    : m_member(member), m_variable(EssMakeSelectionVariable(name, promptText, listOfValues))
{
    m_variable->SetDefaultPromptAnswerType(DulPromptVariable::CurrentValueDefault);
}

// Deep copy for the same reason as in the time series: each selection owns its variable alone.
EssbaseSelectedMbrPrompt::EssbaseSelectedMbrPrompt(const EssbaseSelectedMbrPrompt& other)
    : EssbaseMemberSelection(other), m_member(other.m_member), m_nListMode(other.m_nListMode),
      m_nRelationMode(other.m_nRelationMode), m_variable(CopyOf(other.m_variable.get()))
{
}

std::unique_ptr<EssbaseMemberSelection> EssbaseSelectedMbrPrompt::Clone() const
{
    return std::make_unique<EssbaseSelectedMbrPrompt>(*this);
}

bool EssbaseSelectedMbrPrompt::Equals(const EssbaseMemberSelection& other) const
{
    const auto* prompt = dynamic_cast<const EssbaseSelectedMbrPrompt*>(&other);
    // The member's alias takes no part, so refreshing aliases from the outline does not make two
    // prompts differ.
    return prompt != nullptr && prompt->m_member.GetName().CompareNoCase(m_member.GetName()) == 0 &&
           prompt->m_nListMode == m_nListMode && prompt->m_nRelationMode == m_nRelationMode &&
           SameVariable(m_variable.get(), prompt->m_variable.get());
}

CString EssbaseSelectedMbrPrompt::GetDisplayText(int) const
{
    return m_variable ? EssPrefixedName(*m_variable) : CString();
}
