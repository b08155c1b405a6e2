// DulSqlObject: a literal checked against the type of the column it is
// compared with and rewritten in the requested literal format; a comparison
// with NULL becomes an IS [NOT] NULL predicate.
#include "DulSqlObject.h"

#include "DulAbstractSyntaxTree.h"
#include "DulGrammarCodes.h"
#include "DulLiteralNodes.h"
#include "DulSqlError.h"

using namespace DulLiteralNodes;

namespace {

const unsigned kStringNotValid = 22045;
const unsigned kNullNotAllowed = 22293;
const unsigned kNullNotAllowedSource = 22368;
const int kNullKeyword = 257;
const int kIsKeyword = 200;
// The ancestors of a NULL examined for the comparison it stands in.
const int kNullWalkDepth = 3;

// Only a check that can fail after it changed the literal needs a copy to put
// back: a NULL, and a string or any literal for a date or time column. Against
// other columns a literal is quoted for a character column and else left as
// it is, both of which pass; an IN list may hold thousands of them.
bool MayFailAfterChange(const DulAbstractSyntaxTree* leaf, SqlDataType type)
{
    if (leaf->GetType() == kNullKeyword)
        return true;
    if (IsCharacterType(type))
        return false;
    return IsString(leaf) || IsTimeType(type);
}

CString TextOf(DulAbstractSyntaxTree* node)
{
    CString text;
    if (node)
        node->GetString(text, 0, 0);
    return text;
}

DulAbstractSyntaxTree* EnclosingPredicate(DulAbstractSyntaxTree* node)
{
    while (node && node->GetType() != DulGrammar::Predicate)
        node = node->GetParent();
    return node;
}

// The text message 22293 shows: what holds the last expression the walk
// passed, else the node above where the walk stopped (or the topmost one).
CString NullContextText(DulAbstractSyntaxTree* remembered, DulAbstractSyntaxTree* stopped, DulAbstractSyntaxTree* leaf)
{
    DulAbstractSyntaxTree* shown = remembered ? remembered->GetParent() : (stopped ? stopped->GetParent() : nullptr);
    if (!shown) {
        shown = leaf;
        while (shown->GetParent())
            shown = shown->GetParent();
    }
    return TextOf(shown);
}

void SetNullError(const CString& text, DulSqlError& error)
{
    error.SetError(text, kNullNotAllowed, kNullNotAllowedSource, DulSqlError::kNoCodeAvailable,
                   DulSqlError::SqlModelError);
}

} // namespace

// A literal that fails is put back as it was: unquoting and quoting again
// on the way may have changed it.
int DulSqlObject::ValidateLiteral(LiteralFormat format, DulAbstractSyntaxTree* node, SqlDataType type, short scale,
                                  long precision, DulSqlError& error) const
{
    bool escaped = false;
    DulAbstractSyntaxTree* leaf = LiteralLeaf(node, escaped);
    if (!leaf)
        return 1;
    if (!MayFailAfterChange(leaf, type))
        return CheckLiteral(format, leaf, escaped, type, scale, precision, error);
    LiteralSnapshot snapshot(leaf);
    const int valid = CheckLiteral(format, leaf, escaped, type, scale, precision, error);
    if (!valid)
        snapshot.Restore();
    return valid;
}

int DulSqlObject::CheckLiteral(LiteralFormat format, DulAbstractSyntaxTree* leaf, bool escaped, SqlDataType type,
                               short scale, long precision, DulSqlError& error) const
{
    // = NULL is never true, whatever the column's type.
    if (leaf->GetType() == kNullKeyword)
        return RewriteNullComparison(leaf, error);
    if (IsCharacterType(type)) {
        QuoteLiteral(leaf);
        return 1;
    }
    UnquoteLiteral(leaf);
    if (leaf->GetType() == kNullKeyword)
        return RewriteNullComparison(leaf, error);
    if (!IsTimeType(type)) {
        if (leaf->GetType() != DulGrammar::StringLiteral)
            return 1;
        error.SetError(kStringNotValid, DulSqlError::kSqlObjectSource, DulSqlError::kNoCodeAvailable,
                       DulSqlError::SqlModelError);
        error.SetSqlText(leaf->GetSymbol());
        return 0;
    }
    QuoteLiteral(leaf);
    return ValidateTimeLiteral(format, leaf, escaped, type, scale, precision, error);
}

// A timestamp column takes a short text that reads as a date as a date.
int DulSqlObject::ValidateTimeLiteral(LiteralFormat format, DulAbstractSyntaxTree* leaf, bool escaped,
                                      SqlDataType type, short scale, long precision, DulSqlError& error) const
{
    const CString text = LiteralText(leaf);
    if (type == SqlDate)
        return WriteTimeLiteral(format, leaf, escaped, DulEditMask::Date, text, scale, precision, error);
    if (type == SqlTime)
        return WriteTimeLiteral(format, leaf, escaped, DulEditMask::Time, text, scale, precision, error);
    const int kLongestDate = 12;
    if (text.GetLength() <= kLongestDate &&
        WriteTimeLiteral(format, leaf, escaped, DulEditMask::Date, text, scale, precision, error))
        return 1;
    error.ClearError();
    return WriteTimeLiteral(format, leaf, escaped, DulEditMask::TimeStamp, text, scale, precision, error);
}

// Converts the literal's text and gives the leaf the result, in an escape
// clause in the ODBC form; the leaf stays as it was when the text does not
// convert.
int DulSqlObject::WriteTimeLiteral(LiteralFormat format, DulAbstractSyntaxTree*& leaf, bool escaped,
                                   DulEditMask::Type type, const CString& text, short scale, long precision,
                                   DulSqlError& error) const
{
    CString result = text;
    if (!ConvertLiteral(type, text, result, error, format, escaped ? 1 : 0, scale, precision))
        return 0;
    const char* prefix = type == DulEditMask::Date ? "{ d " : type == DulEditMask::Time ? "{ t " : "{ ts ";
    AddTimeEscapes(leaf, result, prefix, format);
    leaf->SetSymbol(result, DulGrammar::StringLiteral, 1);
    return 1;
}

// The comparison operator before the NULL becomes IS or IS NOT and the
// predicate is parsed again; NULL anywhere else is refused.
int DulSqlObject::RewriteNullComparison(DulAbstractSyntaxTree* leaf, DulSqlError& error) const
{
    const CString oldText = leaf->GetSymbol();
    const int oldSpace = leaf->HasSpaceBefore();
    leaf->SetSymbol("NULL", kNullKeyword, 1);
    DulAbstractSyntaxTree* remembered = nullptr;
    DulAbstractSyntaxTree* ancestor = leaf->GetParent();
    for (int examined = 0; ancestor && examined < kNullWalkDepth; ++examined) {
        DulAbstractSyntaxTree* peer = ancestor->GetType() == DulGrammar::Expression ? ancestor->GetLeftPeer() : nullptr;
        if (peer) {
            remembered = ancestor;
            const bool equals = peer->GetType() == DulGrammar::EqualsLeaf;
            if (equals || peer->GetType() == DulGrammar::TokenNotEqual) {
                if (ReparseNullPredicate(peer, equals ? "IS" : "IS NOT", error))
                    return 1;
                break;
            }
        }
        ancestor = ancestor->GetParent();
    }
    if (!error.HasError())
        SetNullError(NullContextText(remembered, ancestor, leaf), error);
    leaf->SetSymbol(oldText, kNullKeyword, oldSpace);
    return 0;
}

// On any failure the operator is put back, so the tree stays as it was.
int DulSqlObject::ReparseNullPredicate(DulAbstractSyntaxTree* comparison, const char* test, DulSqlError& error) const
{
    DulAbstractSyntaxTree* predicate = EnclosingPredicate(comparison);
    if (!predicate) {
        SetNullError(TextOf(comparison->GetParent()), error);
        return 0;
    }
    const CString oldText = comparison->GetSymbol();
    const int oldType = comparison->GetType();
    const int oldSpace = comparison->HasSpaceBefore();
    comparison->SetSymbol(test, kIsKeyword, 1);
    const CString text = TextOf(predicate);
    DulAbstractSyntaxTree* parsed = nullptr;
    if (ParseText(text, text.GetLength(), parsed, kPredicateEntry, error) != 0 || !parsed || !parsed->GetFirstChild()) {
        delete parsed;
        comparison->SetSymbol(oldText, oldType, oldSpace);
        error.SetSqlText(text);
        return 0;
    }
    predicate->DeleteChildTree();
    predicate->InsertNode(parsed->RemoveNode(0), 0);
    delete parsed;
    error.ClearError();
    return 1;
}
