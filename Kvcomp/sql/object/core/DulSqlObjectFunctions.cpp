// DulSqlObject: scalar function calls. Functions that ODBC defines are
// written in "{ fn }" escapes for run time; the literal argument of a date
// or time function is converted to the literal format, and a numeric
// function refuses a string.
#include "DulSqlObject.h"

#include "DulAbstractSyntaxTree.h"
#include "DulGrammarCodes.h"
#include "DulLiteralNodes.h"
#include "DulSqlError.h"
#include "SqlKeywords.h"

#include <cstring>
#include <initializer_list>
#include <set>

using namespace DulLiteralNodes;

namespace {

const unsigned kFunctionTypeMismatch = 22044;
const short kFunctionScale = 6;
const long kFunctionPrecision = 26;

// The leaf codes of the names, as the lexer gives them to keyword leaves.
std::set<int> LeafCodes(std::initializer_list<const char*> names)
{
    std::set<int> codes;
    for (const char* name : names) {
        if (const kvsql::Keyword* keyword = kvsql::FindKeyword(name, static_cast<int>(std::strlen(name))))
            codes.insert(keyword->leafCode);
    }
    return codes;
}

bool IsOneOf(const DulAbstractSyntaxTree* name, const std::set<int>& codes)
{
    return name && codes.count(name->GetType()) > 0;
}

const std::set<int>& OdbcFunctions()
{
    static const std::set<int> codes = LeafCodes(
        {"YEAR", "WEEK", "SECOND", "QUARTER", "MINUTE", "MONTH", "HOUR", "DAYOFYEAR", "DAYOFWEEK", "DAYOFMONTH",
         "TIMESTAMPADD", "TIMESTAMPDIFF", "ASCII", "BIT_LENGTH", "CONCAT", "CHAR_LENGTH", "CHARACTER_LENGTH",
         "DIFFERENCE", "INSERT", "LCASE", "LENGTH", "LOCATE", "LTRIM", "OCTET_LENGTH", "POSITION", "REPEAT",
         "REPLACE", "RTRIM", "SOUNDEX", "SPACE", "SUBSTRING", "UCASE", "ABS", "ACOS", "ASIN", "ATAN", "ATAN2",
         "CEILING", "COS", "COT", "DEGREES", "EXP", "FLOOR", "LOG", "LOG10", "MOD", "PI", "POWER", "RADIANS", "RAND",
         "ROUND", "SIGN", "SIN", "SQRT", "TAN", "TRUNCATE", "CURDATE", "CURTIME", "CURRENT_DATE", "CURRENT_TIME",
         "CURRENT_TIMESTAMP", "DAYNAME", "EXTRACT", "MONTHNAME", "NOW", "CONVERT", "IFNULL", "DATABASE", "LEFT",
         "RIGHT", "USER"});
    return codes;
}

const std::set<int>& DateFunctions()
{
    static const std::set<int> codes = LeafCodes(
        {"DATE", "DAY", "DAYOFMONTH", "DAYOFWEEK", "DAYOFYEAR", "DAYS", "MONTH", "QUARTER", "WEEK", "YEAR"});
    return codes;
}

const std::set<int>& TimeFunctions()
{
    static const std::set<int> codes = LeafCodes({"TIME", "HOUR", "MINUTE", "SECOND", "MICROSECOND"});
    return codes;
}

const std::set<int>& NumericFunctions()
{
    static const std::set<int> codes = LeafCodes(
        {"FLOAT", "DEC", "INTEGER", "DIGITS", "ABS", "ABSVAL", "ACOS", "ANTILOG", "ASIN", "ATAN", "ATAN2", "CEILING",
         "COS", "COSH", "COT", "EXP", "FLOOR", "LN", "LOG", "MOD", "PI", "RAND", "SIGN", "SINH", "SQRT", "TAN", "TANH",
         "ZONED"});
    return codes;
}

// The name of a call, in an escape clause or not.
DulAbstractSyntaxTree* FunctionName(DulAbstractSyntaxTree* call, bool& escaped)
{
    escaped = call->GetChildType(0) == DulGrammar::EscapeOpen;
    DulAbstractSyntaxTree* body = call->GetChildNode(escaped ? 2 : 0);
    return body ? body->GetFirstChild() : nullptr;
}

// The nodes of a kind in the node's own subtree (its right peers, the
// other arguments, are not looked at), counted up to `limit`, and the first
// in tree order. The limit keeps calls nested thousands deep from walking
// every inner argument once per call.
int CountWithin(DulAbstractSyntaxTree* node, int type, int limit, DulAbstractSyntaxTree*& first)
{
    int count = 0;
    first = nullptr;
    for (DulAbstractSyntaxTree* next = node; next != nullptr && count < limit;
         next = next == node ? node->GetFirstChild() : next->NextBelow(node)) {
        if (next->GetType() == type && count++ == 0)
            first = next;
    }
    return count;
}

// The literal of a call's one argument when the argument is a single term
// holding a string or a date or time escape, else null.
DulAbstractSyntaxTree* StringArgument(DulAbstractSyntaxTree* name, DulAbstractSyntaxTree*& argument)
{
    DulAbstractSyntaxTree* open = name->GetRightPeer();
    argument = open ? open->GetRightPeer() : nullptr;
    DulAbstractSyntaxTree* term = nullptr;
    DulAbstractSyntaxTree* literal = nullptr;
    if (!argument || argument->GetType() != DulGrammar::Expression ||
        CountWithin(argument, DulGrammar::Primary, 2, term) > 1 ||
        CountWithin(argument, DulGrammar::Literal, 2, literal) != 1)
        return nullptr;
    const int kind = literal->GetChildType(0);
    const bool string = kind == DulGrammar::StringLiteral || kind == DulGrammar::DateEscape ||
                        kind == DulGrammar::TimeEscape || kind == DulGrammar::TimestampEscape;
    return string ? literal : nullptr;
}

CString TextOf(DulAbstractSyntaxTree* node)
{
    CString text;
    node->GetString(text, 0, 0);
    return text;
}

DulAbstractSyntaxTree* LastPeer(DulAbstractSyntaxTree* node)
{
    while (node->GetRightPeer())
        node = node->GetRightPeer();
    return node;
}

} // namespace

int DulSqlObject::RequiresOdbcFunctionEscapes(const DulAbstractSyntaxTree* name)
{
    return IsOneOf(name, OdbcFunctions()) ? 1 : 0;
}

// The name takes its call's kind, so a second pass finds nothing to wrap.
void DulSqlObject::ApplyOdbcFunctionEscapes(DulAbstractSyntaxTree* tree)
{
    if (!tree)
        return;
    for (int i = tree->GetNumberOfReferences(DulGrammar::ScalarFunction) - 1; i >= 0; --i) {
        DulAbstractSyntaxTree* call = tree->FindReference(DulGrammar::ScalarFunction, i);
        bool escaped = false;
        DulAbstractSyntaxTree* name = call ? FunctionName(call, escaped) : nullptr;
        if (escaped || !RequiresOdbcFunctionEscapes(name))
            continue;
        DulAbstractSyntaxTree* close = LastPeer(name);
        if (close == name || !close->IsLeafNode())
            continue;
        name->SetSymbol("{ fn " + name->GetSymbol(), name->GetParent()->GetType(), 1);
        close->SetSymbol(close->GetSymbol() + " }", close->GetType(), 1);
    }
}

int DulSqlObject::ValidateFunctions(DulAbstractSyntaxTree* tree, DulSqlError& error, LiteralFormat format,
                                   const DulFromClause* from)
{
    if (!tree || SqlError().HasError())
        return 0;
    error.ClearError();
    CString text;
    GetStringFromAst(tree, text);
    error.SetSqlText(text);
    return CheckFunctionCalls(tree, error, format, from);
}

int DulSqlObject::WriteFunctions(DulAbstractSyntaxTree* tree, DulSqlError& error, LiteralFormat format,
                                 const DulFromClause* from)
{
    if (!tree || SqlError().HasError())
        return 0;
    error.ClearError();
    return CheckFunctionCalls(tree, error, format, from);
}

int DulSqlObject::CheckFunctionCalls(DulAbstractSyntaxTree* tree, DulSqlError& error, LiteralFormat format,
                                     const DulFromClause* from)
{
    // A check rewrites only literals below a call, never a call: one walk
    // finds every call.
    for (DulAbstractSyntaxTree* call = NextOutsideLiterals(tree, DulGrammar::ScalarFunction); call != nullptr;
         call = NextOutsideLiterals(tree, DulGrammar::ScalarFunction, call)) {
        if (from && !ValidateDateWrapper(call, error, from))
            return 0;
        ValidateFunctionCall(call, error, format);
    }
    return error.HasError() ? 0 : 1;
}

DulSqlError* DulSqlObject::ValidateFunctions(LiteralFormat format, const DulFromClause* from)
{
    ValidateFunctions(GetParse(), SqlError(), format, from);
    return GetSqlError();
}

// A failure is kept: a later call that passes does not clear it.
void DulSqlObject::ValidateFunctionCall(DulAbstractSyntaxTree* call, DulSqlError& error, LiteralFormat format) const
{
    bool escapedCall = false;
    DulAbstractSyntaxTree* name = FunctionName(call, escapedCall);
    DulAbstractSyntaxTree* argument = nullptr;
    DulAbstractSyntaxTree* literal = name ? StringArgument(name, argument) : nullptr;
    if (!literal)
        return;
    DulSqlError failure;
    // DATE over a column with a format keyword is the date wrapper form.
    const bool wrapper = argument->GetRightPeer() && argument->GetRightPeer()->GetType() == DulGrammar::CommaLeaf;
    if (IsOneOf(name, DateFunctions()) && !(name->GetType() == DulGrammar::DateLeaf && wrapper)) {
        if (!ConvertFunctionLiteral(literal, DulEditMask::Date, format, failure))
            ConvertFunctionLiteral(literal, DulEditMask::TimeStamp, format, failure);
    } else if (IsOneOf(name, TimeFunctions())) {
        if (!ConvertFunctionLiteral(literal, DulEditMask::Time, format, failure))
            ConvertFunctionLiteral(literal, DulEditMask::TimeStamp, format, failure);
    } else if (IsOneOf(name, NumericFunctions())) {
        failure.SetError(kFunctionTypeMismatch, DulSqlError::kSqlObjectSource, DulSqlError::kNoCodeAvailable,
                         DulSqlError::SqlModelError);
        failure.SetSqlText(TextOf(call));
    }
    if (failure.HasError() && !error.HasError())
        error = failure;
}

// As a date or time literal of the type. In the ODBC form only a literal
// already in an escape clause stays as it is: a call in a "{ fn }" clause
// may still hold a literal in the user's form, which no data source reads.
int DulSqlObject::ConvertFunctionLiteral(DulAbstractSyntaxTree* literal, DulEditMask::Type type, LiteralFormat format,
                                         DulSqlError& error) const
{
    bool escapedLiteral = false;
    DulAbstractSyntaxTree* leaf = LiteralLeaf(literal, escapedLiteral);
    return WriteTimeLiteral(format, leaf, escapedLiteral, type, LiteralText(leaf), kFunctionScale,
                            kFunctionPrecision, error);
}
