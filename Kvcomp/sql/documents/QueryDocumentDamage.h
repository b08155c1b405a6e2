// The refusal of a query document whose content the reader cannot use: the
// message names the element and why, and the document is refused as not
// being a query document.
#pragma once

#include <mfc/CString.h>

class IDOMElement;

namespace query_document {

const unsigned kDamagedDocument = 18099;

// Shows "The query document is damaged: ..." and throws an archive
// exception (bad index).
[[noreturn]] void RefuseDamaged(IDOMElement* element, const CString& cause);

// Refuses, naming the later element, a document in which two elements below
// `root` (itself included) carry one id: a reference to it would be read as
// either object.
void RefuseRepeatedIds(IDOMElement* root);

} // namespace query_document
