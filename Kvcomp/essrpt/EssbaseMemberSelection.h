// The member selections a report keeps per dimension: a member with a
// relation, a dynamic time series, a member prompt and a substitution
// variable. Each knows its mode, its display text and how it compares.
#pragma once

#include "EssbaseMember.h"
#include "EssbaseSubstitutionVariable.h"

#include <mfc/CString.h>

#include <memory>

class DulPromptListVariable;
class DulPromptVariable;

// The selection modes as the saved form stores them.
enum EssSelectionMode : int {
    kEssSelMember = 0,
    kEssSelChildren = 1,
    kEssSelSiblings = 2,
    kEssSelSameLevel = 3,
    kEssSelSameGeneration = 4,
    kEssSelLevelZero = 5,
    kEssSelAncestors = 6,
    kEssSelDescendants = 7,
    kEssSelTimeSeries = 8,
    kEssSelMbrPrompt = 9,
    kEssSelSubVar = 10,
};

class EssbaseMemberSelection {
public:
    virtual ~EssbaseMemberSelection() = default;
    virtual std::unique_ptr<EssbaseMemberSelection> Clone() const = 0;
    virtual bool Equals(const EssbaseMemberSelection& other) const = 0;
    virtual CString GetDisplayText(int descriptionFormat) const = 0;
    virtual int GetSelectionMode() const = 0;
    virtual CString GetMemberName() const { return {}; }
    virtual void SetMemberName(const CString&) {}
    virtual CString GetAlias() const { return {}; }
    virtual void SetAlias(const CString&) {}
    // The variable the selection asks for, or null.
    virtual DulPromptListVariable* GetPromptVariable() const { return nullptr; }
    virtual bool IsPrompt() const { return false; }
    virtual int GetListMode() const { return 0; }
    virtual void SetListMode(int) {}
    virtual int GetRelationMode() const { return 0; }
    virtual void SetRelationMode(int) {}
};

// A member and its relatives (modes 0 to 7).
class EssbaseSelectedMember : public EssbaseMemberSelection {
public:
    EssbaseSelectedMember(int mode, const EssbaseMember& member) : m_nMode(mode), m_member(member) {}
    std::unique_ptr<EssbaseMemberSelection> Clone() const override;
    bool Equals(const EssbaseMemberSelection& other) const override;
    CString GetDisplayText(int descriptionFormat) const override;
    int GetSelectionMode() const override { return m_nMode; }
    CString GetMemberName() const override { return m_member.GetName(); }
    void SetMemberName(const CString& name) override { m_member.SetName(name); }
    CString GetAlias() const override { return m_member.GetAlias(); }
    void SetAlias(const CString& alias) override { m_member.SetAlias(alias); }

private:
    int m_nMode;
    EssbaseMember m_member;
};

// A substitution variable of the server, written as a reference to it.
class EssbaseSelectedSubVar : public EssbaseMemberSelection {
public:
    explicit EssbaseSelectedSubVar(const EssbaseSubstitutionVariable& variable) : m_variable(variable) {}
    std::unique_ptr<EssbaseMemberSelection> Clone() const override;
    bool Equals(const EssbaseMemberSelection& other) const override;
    CString GetDisplayText(int) const override { return m_variable.GetDisplayText(); }
    int GetSelectionMode() const override { return kEssSelSubVar; }
    CString GetMemberName() const override { return m_variable.GetName(); }
    void SetMemberName(const CString& name) override { m_variable.SetName(name); }
    const EssbaseSubstitutionVariable& GetVariable() const { return m_variable; }
    void SetVariable(const EssbaseSubstitutionVariable& variable) { m_variable = variable; }

private:
    EssbaseSubstitutionVariable m_variable;
};

// A new prompt variable as selections make it: VarChar of 81, answered from
// its list, required; a list of values when asked for.
std::unique_ptr<DulPromptListVariable> EssMakeSelectionVariable(const CString& name, const CString& promptText,
                                                                bool listOfValues);
// "Enter value for NAME:".
CString EssDefaultPromptText(const CString& name);
// The variable's name with the local prefix.
CString EssPrefixedName(const DulPromptVariable& variable);
