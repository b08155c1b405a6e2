#include "AstTestSupport.h"

#include "DulGrammarCodes.h"

#include <vector>

std::string DumpTree(const DulAbstractSyntaxTree* node)
{
    if (!node)
        return "null";
    std::string out;
    // (node, next child to write) pairs; iterative like the tree itself.
    std::vector<const DulAbstractSyntaxTree*> path;
    auto open = [&out](const DulAbstractSyntaxTree* n) {
        out += std::to_string(n->GetType());
        if (!n->GetSymbol().IsEmpty()) {
            out += ":\"";
            out += static_cast<const char*>(n->GetSymbol());
            out += '"';
        }
    };
    open(node);
    if (!node->GetFirstChild())
        return out;
    out += '[';
    path.push_back(node);
    const DulAbstractSyntaxTree* current = node->GetFirstChild();
    while (current) {
        open(current);
        if (current->GetFirstChild()) {
            out += '[';
            path.push_back(current);
            current = current->GetFirstChild();
            continue;
        }
        while (!current->GetRightPeer()) {
            out += ']';
            current = path.back();
            path.pop_back();
            if (path.empty())
                return out;
        }
        out += ' ';
        current = current->GetRightPeer();
    }
    return out;
}

std::string TreeText(DulAbstractSyntaxTree* node)
{
    CString text;
    node->GetString(text, 0, 0);
    return std::string(text, text.GetLength());
}

bool HasRewrittenType(DulAbstractSyntaxTree* tree)
{
    if (tree->FindReference(DulGrammar::BinaryType, 0))
        return true;
    for (int i = 0; DulAbstractSyntaxTree* type = tree->FindReference(DulGrammar::NumericType, i); ++i) {
        const DulAbstractSyntaxTree* first = type->GetFirstChild();
        if (first && first->GetSymbol().Find('(') >= 0)
            return true;
    }
    return false;
}
