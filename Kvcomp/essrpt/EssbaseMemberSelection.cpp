// The plain member and substitution-variable selections, and the prompt
// variable every prompting selection starts with.
#include "EssbaseMemberSelection.h"

#include <DulPromptListVariable.h>

// Copies exactly this class; a class derived from it needs its own Clone, or its additions are cut
// off.
std::unique_ptr<EssbaseMemberSelection> EssbaseSelectedMember::Clone() const
{
    return std::make_unique<EssbaseSelectedMember>(*this);
}

// The mode is compared as well, because different kinds of selection can carry the same name.
// Aliases don't count.
bool EssbaseSelectedMember::Equals(const EssbaseMemberSelection& other) const
{
    return other.GetSelectionMode() == m_nMode && other.GetMemberName().CompareNoCase(m_member.GetName()) == 0;
}

CString EssbaseSelectedMember::GetDisplayText(int descriptionFormat) const
{
    return m_member.GetDisplayText(descriptionFormat);
}

std::unique_ptr<EssbaseMemberSelection> EssbaseSelectedSubVar::Clone() const
{
    return std::make_unique<EssbaseSelectedSubVar>(*this);
}

// Goes through the base interface, so no cast to the other's type is needed.
bool EssbaseSelectedSubVar::Equals(const EssbaseMemberSelection& other) const
{
    return other.GetSelectionMode() == kEssSelSubVar &&
           other.GetMemberName().CompareNoCase(m_variable.GetName()) == 0;
}

// The name "Region" gives "Enter value for Region:".
CString EssDefaultPromptText(const CString& name)
{
    return "Enter value for " + name + ":";
}

// The variable is a text one in either case; listOfValues only chooses between a list and a single
// value. The caller owns the result.
std::unique_ptr<DulPromptListVariable> EssMakeSelectionVariable(const CString& name, const CString& promptText,
                                                                bool listOfValues)
{
    return std::make_unique<DulPromptListVariable>(name, SqlVarChar, listOfValues ? ListOfValues : OneValue,
                                                   promptText, 81, 0, 0, 0, 1, 1, 0, 1);
}

CString EssPrefixedName(const DulPromptVariable& variable)
{
    CString name;
    // Name writes its result into the string passed to it.
    variable.Name(name, DulVariable::LocalPrefix);
    return name;
}
