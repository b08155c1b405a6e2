// Copying a tag template as a section: every "(*Name)" token is replaced by
// its value, escaped so that no value can open or close a token of its own.
#pragma once

#include <mfc/CString.h>

#include <functional>
#include <vector>

// "(" and ")" each between single quotes, "&" and tabs as blanks.
CString KvlEscapeTagValue(const CString& value);

// Gives true with the token's value, false for a token it does not know.
using KvlTokenResolver = std::function<bool(const CString& token, CString& value)>;

// The template with its tokens replaced. A token is the text after "(" up to
// the next ")"; one without a ")" runs to the end of the template and is
// unknown. Unknown tokens are replaced by nothing and listed in unknown.
CString KvlCopySection(const CString& text, const KvlTokenResolver& resolve, std::vector<CString>& unknown);
