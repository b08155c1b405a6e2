// The name and description the all-columns lists show for a result column.
#pragma once

#include <mfc/CString.h>

class DulResultColumn;

namespace KvlResultColumnTexts {

// The column's text as the dialog lists show it.
CString DialogListText(const DulResultColumn& column);
// The ROLAP property's name (when useRolapNames and it has one), else the
// select item's name, else the column's text.
CString Name(const DulResultColumn& column, int useRolapNames);
// The select item's description, else the column's described text (with
// the user's separators when withSeparators), else the name; without
// surrounding double quotes.
CString Description(const DulResultColumn& column, const CString& name, int withSeparators);

} // namespace KvlResultColumnTexts
