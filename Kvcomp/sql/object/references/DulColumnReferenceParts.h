// The parts of parsed column names as SQL reads them (unquoted, a keyword
// column quoted), kept per thread for the texts met last, as the same names
// are resolved again and again while a statement is validated and written.
#pragma once

#include <mfc/CString.h>

class DulDataSource;

namespace DulColumnNameParts {

// `raw` as the part of a column name it stands for: UnquoteName under the
// host and Oracle rules, then for the column itself (`column`) QuoteKeyWord
// against `source`. False when it reads as empty (the part stays absent).
bool Read(const CString& raw, bool column, int host, int oracle, DulDataSource* source, CString& part);

} // namespace DulColumnNameParts
