// The settings of reports, report sections, break groups and column
// summaries: each a 32-bit enumeration of its own, so that assignments and
// comparisons name the setting they mean.
#pragma once

enum PageEjectBefore { kNoPageEjectBefore = 0, kPageEjectBefore = 1 };
enum PageEjectAfter { kNoPageEjectAfter = 0, kPageEjectAfter = 1 };
enum DisplaySection { kHideSection = 0, kDisplaySection = 1 };
enum DisplayDetails { kHideDetails = 0, kDisplayDetails = 1 };
// 1: the group breaks on a change of its column; 0: no column break (group 0).
enum BreakType { kNoColumnBreak = 0, kColumnBreak = 1 };
enum SuppressDuplicates { kShowDuplicates = 0, kSuppressDuplicates = 1 };
// Kept for the ORDER BY builder; the report does not use it.
enum SortBreak { kNoSortBreak = 0, kSortBreak = 1 };
// 0: the outermost such group is kept on one page where it fits.
enum KeepTogether { kKeepTogether = 0, kMayBreakGroup = 1 };
// 0: null cells are left out of counts and averages; 1: they count as rows.
enum NullValues { kNullsLeftOut = 0, kNullsCounted = 1 };
