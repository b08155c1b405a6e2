// DulSqlObject: the texts of the variable references in an object's tree,
// its collapsed sub-queries included, and the check that refuses them where
// variables are not allowed.
#include "DulSqlObject.h"

#include "DulAbstractSyntaxTree.h"
#include "DulGrammarCodes.h"
#include "DulPointerArray.h"
#include "DulSqlError.h"

#include <vector>

namespace {

const unsigned kVariablesNotAllowedMessage = 22355;

// Adds the non-empty text of `node` unless it is there; returns 1 when added.
int AddSymbol(const DulAbstractSyntaxTree* node, DulPointerArray& symbols)
{
    const CString& text = node->GetSymbol();
    if (text.IsEmpty() || symbols.Find(&text, 0) >= 0)
        return 0;
    symbols.Add(new CString(text));
    return 1;
}

// Adds each non-empty text of the nodes of `kind` once; returns how many.
int CollectSymbols(DulAbstractSyntaxTree* tree, int kind, DulPointerArray& symbols)
{
    int added = 0;
    for (DulAbstractSyntaxTree* node = tree->FindReference(kind, 0); node;
         node = tree->FindNextReference(kind, node))
        added += AddSymbol(node, symbols);
    return added;
}

void FreeSymbols(DulPointerArray& symbols)
{
    for (int i = 0; i < symbols.GetSize(); ++i)
        delete static_cast<CString*>(symbols[i]);
    symbols.RemoveAll();
}

} // namespace

int DulSqlObject::GetSymbolsOfTokenType(int kind, DulPointerArray& symbols, int ignoreCase) const
{
    if (!fTree)
        return 0;
    symbols.SetSearchFunction(ignoreCase ? DulMatchSymbolNoCase : DulMatchSymbolWithCase);
    // One walk: the texts of collapsed sub-queries come first, in their
    // order, then the tree's own (a sub-query not collapsed is part of it).
    int added = 0;
    std::vector<const DulAbstractSyntaxTree*> own;
    for (DulAbstractSyntaxTree* node = fTree->FindNextOfEither(kind, DulGrammar::SubQuery, nullptr); node;
         node = fTree->FindNextOfEither(kind, DulGrammar::SubQuery, node)) {
        if (node->GetType() == kind || kind == 0)
            own.push_back(node);
        if (node->GetType() != DulGrammar::SubQuery || node->GetFirstChild())
            continue;
        DulAbstractSyntaxTree* parsed = nullptr;
        DulSqlError error;
        const CString& text = node->GetSymbol();
        if (ParseText(text, text.GetLength(), parsed, kSubQueryEntry, error) == 0)
            added += CollectSymbols(parsed, kind, symbols);
        delete parsed;
    }
    for (const DulAbstractSyntaxTree* node : own)
        added += AddSymbol(node, symbols);
    return added;
}

int DulSqlObject::GetLocalVariableReferences(DulPointerArray& names) const
{
    return GetSymbolsOfTokenType(DulGrammar::TokenVariable, names, 1);
}

int DulSqlObject::GetGlobalVariableReferences(DulPointerArray& names) const
{
    return GetSymbolsOfTokenType(DulGrammar::TokenGlobalVariable, names, 1);
}

int DulSqlObject::GetPredefinedVariableReferences(DulPointerArray& names) const
{
    return GetSymbolsOfTokenType(DulGrammar::PredefinedVariableLeaf, names, 1);
}

DulSqlError& DulSqlObject::ValidateVariableReferences(DulSqlError& error) const
{
    if (fVariablesAllowed || !fTree)
        return error;
    if (!fTree->FindReference(DulGrammar::Variable, 0) && !fTree->FindReference(DulGrammar::PredefinedVariableLeaf, 0))
        return error;
    DulPointerArray names;
    GetLocalVariableReferences(names);
    GetGlobalVariableReferences(names);
    GetPredefinedVariableReferences(names);
    CString joined;
    for (int i = 0; i < names.GetSize(); ++i) {
        if (i > 0)
            joined += SqlComma() + SqlBlank();
        joined += *static_cast<CString*>(names[i]);
    }
    FreeSymbols(names);
    error.SetError(joined, kVariablesNotAllowedMessage, DulSqlError::kSqlObjectSource, DulSqlError::kNoCodeAvailable,
                   DulSqlError::VariablesNotAllowed);
    return error;
}
