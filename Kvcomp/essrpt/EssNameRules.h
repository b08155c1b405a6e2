// What may go into a report script or member query: names between double
// quotes, substitution variables written bare, and restriction answers
// written as numbers. Each check fails with a message naming what it refused.
#pragma once

#include <mfc/CString.h>

#include <string_view>

namespace EssNameRules {
// The longest member or dimension name the server keeps.
constexpr int kMaximumName = 80;

// No double quote, no control character, at most 80 bytes.
bool CheckQuoted(const CString& name, CString& message);
// Letters, digits and "_" only.
bool CheckBare(const CString& name, CString& message);
// Exactly one finite number, read whole in the C locale; written back as
// the script writes numbers.
bool ReadNumber(const CString& answer, double& value, CString& message);
// A result cell as the C library's atof reads it in the C locale; false when empty.
bool ReadCell(std::string_view text, double& value);
// "%.15g" whatever the locale.
CString FormatNumber(double value);
} // namespace EssNameRules
