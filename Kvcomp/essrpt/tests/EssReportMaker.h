// Reports for the tests, made in code: dimensions with their selections on
// the axes of Sample.Basic, prompts with answers, restrictions.
#pragma once

#include "EssbasePromptSelections.h"
#include "EssbaseReport.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace EssReportMaker {

// A dimension with plain member selections ("Name" or "Name" with mode).
struct Pick {
    const char* member;
    int mode = kEssSelMember;
};
EssbaseDimension Dimension(const char* name, std::initializer_list<Pick> picks = {}, int headerSort = 0,
                           int parentOption = 0);
// A member prompt named NAME listing the children of MEMBER, with answers.
std::unique_ptr<EssbaseSelectedMbrPrompt> Prompt(const char* name, const char* member,
                                                 std::initializer_list<const char*> answers = {});
// A restriction of data column LEFT (from 0) by a number.
EssbaseRestriction Restriction(int left, int comparison, double value, int logicalOperator = 0);
// "Greater than" the answers to the prompt "Limit".
EssbaseRestriction Prompted(int left, const std::vector<const char*>& answers);
// A report on localhost's Sample.Basic, member names shown, nothing suppressed.
void OnSample(EssbaseReport& report);
// OnSample, logged in as the administrator with Sample.Basic active.
bool LoggedInOnSample(EssbaseReport& report);

} // namespace EssReportMaker
