#include "SqlGrammarSupport.h"

#include "AstArena.h"
#include "DulGrammarCodes.h"
#include "SqlGrammar.hpp"

#include <cstring>
#include <exception>
#include <new>
#include <utility>

// Links grammar values into peer chains; the links are private to the tree.
class DulAstLinks {
public:
    static void Link(DulAbstractSyntaxTree* left, DulAbstractSyntaxTree* right) { left->SetRightPeer(right); }
    static void Adopt(DulAbstractSyntaxTree* parent, DulAbstractSyntaxTree* children)
    {
        parent->AdoptChildren(children);
    }
};

namespace kvsql {

using Node = DulAbstractSyntaxTree;
using namespace DulGrammar;

// A new node made in place from the parse's arena: the same memory the
// node's own operator new would take, without a call per node.
template <class... Args>
Node* NewNode(Args&&... args)
{
    void* memory = AstArena::Allocate(sizeof(Node));
    try {
        return ::new (memory) Node(std::forward<Args>(args)...);
    } catch (...) {
        AstArena::Free(memory);
        throw;
    }
}

AstSeq Single(Node* node)
{
    return AstSeq{node, node};
}

AstSeq Leaf(int code, const char* text, int length, int spaceBefore)
{
    if (const CString* shared = AstArena::SharedSymbol(text, length))
        return Single(NewNode(code, *shared, spaceBefore ? 1 : 0));
    return Single(NewNode(code, text, length, spaceBefore));
}

AstSeq Join(std::initializer_list<AstSeq> parts)
{
    AstSeq joined{};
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

// The builders below let no exception out into the grammar, whose stack
// would then be lost: should one find no memory, it notes the failure and
// hands back its parts joined, so that the parser still owns each value
// exactly once. The parse goes on to its end, and the parser then frees its
// stack and throws the failure.

namespace {

thread_local std::exception_ptr t_buildFailure;

// A construct node over `child` (none when null); null when there is no
// memory for it, the failure noted.
[[gnu::always_inline]] inline Node* NewConstruct(int code, const Node* child = nullptr)
{
    try {
        return NewNode(code, child, 0);
    } catch (...) {
        NoteBuildFailure();
        return nullptr;
    }
}

} // namespace

void NoteBuildFailure()
{
    if (!t_buildFailure)
        t_buildFailure = std::current_exception();
}

std::exception_ptr TakeBuildFailure()
{
    return std::exchange(t_buildFailure, nullptr);
}

AstSeq Make(int code, std::initializer_list<AstSeq> parts)
{
    Node* node = NewConstruct(code);
    if (!node)
        return Join(parts);
    // Most constructs wrap a single value, which needs no joining.
    DulAstLinks::Adopt(node, parts.size() == 1 ? parts.begin()->head : Join(parts).head);
    return Single(node);
}

AstSeq MakeName(int code, std::initializer_list<AstSeq> parts)
{
    AstSeq name = Make(code, parts);
    Node* first = name.head->GetFirstChild();
    // A member's parts all close up; other names keep the blank before their first part.
    const Node* before = nullptr;
    for (Node* child = first; child; before = child, child = child->GetRightPeer()) {
        if (child == first && code != MemberSpec)
            continue;
        const bool afterSlash = before && before->GetType() == SlashLeaf;
        if (!(afterSlash && child->GetType() == SpecialLibrary))
            child->SetSpace(0);
    }
    return name;
}

AstSeq MakeNested(int outerCode, int innerCode, std::initializer_list<AstSeq> parts)
{
    Node* inner = NewConstruct(innerCode);
    // The outer node takes the inner one as its child as it is made.
    Node* outer = inner ? NewConstruct(outerCode, inner) : nullptr;
    if (!outer) {
        delete inner;
        return Join(parts);
    }
    DulAstLinks::Adopt(inner, parts.size() == 1 ? parts.begin()->head : Join(parts).head);
    return Single(outer);
}

AstSeq MakeWithLeaf(int code, std::initializer_list<AstSeq> parts, int leafCode, const char* leafText)
{
    Node* node = NewConstruct(code);
    Node* leaf = nullptr;
    try {
        if (node)
            leaf = new Node(leafCode, leafText, static_cast<int>(std::strlen(leafText)), 1);
    } catch (...) {
        NoteBuildFailure();
    }
    if (!leaf) {
        delete node;
        return Join(parts);
    }
    AstSeq children = Join(parts);
    DulAstLinks::Adopt(node, Join({children, Single(leaf)}).head);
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

bool TakesValueList(int previousToken)
{
    return previousToken == TOK_K_IN || previousToken == TOK_ENTRY_VALUE_LIST;
}

namespace {

// The blanks of the lexer: space, tab, line feed, form feed, carriage return.
bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r' && c != '\v');
}

bool IsDigit(char c)
{
    return static_cast<unsigned char>(c - '0') <= 9;
}

// The scans below need no bound: the lexer hands over a list that ends in
// ")", where every one of them stops.
const char* SkipBlanks(const char* at)
{
    while (IsBlank(*at))
        ++at;
    return at;
}

// Makes the nodes of a number list one after another from the parse's arena,
// with the arena's cursor held here; nothing else takes from the arena
// meanwhile (shared symbols come from the string pool).
class NumberNodes {
public:
    NumberNodes() : m_carve(AstArena::CurrentOrOwn()) {}

    // A number's literal over the `length` digits at `text`: a Literal over a
    // Number over the token's leaf, as NumberLiteral in the grammar makes it.
    Node* Literal(const char* text, int length)
    {
        Node* token;
        if (const CString* shared = AstArena::SharedSymbol(text, length))
            token = Make(TokenInteger, *shared, 1);
        else
            token = Make(TokenInteger, text, length, 1);
        Node* number;
        try {
            number = Make(Number, static_cast<const Node*>(token), 0);
        } catch (...) {
            delete token;
            throw;
        }
        try {
            return Make(DulGrammar::Literal, static_cast<const Node*>(number), 0);
        } catch (...) {
            delete number;
            throw;
        }
    }
    Node* Comma(const CString& comma) { return Make(CommaLeaf, comma, 0); }

private:
    template <class... Args>
    Node* Make(Args&&... args)
    {
        void* memory = m_carve.Take(sizeof(Node));
        try {
            return ::new (memory) Node(std::forward<Args>(args)...);
        } catch (...) {
            AstArena::Free(memory);
            throw;
        }
    }

    AstArena::Carver m_carve;
};

void Append(AstSeq& list, Node* node)
{
    DulAstLinks::Link(list.tail, node);
    list.tail = node;
}

// The numbers and commas of a list after its "(", up to its ")"; returns
// where the ")" is.
const char* AppendNumbers(AstSeq& list, const char* text)
{
    NumberNodes nodes;
    // Every comma's leaf shares one string.
    const CString comma(",");
    const char* at = text + 1;
    for (;;) {
        const char* start = SkipBlanks(at);
        at = start;
        while (IsDigit(*at))
            ++at;
        Append(list, nodes.Literal(start, static_cast<int>(at - start)));
        at = SkipBlanks(at);
        if (*at != ',')
            return at;
        Append(list, nodes.Comma(comma));
        ++at;
    }
}

} // namespace

AstSeq NumberList(const char* text)
{
    AstSeq list = Leaf(OpenParenLeaf, text, 1, 0);
    try {
        const char* close = AppendNumbers(list, text);
        Append(list, Leaf(CloseParenLeaf, close, 1, 1).head);
        return list;
    } catch (...) {
        Drop(list);
        throw;
    }
}

AstSeq TransExpDetails(int code, std::initializer_list<AstSeq> parts)
{
    int count = 0;
    AstSeq only{};
    for (const AstSeq& part : parts) {
        if (part.head) {
            ++count;
            only = part;
        }
    }
    if (count <= 1)
        return only;
    return MakeNested(code, Expression, parts);
}

AstSeq OrvelNumericType(AstSeq parts)
{
    const char* text = nullptr;
    switch (parts.head->GetType()) {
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
        return Make(NumericType, {parts});
    }
    // The DECIMAL leaf keeps the keyword's token code; the keyword goes.
    Node* type = NewConstruct(NumericType);
    Node* decimal = nullptr;
    try {
        if (type)
            decimal = new Node(parts.head->GetType(), CString(text), 1);
    } catch (...) {
        NoteBuildFailure();
    }
    if (!decimal) {
        delete type;
        return parts;
    }
    DulAstLinks::Adopt(type, decimal);
    Drop(parts);
    return Single(type);
}

AstSeq OrvelBinaryType(AstSeq parts)
{
    Node* type = NewConstruct(BinaryType);
    Node* forBitData = nullptr;
    try {
        static const CString kChar("CHAR");
        static const CString kVarChar("VARCHAR");
        if (type)
            forBitData = new Node(TokenIdentifier, CString("FOR BIT DATA"), 1);
        for (Node* part = parts.head; forBitData && part; part = part->GetRightPeer()) {
            if (part->GetType() == KeywordBinary)
                part->SetSymbol(kChar, KeywordChar, 1);
            else if (part->GetType() == KeywordVarBinary)
                part->SetSymbol(kVarChar, KeywordVarChar, 1);
        }
    } catch (...) {
        NoteBuildFailure();
    }
    if (!forBitData) {
        delete type;
        return parts;
    }
    DulAstLinks::Adopt(type, Join({parts, Single(forBitData)}).head);
    return Single(type);
}

AstSeq OrvelCharType(AstSeq parts)
{
    Node* type = NewConstruct(CharType);
    if (!type)
        return parts;
    Node* first = parts.head;
    Node* second = first->GetRightPeer();
    if ((first->GetType() == KeywordChar || first->GetType() == KeywordCharacter) && second &&
        second->GetType() == KeywordVarying) {
        try {
            static const CString kVarChar("VARCHAR");
            first->SetSymbol(kVarChar, KeywordVarChar, 1);
        } catch (...) {
            NoteBuildFailure();
            delete type;
            return parts;
        }
        DulAstLinks::Adopt(type, first);
        type->DeleteNode(1);
    } else {
        DulAstLinks::Adopt(type, first);
    }
    return Single(type);
}

} // namespace kvsql
