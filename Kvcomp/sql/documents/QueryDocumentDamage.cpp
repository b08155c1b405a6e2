// The refusal of a damaged query document.
#include "QueryDocumentDamage.h"

#include "DulMessageBox.h"
#include "IDOMElement.h"

#include <mfc/CArchiveException.h>
#include <mfc/KvHooks.h>

#include <string>
#include <unordered_map>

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

// A walk by parent and sibling links, so no depth of nesting uses the stack.
void RefuseRepeatedIds(IDOMElement* root)
{
    std::unordered_map<std::string, IDOMElement*> seen;
    IDOMNode* node = root;
    while (node != nullptr) {
        if (node->GetNodeType() == IDOMNode::ELEMENT_NODE) {
            auto* element = static_cast<IDOMElement*>(node);
            const CString id = element->GetAttribute(IDOMNode::kID);
            if (!id.IsEmpty()) {
                const auto [earlier, added] = seen.emplace(std::string(id, id.GetLength()), element);
                if (!added)
                    RefuseDamaged(element, "its id is also that of an earlier \"" +
                                               earlier->second->GetTagName() + "\"");
            }
        }
        if (node->GetFirstChild() != nullptr) {
            node = node->GetFirstChild();
            continue;
        }
        while (node != root && node->GetNextSibling() == nullptr)
            node = node->GetParentNode();
        node = node == root ? nullptr : node->GetNextSibling();
    }
}

} // namespace query_document
