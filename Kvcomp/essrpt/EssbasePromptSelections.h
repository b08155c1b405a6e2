// The selections whose members come at run time: a dynamic time series
// (latest members listed, prompted or from a substitution variable) and a
// member prompt, the answers each taking the selection's relation.
#pragma once

#include "EssbaseMemberSelection.h"

#include <DulPromptListVariable.h>

// A time series such as Q-T-D up to its latest members.
class EssbaseSelectedTimeSeries : public EssbaseMemberSelection {
public:
    // SetSource takes any int unchecked. A value outside these three yields no prompt variable,
    // shows empty brackets and is compared by the member list.
    enum Source : int { kLatestList = 0, kLatestPrompt = 1, kLatestSubVar = 2 };

    // The source starts as kLatestPrompt but no variable exists yet, so GetPromptVariable returns
    // null until SetVariable is called.
    explicit EssbaseSelectedTimeSeries(const EssbaseMember& series) : m_series(series) {}
    // Declaring this copy constructor also means that no move constructor is generated: moving a
    // selection makes a deep copy. Assignment is unavailable because of the unique_ptr member.
    EssbaseSelectedTimeSeries(const EssbaseSelectedTimeSeries& other);
    std::unique_ptr<EssbaseMemberSelection> Clone() const override;
    bool Equals(const EssbaseMemberSelection& other) const override;
    CString GetDisplayText(int descriptionFormat) const override;
    int GetSelectionMode() const override { return kEssSelTimeSeries; }
    CString GetMemberName() const override { return m_series.GetName(); }
    void SetMemberName(const CString& name) override { m_series.SetName(name); }
    CString GetAlias() const override { return m_series.GetAlias(); }
    void SetAlias(const CString& alias) override { m_series.SetAlias(alias); }
    // IsPrompt is not overridden here and stays false even for a prompted series, so callers must
    // test this pointer to learn whether a variable is asked for.
    DulPromptListVariable* GetPromptVariable() const override;

    const EssbaseMember& GetSeries() const { return m_series; }
    void SetSeries(const EssbaseMember& series) { m_series = series; }
    int GetSource() const { return m_nSource; }
    // Changes the choice only. The latest members, the variable and the substitution variable all
    // stay, so switching back brings the earlier input back.
    void SetSource(int source) { m_nSource = source; }
    // Hands out the list itself, which lets CheckTimeSeries write refreshed aliases straight into
    // the selection.
    EssbaseMemberList& LatestMembers() { return m_latest; }
    const EssbaseMemberList& LatestMembers() const { return m_latest; }
    // Takes ownership and destroys the former variable, so pointers got earlier from
    // GetPromptVariable or StoredVariable become invalid. The source is left alone.
    void SetVariable(std::unique_ptr<DulPromptListVariable> variable) { m_variable = std::move(variable); }
    // The prompt variable whatever the source (kept while another source is chosen).
    DulPromptListVariable* StoredVariable() const { return m_variable.get(); }
    EssbaseSubstitutionVariable& SubVar() { return m_subVar; }
    const EssbaseSubstitutionVariable& SubVar() const { return m_subVar; }

private:
    EssbaseMember m_series;
    int m_nSource = kLatestPrompt;
    EssbaseMemberList m_latest;
    // May be null; owned by this selection alone.
    std::unique_ptr<DulPromptListVariable> m_variable;
    EssbaseSubstitutionVariable m_subVar;
};

// Members the user picks when the report runs, listed from a member's relatives.
class EssbaseSelectedMbrPrompt : public EssbaseMemberSelection {
public:
    EssbaseSelectedMbrPrompt();
    EssbaseSelectedMbrPrompt(const EssbaseMember& member, const CString& name, const CString& promptText,
                             bool listOfValues);
    EssbaseSelectedMbrPrompt(const EssbaseSelectedMbrPrompt& other);
    std::unique_ptr<EssbaseMemberSelection> Clone() const override;
    bool Equals(const EssbaseMemberSelection& other) const override;
    CString GetDisplayText(int descriptionFormat) const override;
    int GetSelectionMode() const override { return kEssSelMbrPrompt; }
    CString GetMemberName() const override { return m_member.GetName(); }
    void SetMemberName(const CString& name) override { m_member.SetName(name); }
    CString GetAlias() const override { return m_member.GetAlias(); }
    void SetAlias(const CString& alias) override { m_member.SetAlias(alias); }
    // Unlike the time series there is no source to check, so the variable is returned whenever
    // there is one.
    DulPromptListVariable* GetPromptVariable() const override { return m_variable.get(); }
    bool IsPrompt() const override { return true; }
    int GetListMode() const override { return m_nListMode; }
    void SetListMode(int mode) override { m_nListMode = mode; }
    int GetRelationMode() const override { return m_nRelationMode; }
    void SetRelationMode(int mode) override { m_nRelationMode = mode; }
    // The former variable is destroyed, and pointers to it held elsewhere, such as in a list built
    // from the selections, must be renewed.
    void SetVariable(std::unique_ptr<DulPromptListVariable> variable) { m_variable = std::move(variable); }

private:
    // The member whose relatives are offered as answers, not an answer itself.
    EssbaseMember m_member;
    // Decides which relatives of the member are offered; the children unless set otherwise.
    int m_nListMode = kEssSelChildren;
    // The relation applied to each answer; with the default, kEssSelMember, an answer stands for
    // itself.
    int m_nRelationMode = kEssSelMember;
    std::unique_ptr<DulPromptListVariable> m_variable;
};
