/*
 * Builds report parts in code so that tests need no XML. Dimension, Prompt and the two restriction
 * makers return finished objects that the caller places in a report, while OnSample and
 * LoggedInOnSample change a report passed in. None of them keeps state between calls.
 */
#include "EssReportMaker.h"

namespace EssReportMaker {

EssbaseDimension Dimension(const char* name, std::initializer_list<Pick> picks, int headerSort, int parentOption)
{
    EssbaseDimension dimension(EssbaseMember(name, "", 0));
    dimension.SetHeaderSort(headerSort);
    dimension.SetParentOption(parentOption);
    // Selections are added in the order of the list, and the dimension takes ownership of each.
    for (const Pick& pick : picks)
        dimension.AddSelection(std::make_unique<EssbaseSelectedMember>(pick.mode, EssbaseMember(pick.member, "", 0)));
    return dimension;
}

std::unique_ptr<EssbaseSelectedMbrPrompt> Prompt(const char* name, const char* member,
                                                 std::initializer_list<const char*> answers)
{
    auto prompt = std::make_unique<EssbaseSelectedMbrPrompt>(EssbaseMember(member, "", 0), name,
                                                             EssDefaultPromptText(name), true);
    // Without answers in the list the variable gets no value here.
    for (const char* answer : answers)
        prompt->GetPromptVariable()->AppendValue(answer);
    return prompt;
}

EssbaseRestriction Restriction(int left, int comparison, double value, int logicalOperator)
{
    EssbaseRestriction restriction;
    restriction.leftColumn = left;
    restriction.comparison = comparison;
    restriction.rightValue = value;
    restriction.logicalOperator = logicalOperator;
    return restriction;
}

EssbaseRestriction Prompted(int left, const std::vector<const char*>& answers)
{
    // The number 0 is only a filler, as the right side is switched to the variable on the next
    // line.
    EssbaseRestriction restriction = Restriction(left, 0, 0);
    restriction.rightKind = EssbaseRestriction::kVariable;
    auto variable = std::make_unique<DulPromptVariable>("Limit", SqlVarChar, OneValue, "Limit?", 81, 0, 0, 0, 1,
                                                        DulPromptVariable::NoAnswerList,
                                                        DulPromptVariable::NoDefaultAnswer, 1, 0, 0);
    // Answers go in before SetVariable, because the move leaves the local pointer null.
    for (const char* answer : answers)
        variable->AppendValue(answer);
    restriction.SetVariable(std::move(variable));
    return restriction;
}

void OnSample(EssbaseReport& report)
{
    report.server = "localhost";
    report.application = "Sample";
    report.database = "Basic";
    report.options.suppressMissing = 0;
    report.options.suppressDuplicateShared = 0;
    report.options.descriptionFormat = kEssShowName;
}

bool LoggedInOnSample(EssbaseReport& report)
{
    OnSample(report);
    // The && matters: the database is made active only after a login that worked.
    return report.Login("localhost", "admin", "Secret1") && report.SetActive("Sample", "Basic", "");
}

} // namespace EssReportMaker
