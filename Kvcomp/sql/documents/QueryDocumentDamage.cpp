// The refusal of a damaged query document.
#include "QueryDocumentDamage.h"

#include "DulMessageBox.h"
#include "IDOMElement.h"

#include <mfc/CArchiveException.h>
#include <mfc/KvHooks.h>

namespace query_document {

void RefuseDamaged(IDOMElement* element, const CString& cause)
{
    CString where = "\"" + element->GetTagName() + "\"";
    const CString id = element->GetAttribute("id");
    if (!id.IsEmpty())
        where += " " + id;
    CString text;
    KvLoadStringResource(kDamagedDocument, text);
    text.Replace("%1", where + ": " + cause);
    DulMessageBox(text, MB_OK);
    AfxThrowArchiveException(CArchiveException::badIndex);
}

} // namespace query_document
