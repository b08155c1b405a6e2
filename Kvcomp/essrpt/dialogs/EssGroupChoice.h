// The row groups a report's rows can be ranked or sorted in: "no group",
// then the result's row dimensions by their display texts.
#pragma once

class EssbaseResultSet;
class QComboBox;

namespace EssGroupChoice {
// Fills the box and selects group + 1.
void Fill(QComboBox* box, const EssbaseResultSet* result, int group);
} // namespace EssGroupChoice
