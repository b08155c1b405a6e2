#pragma once
// Text values of catalog statements: a quoted literal with its apostrophes
// doubled, or NULL for an empty text.
#include <mfc/CString.h>

// A namespace of their own: the variables' kinds already name a SqlValue.
namespace CatalogSql {

// 'It''s' for It's; NULL for an empty text.
CString SqlValue(const CString& text);
// A literal even for an empty text: '' rather than NULL.
CString Quoted(const CString& text);
// Appends ", " and the value of the text to a list of values.
void AppendSqlValue(CString& list, const CString& text);

}  // namespace CatalogSql
