// DulSqlObject: parsing text into the object's tree, collapsing nested
// sub-queries, writing the tree back as text, comparing and validating.
#include "DulSqlObject.h"

#include "DulAbstractSyntaxTree.h"
#include "DulGrammarCodes.h"
#include "DulSqlError.h"
#include "DulSqlParser.h"

#include <DulString.h>

DulSqlError* DulSqlObject::SetText(const CString& text)
{
    return SetText(text, kParseTreeEntry);
}

DulSqlError* DulSqlObject::SetText(const CString& text, int entry)
{
    delete fTree;
    fTree = nullptr;
    const int result = RunParser(text, text.GetLength(), fTree, entry);
    fError.SetError(result, fParser, DulSqlError::kSqlParserSource);
    if (!fError.HasError())
        SummarizeParsed(fTree);
    return &fError;
}

void DulSqlObject::SummarizeParsed(DulAbstractSyntaxTree* tree)
{
    // The parser counts the sub-queries it makes: a tree with none past its
    // root's own is not walked for them.
    if (fParser && fParser->LastSubQueries() > OwnSubQueries(tree))
        SummarizeSubQueries(tree);
}

int DulSqlObject::ParseText(const char* text, int length, DulAbstractSyntaxTree*& tree, int entry, DulSqlError& error)
{
    const int result = RunParser(text, length, tree, entry);
    error.SetError(result, fParser, DulSqlError::kSqlObjectSource);
    return result;
}

int DulSqlObject::RunParser(const char* text, int length, DulAbstractSyntaxTree*& tree, int entry)
{
    tree = nullptr;
    // Without an installed parser nothing can be parsed: an internal error.
    const int kNoParser = 3;
    return fParser ? fParser->ParseSqlText(text ? text : "", length, tree, entry) : kNoParser;
}

int DulSqlObject::OwnSubQueries(const DulAbstractSyntaxTree* tree)
{
    const int root = tree ? tree->GetType() : 0;
    return root == DulGrammar::Select || root == DulGrammar::SubQuery ? 1 : 0;
}

void DulSqlObject::SummarizeSubQueries(DulAbstractSyntaxTree* tree)
{
    if (!tree)
        return;
    const int first = OwnSubQueries(tree);
    // A collapsed sub-query keeps its kind, so the numbering of the others
    // does not move; sub-queries inside a collapsed one are gone, and the
    // walk goes on after it.
    DulAbstractSyntaxTree* node = tree->FindReference(DulGrammar::SubQuery, first);
    for (; node; node = tree->FindNextReference(DulGrammar::SubQuery, node)) {
        CString text;
        node->GetString(text, 0, 0);
        node->DeleteChildTree();
        node->SetSymbol(text, DulGrammar::SubQuery, 1);
    }
}

void DulSqlObject::GetText(CString& text)
{
    text.Empty();
    if (!fTree)
        ResetText();
    if (fTree)
        GetStringFromAst(fTree, text);
}

void DulSqlObject::GetStringFromAst(DulAbstractSyntaxTree* tree, CString& text) const
{
    text.Empty();
    if (tree)
        tree->GetString(text, 0, 0);
}

int DulSqlObject::CompareWildStrings(const DulString& a, const DulString& b) const
{
    if (a.IsNull() || b.IsNull())
        return 1;
    return a.CompareNoCase(b) == 0 ? 1 : 0;
}

int DulSqlObject::operator==(const DulSqlObject& other) const
{
    if (this == &other)
        return 1;
    CString mine;
    CString theirs;
    const_cast<DulSqlObject*>(this)->GetText(mine);
    const_cast<DulSqlObject&>(other).GetText(theirs);
    return mine.CompareNoCase(theirs) == 0 ? 1 : 0;
}

DulSqlError* DulSqlObject::Validate()
{
    if (fError.HasError())
        return &fError;
    fError.ClearError();
    ValidateVariableReferences(fError);
    return &fError;
}
