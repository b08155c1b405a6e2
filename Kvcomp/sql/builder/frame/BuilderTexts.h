// Host strings of the query builder's windows.
#pragma once

#include <mfc/CString.h>

namespace builder_texts {

// The text the catalog lists show in place of a null name.
const unsigned kNullText = 23003;
// Headings of the catalog columns' lists.
const unsigned kNameHeading = 16847, kDescriptionHeading = 16818;
const unsigned kTypeHeading = 16845, kSizeHeading = 16859, kScaleHeading = 16828;
// The title of the expression dialog that edits a join condition.
const unsigned kJoinExpressionTitle = 18021;
// The names of fields whose label stands beside another control.
const unsigned kHeading2Name = 18640, kHeading3Name = 18641, kRowCountName = 18642;

// The host string of the id (empty when the program has none).
CString Text(unsigned id);
// The string with %1 replaced by the argument.
CString Text(unsigned id, const CString& argument);

} // namespace builder_texts
