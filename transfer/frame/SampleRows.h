#pragma once
// The rows of a definition's sample, without a window: which source texts
// may run, how many rows show and how far counting goes, and the fetch loop
// over a statement that hands each shown row's values to the caller.
#include <mfc/CString.h>

#include <functional>
#include <vector>

class DulStatement;

// The most rows a sample shows, and the longest value it shows (characters).
inline constexpr long kSampleRows = 50;
inline constexpr int kSampleValueLength = 1024;

struct SampleLimits {
  long show = kSampleRows;  // rows shown
  bool count = false;       // fetch on past them, counting
  long countUpTo = -1;      // the count stops here; -1 at the result's end
};

// Rows shown: the row limit when it is 0 to 50, else 50 (also without one,
// negative). Counting stops at the row limit when there is one.
SampleLimits SampleLimitsFor(long rowLimit, bool countAll);

// Whether the text is one SELECT and nothing else: only such a text runs on
// the source, since a read-only hint binds no driver.
bool IsOneSelect(const CString& text);

// Fetches as the limits say. Each shown row's values (NULL as "NULL", others
// without trailing blanks, cut at kSampleValueLength characters) go to show
// with its 1-based number; progress gets the count every 100 rows while
// counting. Answers the rows fetched.
long FetchSample(DulStatement& statement, int columns, const SampleLimits& limits,
                 const std::function<void(long row, const std::vector<CString>& values)>& show,
                 const std::function<void(long count)>& progress);
