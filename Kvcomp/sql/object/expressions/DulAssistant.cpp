// DulAssistant: text in and out, the replacement of one part of the tree and
// the errors the assistants share.
#include "DulAssistant.h"

#include "DulGrammarCodes.h"
#include "DulSqlError.h"

#include <DulAbstractSyntaxTree.h>

#include <memory>

// Turns text into a parsed select item and keeps the object's tree and its error in step. New text
// is parsed, summarised, written back and parsed again before it is accepted, in SetText for the
// whole expression and in ReplaceTextA for one part. A refusal is reported through the shared
// SqlError and leaves the earlier tree in place. TakeTree and TakeText feed the same path when an
// assistant is filled from a tree or a string.
IMPLEMENT_DYNAMIC(DulAssistant, DulSqlObject)

namespace {

using Node = DulAbstractSyntaxTree;

const unsigned kNoErrorSource = 22003;

int LeadingSpace(const Node* node)
{
    // The blank may sit on any node down the chain of first children, as they all begin at the
    // same word.
    for (; node != nullptr; node = node->GetFirstChild())
        if (node->HasSpaceBefore())
            return 1;
    return 0;
}

// A part parsed on its own starts without a blank; it takes the blank of the
// part it replaces so that the words around it stay apart.
void SetLeadingSpace(Node* node, int space)
{
    // Clears the blank on the way down so that only the first leaf carries it.
    for (; node->GetFirstChild() != nullptr; node = node->GetFirstChild())
        node->SetSpace(0);
    node->SetSpace(space);
}

// The node must have a parent and be among its children; the walk has no other end.
int IndexInParent(const Node* node)
{
    int index = 0;
    for (const Node* peer = node->GetParent()->GetFirstChild(); peer != node; peer = peer->GetRightPeer())
        ++index;
    return index;
}

} // namespace

DulSqlError* DulAssistant::SetText(const CString& text)
{
    Node* parsed = nullptr;
    if (ParseText(text, text.GetLength(), parsed, kSelectItemEntry, SqlError()) != 0) {
        SqlError().SetErrorSource(DulSqlError::kSqlParserSource);
        return GetSqlError();
    }
    const std::unique_ptr<Node> tree(parsed);
    SummarizeParsed(tree.get());
    // The unique_ptr frees this tree on return, so the object needs a copy of it and not the
    // pointer.
    if (ParsesAgain(tree.get()))
        SetParse(tree.get(), 1);
    return GetSqlError();
}

// The text is written with a blank between words and may grow past what the
// parser takes; an expression is only kept when its own text reads back.
bool DulAssistant::ParsesAgain(DulAbstractSyntaxTree* tree)
{
    CString text;
    GetStringFromAst(tree, text);
    Node* parsed = nullptr;
    const int result = ParseText(text, text.GetLength(), parsed, kSelectItemEntry, SqlError());
    // Only the result matters here; the second tree is never kept.
    delete parsed;
    if (result != 0)
        SqlError().SetErrorSource(DulSqlError::kSqlParserSource);
    return result == 0;
}

bool DulAssistant::ParsesAs(const CString& text, bool (*editable)(const DulAbstractSyntaxTree*))
{
    Node* parsed = nullptr;
    // A local error keeps this a pure test that touches no object; `editable` is called only after
    // a successful parse.
    DulSqlError error;
    const int result = ParseText(text, text.GetLength(), parsed, kSelectItemEntry, error);
    const std::unique_ptr<Node> tree(parsed);
    return result == 0 && editable(tree.get());
}

int DulAssistant::GetSqlText(const KvlSqlFormat&, CString& text, DulSqlError&) const
{
    text.Empty();
    return 1;
}

void DulAssistant::TakeTree(const DulAbstractSyntaxTree* tree, const char* empty)
{
    if (tree == nullptr) {
        if (empty != nullptr)
            TakeText(empty, nullptr);
        return;
    }
    if (tree->GetType() == DulGrammar::SelectItem) {
        SetParse(tree, 1);
        return;
    }
    CString text;
    // The text goes through the parser because a tree of another kind, such as a bare expression,
    // lacks the select item at its root.
    GetStringFromAst(const_cast<Node*>(tree), text);
    TakeText(text, nullptr);
}

void DulAssistant::TakeText(const CString& text, const char* empty)
{
    const CString source = text.IsEmpty() && empty != nullptr ? CString(empty) : text;
    // The qualified call bypasses any override of SetText in a derived class.
    if (DulAssistant::SetText(source)->HasError())
        SqlError().SetSqlText(source);
}

DulSqlError* DulAssistant::ReplaceTextA(DulAbstractSyntaxTree*& node, const CString& text, int entry)
{
    Node* parsed = nullptr;
    if (ParseText(text, text.GetLength(), parsed, entry, SqlError()) != 0) {
        SqlError().SetErrorSource(DulSqlError::kSqlParserSource);
        SqlError().SetSqlText(text);
        return GetSqlError();
    }
    SummarizeParsed(parsed);
    Node* parent = node->GetParent();
    // Position and blank are taken while the old part is still linked to its parent.
    const int index = IndexInParent(node);
    SetLeadingSpace(parsed, LeadingSpace(node));
    Node* old = parent->RemoveNode(index);
    parent->InsertNode(parsed, index);
    // The whole expression is checked, since a part that parses alone may still make the full text
    // unreadable. The old part is kept until this passes, so it can be put back at the same index.
    if (!ParsesAgain(GetParse())) {
        delete parent->RemoveNode(index);
        parent->InsertNode(old, index);
        SqlError().SetSqlText(text);
        return GetSqlError();
    }
    delete old;
    // The caller's pointer must move to the new part because the old one is gone; other pointers
    // into the old part are now invalid.
    node = parsed;
    return GetSqlError();
}

void DulAssistant::SetPartError(const DulSqlError& part)
{
    SqlError() = part;
    // Must follow the copy, which would otherwise bring back the part's own source and codes.
    SqlError().SetErrorSource(kNoErrorSource);
    SqlError().SetErrorCode(DulSqlError::kNoCodeAvailable);
    SqlError().SetDetailCode(DulSqlError::SqlModelError);
}

DulSqlError* DulAssistant::ValidateObject()
{
    // Without a tree the error is the only record of why the text was refused, so it stays.
    if (GetParse() != nullptr)
        SqlError().ClearError();
    return DulSqlObject::Validate();
}
