// DulSqlObject: quoting and unquoting literals in text and in the tree, the
// error records of failed conversions, and the ODBC escapes of time literals.
#include "DulSqlObject.h"

#include "DulAbstractSyntaxTree.h"
#include "DulGrammarCodes.h"
#include "DulLiteralNodes.h"
#include "DulSqlError.h"
#include "SqlNames.h"

using namespace DulLiteralNodes;

namespace {

const unsigned kTargetFull = 22033;
const unsigned kDataTruncated = 22034;
const unsigned kDataGeneralError = 22035;
const unsigned kDataUnspecified = 22036;
const unsigned kLiteralUnspecified = 22037;
const unsigned kLiteralFormatError = 22038;
const unsigned kLiteralValueError = 22039;
const unsigned kLiteralTruncated = 22040;
const unsigned kMaskFormatError = 22041;
const unsigned kMaskMemoryError = 22042;
const unsigned kMaskTypeError = 22043;

void SetObjectError(unsigned message, const CString& text, DulSqlError& error)
{
    error.SetError(message, DulSqlError::kSqlObjectSource, DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
    error.SetSqlText(text);
}

bool IsNumberToken(const DulAbstractSyntaxTree* node)
{
    const int kind = node->GetType();
    return (kind == DulGrammar::TokenInteger || kind == DulGrammar::TokenDecimal ||
            kind == DulGrammar::TokenApproximate) &&
           node->GetParent() && node->GetParent()->GetType() == DulGrammar::Number;
}

} // namespace

int DulSqlObject::QuoteLiteral(CString& text) const
{
    if (text.IsEmpty())
        return 0;
    if (!IsOneQuotedName(text, '\''))
        ::QuoteName(text, '\'');
    return text.GetLength();
}

int DulSqlObject::UnquoteLiteral(CString& text) const
{
    if (text.GetLength() < 2)
        return 0;
    if (text[0] != '\'' || text[text.GetLength() - 1] != '\'')
        return text.GetLength();
    CString inner;
    for (int i = 1; i < text.GetLength() - 1; ++i) {
        // An apostrophe goes; the character after it stays whatever it is.
        if (text[i] == '\'' && ++i == text.GetLength() - 1)
            break;
        inner += text[i];
    }
    text = inner;
    return text.GetLength();
}

void DulSqlObject::QuoteName(CString& name, char quote)
{
    ::QuoteName(name, quote);
}

int DulSqlObject::QuoteLiteral(DulAbstractSyntaxTree*& node) const
{
    if (!node || !(IsString(node) || IsNumberToken(node)))
        return 1;
    CString text = node->GetSymbol();
    QuoteLiteral(text);
    DulAbstractSyntaxTree* parent = node->GetParent();
    const int kind = parent ? parent->GetType() : 0;
    if (kind == DulGrammar::Literal || kind == DulGrammar::DateEscape || kind == DulGrammar::TimeEscape ||
        kind == DulGrammar::TimestampEscape) {
        node->SetSymbol(text, DulGrammar::StringLiteral, 1);
        return 1;
    }
    if (kind != DulGrammar::Number)
        return 0;
    parent->DeleteNode(0);
    parent->SetSymbol(text, DulGrammar::StringLiteral, 1);
    node = parent;
    return 1;
}

// Only the literal of a plain literal node is replaced: a number or NULL
// cannot stand inside a date or time escape clause.
int DulSqlObject::UnquoteLiteral(DulAbstractSyntaxTree*& node) const
{
    if (!node || !IsString(node))
        return 1;
    DulAbstractSyntaxTree* parent = node->GetParent();
    if (!parent || parent->GetType() != DulGrammar::Literal || ChildIndex(node) != 0)
        return 0;
    CString text = node->GetSymbol();
    UnquoteLiteral(text);
    DulAbstractSyntaxTree* parsed = nullptr;
    DulSqlError local;
    if (ParseText(text, text.GetLength(), parsed, kLiteralEntry, local) != 0 || !parsed || !parsed->GetFirstChild()) {
        delete parsed;
        return 0;
    }
    DulAbstractSyntaxTree* literal = parsed->RemoveNode(0);
    delete parsed;
    parent->DeleteNode(0);
    parent->InsertNode(literal, 0);
    node = parent;
    while (node->GetFirstChild())
        node = node->GetFirstChild();
    return 1;
}

int DulSqlObject::SetDataError(DulData::DataErrorStatus status, const CString& text, DulSqlError& error) const
{
    if (status == DulData::DataOk) {
        error.ClearError();
        return 0;
    }
    const unsigned message = status == DulData::DataTargetFull ? kTargetFull
                             : status == DulData::DataTruncated ? kDataTruncated
                             : status == DulData::DataInvalid   ? kDataGeneralError
                                                                : kDataUnspecified;
    SetObjectError(message, text, error);
    return 1;
}

int DulSqlObject::SetMaskingError(DulEditMask::Status status, const CString& text, DulSqlError& error) const
{
    if (status == DulEditMask::Done) {
        error.ClearError();
        return 0;
    }
    const unsigned message = status == DulEditMask::Invalid     ? kLiteralFormatError
                             : status == DulEditMask::Truncated ? kLiteralTruncated
                             : status == DulEditMask::Failed    ? kLiteralValueError
                                                                : kLiteralUnspecified;
    SetObjectError(message, text, error);
    return 1;
}

// The end of the list and unknown statuses are no mask-list failure and set
// nothing; the result says whether an error was set.
int DulSqlObject::SetMaskManagerError(DulEditMaskManager::Status status, DulSqlError& error) const
{
    unsigned message = 0;
    switch (status) {
    case DulEditMaskManager::Done:
        error.ClearError();
        return 0;
    case DulEditMaskManager::NotFound:
        message = kMaskMemoryError;
        break;
    case DulEditMaskManager::InvalidMask:
        message = kMaskFormatError;
        break;
    case DulEditMaskManager::WrongType:
        message = kMaskTypeError;
        break;
    default:
        return 0;
    }
    error.SetError(message, DulSqlError::kSqlObjectSource, DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
    return 1;
}

// In the regional form the escape clause around a literal is dropped (the
// caller gives the clause's node the new text); in the ODBC form a literal
// not yet in a clause gets one.
void DulSqlObject::AddTimeEscapes(DulAbstractSyntaxTree*& node, CString& text, CString prefix,
                                  LiteralFormat format) const
{
    const bool escaped = IsEscapedString(node);
    if (format == RegionalLiterals) {
        if (escaped) {
            node = node->GetParent();
            node->DeleteChildTree();
        }
        return;
    }
    if (!escaped)
        text = prefix + text + " }";
}
