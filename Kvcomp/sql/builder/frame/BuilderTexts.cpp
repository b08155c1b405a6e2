// Host strings of the query builder's windows.
#include "BuilderTexts.h"

#include <KvlMessageText.h>

namespace builder_texts {

CString Text(unsigned id)
{
    return KvlLoadResourceString(id);
}

CString Text(unsigned id, const CString& argument)
{
    CString text = Text(id);
    text.Replace("%1", argument);
    return text;
}

} // namespace builder_texts
