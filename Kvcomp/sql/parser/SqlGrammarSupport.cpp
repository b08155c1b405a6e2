#include "SqlGrammarSupport.h"

#include "DulGrammarCodes.h"

#include <cstring>

// Links grammar values into peer chains; the links are private to the tree.
class DulAstLinks {
public:
    static void Link(DulAbstractSyntaxTree* left, DulAbstractSyntaxTree* right) { left->SetRightPeer(right); }
};

namespace kvsql {

using Node = DulAbstractSyntaxTree;
using namespace DulGrammar;

AstSeq Single(Node* node)
{
    return AstSeq{node, node};
}

AstSeq Leaf(int code, const char* text, int length, int spaceBefore)
{
    return Single(new Node(code, text, length, spaceBefore));
}

AstSeq Join(std::initializer_list<AstSeq> parts)
{
    AstSeq joined;
    for (const AstSeq& part : parts) {
        if (!part.head)
            continue;
        if (joined.tail)
            DulAstLinks::Link(joined.tail, part.head);
        else
            joined.head = part.head;
        joined.tail = part.tail;
    }
    return joined;
}

AstSeq Make(int code, std::initializer_list<AstSeq> parts)
{
    AstSeq children = Join(parts);
    Node* node = new Node(code, static_cast<Node*>(nullptr), 0);
    node->AdoptChildren(children.head);
    return Single(node);
}

AstSeq Recode(AstSeq value, int code)
{
    if (value.head)
        value.head->SetType(code);
    return value;
}

void Drop(AstSeq value)
{
    delete value.head;
}

AstSeq TransExpDetails(int code, std::initializer_list<AstSeq> parts)
{
    int count = 0;
    AstSeq only;
    for (const AstSeq& part : parts) {
        if (part.head) {
            ++count;
            only = part;
        }
    }
    if (count <= 1)
        return only;
    return Make(code, {Make(Expression, parts)});
}

namespace {

// Turns the keyword leaf `leaf` into `code` with `text` and the space flag.
void Rewrite(Node* leaf, int code, const char* text)
{
    leaf->SetSymbol(text, static_cast<int>(std::strlen(text)), code, 1);
}

} // namespace

AstSeq OrvelNumericType(AstSeq parts)
{
    AstSeq type = Make(NumericType, {parts});
    Node* keyword = type.head->GetChildNode(0);
    const char* text = nullptr;
    switch (keyword ? keyword->GetType() : 0) {
    case KeywordMoney:
        text = "DECIMAL( 19, 4 )";
        break;
    case KeywordSmallMoney:
        text = "DECIMAL( 10, 4 )";
        break;
    case KeywordBit:
        text = "DECIMAL( 1, 0 )";
        break;
    case KeywordTinyInt:
        text = "DECIMAL( 2, 0 )";
        break;
    default:
        return type;
    }
    // The DECIMAL leaf keeps the keyword's token code; the keyword goes.
    Node* rewritten = new Node(keyword->GetType(), CString(text), 1);
    type.head->DeleteNode(0);
    type.head->InsertNode(rewritten, 0);
    return type;
}

AstSeq OrvelBinaryType(AstSeq parts)
{
    AstSeq type = Make(BinaryType, {parts});
    for (Node* child = type.head->GetChildNode(0); child; child = child->GetRightPeer()) {
        if (child->GetType() == KeywordBinary)
            Rewrite(child, KeywordChar, "CHAR");
        else if (child->GetType() == KeywordVarBinary)
            Rewrite(child, KeywordVarChar, "VARCHAR");
    }
    type.head->InsertNode(new Node(TokenIdentifier, CString("FOR BIT DATA"), 1), type.head->GetNumberOfChildNodes());
    return type;
}

AstSeq OrvelCharType(AstSeq parts)
{
    AstSeq type = Make(CharType, {parts});
    Node* first = type.head->GetChildNode(0);
    if ((first->GetType() == KeywordChar || first->GetType() == KeywordCharacter) &&
        type.head->GetChildType(1) == KeywordVarying) {
        Rewrite(first, KeywordVarChar, "VARCHAR");
        type.head->DeleteNode(1);
    }
    return type;
}

void TransTableReference(Node& node)
{
    for (int i = 0; Node* child = node.GetChildNode(i); ++i) {
        if (child->GetType() != DulGrammar::PredefinedVariableLeaf)
            continue;
        node.RemoveNode(i);
        node.InsertNode(new Node(PredefinedVariable, child, 0), i);
    }
}

} // namespace kvsql
