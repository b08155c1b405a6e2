// A report's outline questions (members, relatives, descriptions,
// dimensions) and the checks that bring its dimensions and member
// selections in line with the outline. A name that cannot be quoted is
// refused before any call.
#include "EssbaseReport.h"

#include "EssMessages.h"
#include "EssNameRules.h"
#include "EssRptTexts.h"
#include "EssbaseScriptGenerator.h"


namespace {

// Kinds not listed here give an empty text, so the query built by QueryRelatives then holds just
// the sort command and the quoted member.
const char* RelationKeyword(int relation)
{
    switch (relation) {
    case kEssSelChildren:
        return "<-CHILDRENOF ";
    case kEssSelSiblings:
        return "<ALLSIBLINGSOF ";
    case kEssSelSameLevel:
        return "<ONSAMELEVELAS ";
    case kEssSelSameGeneration:
        return "<OFSAMEGENERATION ";
    case kEssSelAncestors:
        return "<-ANCESTORSOF ";
    case kEssSelDescendants:
        return "<-DESCENDANTSOF ";
    default:
        return "";
    }
}

} // namespace

// Runs the query and repeats it at most once, when RenewedAfter accepts the error class of the
// first attempt. The error class is taken from the session after each attempt, so the caller sees
// the one of the last attempt. The message is set on failure alone.
bool EssbaseReport::QueryMembers(const char* query, EssbaseMemberList& members, int& errorClass, CString& message)
{
    bool done = m_session->QueryMembers(query, members);
    errorClass = m_session->TakeErrorClass();
    if (!done && RenewedAfter(errorClass)) {
        done = m_session->QueryMembers(query, members);
        errorClass = m_session->TakeErrorClass();
    }
    if (!done)
        message = m_session->TakePendingMessage();
    return done;
}

bool EssbaseReport::QueryRelatives(const EssbaseDimension& dimension, const CString& member, int relation,
                                   EssbaseMemberList& members, CString& message)
{
    // The check comes before the query is built because the name is placed between double quotes
    // in it.
    if (!EssNameRules::CheckQuoted(member, message))
        return false;
    CString query;
    query.Format("%s %s \"%s\" ",
                 static_cast<const char*>(
                     EssbaseScriptGenerator::SortCommand(options.descriptionFormat, dimension.GetHeaderSort())),
                 RelationKeyword(relation), static_cast<const char*>(member));
    int errorClass = 0;
    return QueryMembers(query, members, errorClass, message);
}

bool EssbaseReport::QueryChildren(const CString& member, EssbaseMemberList& members, CString& message)
{
    if (!EssNameRules::CheckQuoted(member, message))
        return false;
    int errorClass = 0;
    return QueryMembers("<-CHILDRENOF \"" + member + "\" ", members, errorClass, message);
}

// Asks for the descendants of the member named like the dimension, then drops the entries with a
// number above 0.
bool EssbaseReport::QueryLeafDescendants(const EssbaseDimension& dimension, EssbaseMemberList& members,
                                         CString& message)
{
    if (!QueryRelatives(dimension, dimension.GetName(), kEssSelDescendants, members, message))
        return false;
    // Runs from the end so that a removal does not shift entries still to be looked at.
    for (int i = members.GetSize() - 1; i >= 0; --i)
        if (members[i].GetNumber() > 0)
            members.RemoveAt(i);
    return true;
}

bool EssbaseReport::QueryDescription(const CString& member, CString& description)
{
    CString message;
    if (!EssNameRules::CheckQuoted(member, message)) {
        AddMessage(message);
        return false;
    }
    EssbaseMemberList members;
    int errorClass = 0;
    if (!QueryMembers("\"" + member + "\"", members, errorClass, message)) {
        // An unknown member gives false without adding a message; other failures are added to the
        // report's messages.
        if (errorClass != kEssClassNoMember)
            AddMessage(message);
        return false;
    }
    if (members.IsEmpty()) {
        AddMessage("EssbaseReport::QueryDescription failed. No message available.");
        return false;
    }
    // When the query returns several members, the last one supplies the description.
    description = members[members.GetSize() - 1].GetAlias();
    return true;
}

bool EssbaseReport::QueryDimensions(EssbaseMemberList& dimensions)
{
    CString message;
    int errorClass = 0;
    // The dimensions are what the session returns for an empty query text.
    if (QueryMembers("", dimensions, errorClass, message))
        return true;
    AddMessage(message);
    return false;
}
