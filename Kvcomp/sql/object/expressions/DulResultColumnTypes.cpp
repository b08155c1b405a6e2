// DulResultColumn: the SQL data type an expression yields, one type for the
// branches of a CASE, and the scale and precision of the result.
#include "DulResultColumn.h"

#include "DulColumnReference.h"
#include "DulGrammarCodes.h"
#include "DulSqlError.h"

#include <DulAbstractSyntaxTree.h>

namespace G = DulGrammar;

namespace {

using Node = DulAbstractSyntaxTree;

// The n-th node of the kind in the node's own subtree, in tree order.
Node* FindBelow(Node* node, int kind, int n = 0)
{
    // The search starts at the first child, so the node itself is not the match and a walk that
    // uses the result always moves down. A null node or a leaf gives null, which lets callers pass
    // on an unchecked result.
    Node* first = node != nullptr ? node->GetFirstChild() : nullptr;
    return first != nullptr ? first->FindReference(kind, n) : nullptr;
}

const unsigned kCaseMismatch = 22370;
const unsigned kCaseAllNull = 22369;
const unsigned kNoErrorSource = 22003;
const int kNullToken = 257;
const int kCountToken = 207;
const int kAvgToken = 208;
const int kSumToken = 212;

// SqlBit is not in the list, so a CASE with one BIT branch and one INTEGER branch counts as a
// mismatch.
bool IsNumeric(SqlDataType t)
{
    return t == SqlBigInt || t == SqlDecimal || t == SqlDouble || t == SqlFloat || t == SqlInteger ||
           t == SqlNumeric || t == SqlReal || t == SqlSmallInt || t == SqlTinyInt;
}

bool IsCharacter(SqlDataType t)
{
    return t == SqlChar || t == SqlLongVarChar || t == SqlVarChar || t == SqlWLongVarChar || t == SqlWVarChar ||
           t == SqlWChar;
}

// A null node gives an empty text, which matches no name in the tables below.
CString Upper(const Node* node)
{
    CString text = node != nullptr ? node->GetSymbol() : CString();
    text.MakeUpper();
    return text;
}

// The comparison is exact, so the name must already be in upper case. A name outside the table, or
// the empty text of a missing target, gives SqlChar.
SqlDataType ConvertTarget(const CString& target)
{
    static const struct {
        const char* name;
        SqlDataType type;
    } targets[] = {
        {"SQL_BIGINT", SqlBigInt},   {"SQL_BINARY", SqlBinary},     {"SQL_BIT", SqlBit},
        {"SQL_CHAR", SqlChar},       {"SQL_DATE", SqlDate},         {"SQL_DECIMAL", SqlDecimal},
        {"SQL_DOUBLE", SqlDouble},   {"SQL_FLOAT", SqlFloat},       {"SQL_INTEGER", SqlInteger},
        {"SQL_LONGVARBINARY", SqlLongVarBinary}, {"SQL_LONGVARCHAR", SqlLongVarChar}, {"SQL_REAL", SqlReal},
        {"SQL_SMALLINT", SqlSmallInt}, {"SQL_TIME", SqlTime},       {"SQL_TIMESTAMP", SqlTimeStamp},
        {"SQL_TINYINT", SqlTinyInt}, {"SQL_VARBINARY", SqlVarBinary}, {"SQL_VARCHAR", SqlVarChar},
    };
    for (const auto& t : targets)
        if (target == t.name)
            return t.type;
    return SqlChar;
}

// A function's name as written, without the "{ fn" an escaped call's name
// carries.
CString FunctionWord(const Node* name)
{
    // "{ fn LENGTH" becomes "{ FN LENGTH", then "FN LENGTH", then "LENGTH". A name without the
    // leading "{ " is returned in upper case and otherwise unchanged.
    CString word = Upper(name);
    if (word.Left(2) == "{ ") {
        word = word.Mid(2);
        word.TrimLeft();
        if (word.Left(3) == "FN ")
            word = word.Mid(3);
        word.TrimLeft();
    }
    return word;
}

// Functions whose result is a number whatever their arguments are: lengths,
// positions, codes, date and time parts, and conversions to a number.
SqlDataType NumberResult(const CString& word)
{
    static const struct {
        const char* name;
        SqlDataType type;
    } functions[] = {
        {"LENGTH", SqlInteger},     {"CHAR_LENGTH", SqlInteger}, {"CHARACTER_LENGTH", SqlInteger},
        {"OCTET_LENGTH", SqlInteger}, {"BIT_LENGTH", SqlInteger}, {"LOCATE", SqlInteger},
        {"POSITION", SqlInteger},   {"POSSTR", SqlInteger},     {"ASCII", SqlInteger},
        {"DIFFERENCE", SqlInteger}, {"TIMESTAMPDIFF", SqlInteger}, {"EXTRACT", SqlInteger},
        {"YEAR", SqlInteger},       {"MONTH", SqlInteger},      {"DAY", SqlInteger},
        {"DAYOFMONTH", SqlInteger}, {"DAYOFWEEK", SqlInteger},  {"DAYOFYEAR", SqlInteger},
        {"DAYS", SqlInteger},       {"HOUR", SqlInteger},       {"MINUTE", SqlInteger},
        {"SECOND", SqlInteger},     {"MICROSECOND", SqlInteger}, {"QUARTER", SqlInteger},
        {"WEEK", SqlInteger},       {"INTEGER", SqlInteger},    {"INT", SqlInteger},
        {"SMALLINT", SqlSmallInt},  {"DEC", SqlDecimal},        {"DECIMAL", SqlDecimal},
        {"ZONED", SqlDecimal},      {"FLOAT", SqlDouble},       {"DOUBLE", SqlDouble},
        {"PI", SqlDouble},          {"RAND", SqlDouble},
    };
    for (const auto& f : functions)
        if (word == f.name)
            return f.type;
    // Here SqlAllTypes means "not in the table" and tells FunctionType to go on to the first
    // argument.
    return SqlAllTypes;
}

// The first child that is a term, else an expression, else the first child.
Node* FirstOperand(Node* node)
{
    // The outer loop goes over the kinds, so a term further along is preferred to an expression
    // before it. Just direct children are looked at, and a leaf gives null, which ends the walk in
    // GetResultType.
    for (int kind : {int(G::Primary), int(G::Expression)})
        for (Node* child = node->GetFirstChild(); child; child = child->GetRightPeer())
            if (child->GetType() == kind)
                return child;
    return node->GetFirstChild();
}

} // namespace

// The higher number wins when ComputeCaseResultType merges two branches. NULL is below even the
// default of 1, so another type always replaces it. Types with equal numbers, such as CHAR and
// WCHAR, do not replace each other, and the earlier branch keeps its type.
int DulResultColumn::GetDataTypePrecedence(SqlDataType type)
{
    switch (type) {
    case SqlFloat: return 13;
    case SqlDouble: return 12;
    case SqlReal: return 11;
    case SqlDecimal: return 10;
    case SqlNumeric: return 9;
    case SqlBigInt: return 8;
    case SqlInteger: return 7;
    case SqlSmallInt: return 6;
    case SqlTinyInt: return 5;
    case SqlChar:
    case SqlWChar: return 4;
    case SqlVarChar:
    case SqlWVarChar: return 3;
    case SqlLongVarChar:
    case SqlWLongVarChar: return 2;
    case ::SqlNull: return 0;
    default: return 1;
    }
}

// Numbers go with numbers and characters with characters; other types go just with themselves, so
// DATE and TIMESTAMP do not match. NULL goes with every type but NULL: that pair gives 0, and
// ComputeCaseResultType handles it apart.
int DulResultColumn::IsCompatibleDataType(SqlDataType a, SqlDataType b)
{
    if (IsNumeric(a))
        return IsNumeric(b) || b == ::SqlNull;
    if (IsCharacter(a))
        return IsCharacter(b) || b == ::SqlNull;
    if (a == ::SqlNull)
        return b != ::SqlNull;
    return b == a || b == ::SqlNull;
}

SqlDataType DulResultColumn::ComputeCaseResultType(const std::vector<SqlDataType>& types, DulSqlError& error,
                                                   int& index)
{
    // -1 means that no branch is at fault; on an error it becomes the position in `types`.
    index = -1;
    if (types.empty())
        return SqlChar;
    SqlDataType running = types[0];
    for (size_t i = 1; i < types.size(); ++i) {
        const SqlDataType next = types[i];
        if (IsCompatibleDataType(running, next)) {
            // INTEGER then DECIMAL compares 7 with 10 and gives DECIMAL. INTEGER then REAL
            // compares 7 with 11, and because REAL is one of the pair the result is SqlFloat. A
            // later type of lower or equal precedence changes nothing.
            if (GetDataTypePrecedence(running) < GetDataTypePrecedence(next))
                running = running == SqlReal || next == SqlReal ? SqlFloat : next;
            continue;
        }
        // Two NULLs are no error yet, as a later branch may still bring a type; the test after the
        // loop catches the case where none does.
        if (running == ::SqlNull && next == ::SqlNull)
            continue;
        error.SetError(kCaseMismatch, kNoErrorSource, DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
        index = static_cast<int>(i);
        // The type merged so far is returned along with the error, so a caller must look at the
        // error and not at the type.
        return running;
    }
    if (running == ::SqlNull) {
        error.SetError(kCaseAllNull, kNoErrorSource, DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
        index = 0;
    }
    return running;
}

// Uses the held type while there is no error and it is known. Otherwise the first term found
// decides, so A + B takes the type of A. The computed type is returned without being stored here.
SqlDataType DulResultColumn::GetResultType()
{
    if (!SqlError().HasError() && m_resultType != SqlAllTypes)
        return m_resultType;
    Node* expression = GetParse() != nullptr ? GetParse()->GetChildNode(0) : nullptr;
    Node* term = expression != nullptr ? FindBelow(expression, G::Primary) : nullptr;
    if (term == nullptr || term->GetFirstChild() == nullptr)
        return SqlChar;
    const SqlDataType type = GetResultType(term);
    // A bare NULL is reported as SqlChar at this level. The overload for a node keeps ::SqlNull,
    // because ComputeCaseResultType needs to tell NULL branches from character ones.
    return type == ::SqlNull ? SqlChar : type;
}

// Walks down from the node until it meets one whose kind settles the type; each `continue` goes
// one step lower. Running out of nodes, or reaching the depth limit, gives SqlChar.
SqlDataType DulResultColumn::GetResultType(DulAbstractSyntaxTree* node)
{
    for (int depth = 0; node != nullptr && depth < 10000; ++depth) {
        switch (node->GetType()) {
        case G::Literal: return LiteralType(node);
        case G::SpecialRegister: {
            CString text;
            node->GetString(text, 0, 0);
            text.MakeUpper();
            // TIMESTAMP is tested before TIME because it contains that word: CURRENT TIMESTAMP
            // would otherwise be taken for a time. A register with none of the three words, such
            // as USER, is character.
            return text.Find("TIMESTAMP") >= 0 ? SqlTimeStamp
                   : text.Find("DATE") >= 0    ? SqlDate
                   : text.Find("TIME") >= 0    ? SqlTime
                                               : SqlChar;
        }
        case G::ScalarFunction: return FunctionType(node);
        case G::ColumnFunction: {
            const int function = node->GetChildType(0);
            const CString name = Upper(node->GetChildNode(0));
            // These functions give a number whatever they are applied to. The other set functions
            // go on to their argument, so MAX over a date column is a date.
            if (function == kCountToken || function == kAvgToken || function == kSumToken || name == "STDDEV" ||
                name == "VAR")
                return SqlBigInt;
            node = FindBelow(node, G::Expression);
            continue;
        }
        case G::ColumnRef: return node->GetFirstChild() == nullptr ? SqlChar : ColumnType(node);
        case G::Variable: return GetVariableDataType(node);
        case G::CaseExpression: return GetCaseResultType(node);
        case G::ThenClause:
        // Child 0 is the keyword THEN or ELSE, child 1 the result.
        case G::ElseClause: node = node->GetChildNode(1); continue;
        case G::SearchedCase:
        // A whole CASE is answered above by comparing its branches; a walk that comes in at the
        // CASE's body takes the first THEN alone.
        case G::SimpleCase: node = FindBelow(node, G::ThenClause); continue;
        default: node = FirstOperand(node); continue;
        }
    }
    return SqlChar;
}

// Decides by the kind of literal and does not read its value. NULL keeps its own type so that
// another CASE branch can decide; a literal without children falls to SqlChar.
SqlDataType DulResultColumn::LiteralType(const DulAbstractSyntaxTree* literal) const
{
    const Node* kind = literal->GetFirstChild();
    switch (kind != nullptr ? kind->GetType() : 0) {
    case G::Number: return SqlBigInt;
    case G::DateEscape: return SqlDate;
    case G::TimeEscape: return SqlTime;
    case G::TimestampEscape: return SqlTimeStamp;
    case kNullToken: return ::SqlNull;
    default: return SqlChar;
    }
}

// The grammar's date and time functions give their type; CONVERT the type
// it names; a function whose result is a number that number's type; other
// functions the type of their first argument.
SqlDataType DulResultColumn::FunctionType(DulAbstractSyntaxTree* call)
{
    Node* inner = nullptr;
    // Finds the call itself: the first child with a negative type that is not one of the brackets
    // of an escape.
    for (Node* child = call->GetFirstChild(); child && inner == nullptr; child = child->GetRightPeer())
        if (child->GetType() < 0 && child->GetType() != G::EscapeOpen && child->GetType() != G::EscapeClose)
            inner = child;
    if (inner == nullptr)
        return SqlChar;
    if (inner->GetType() == G::ConvertFunction)
    {
        // For CONVERT(A, SQL_DATE) the name below the type node is SQL_DATE, which gives SqlDate;
        // the type of A plays no part.
        Node* target = FindBelow(inner, G::OdbcType);
        return ConvertTarget(Upper(target != nullptr ? target->GetFirstChild() : nullptr));
    }
    const Node* name = inner->GetFirstChild();
    const CString word = FunctionWord(name);
    // The name is tested both by its word and by its leaf type, as either can identify the
    // function. These tests stand before the fallback, which would give the type of the first
    // argument instead.
    if (word == "CURDATE" || (name != nullptr && name->GetType() == G::DateLeaf))
        return SqlDate;
    if (word == "CURTIME" || (name != nullptr && name->GetType() == G::TimeLeaf))
        return SqlTime;
    if (word == "NOW" || word == "TIMESTAMPADD" || (name != nullptr && name->GetType() == G::TimestampLeaf))
        return SqlTimeStamp;
    if (word == "CONCAT")
        return SqlChar;
    // A range test, so it depends on the order of the grammar's codes, with YearLeaf the lowest
    // and DayLeaf the highest. It comes before NumberResult: a name parsed as such a leaf gives
    // SqlBigInt, while the plain word YEAR gives SqlInteger.
    if (name != nullptr && name->GetType() <= G::DayLeaf && name->GetType() >= G::YearLeaf)
        return SqlBigInt;
    // Has to come before the argument is looked at: LENGTH of a character column is an integer,
    // not a character value.
    if (const SqlDataType number = NumberResult(word); number != SqlAllTypes)
        return number;
    Node* argument = FindBelow(inner, G::Expression);
    return argument != nullptr ? GetResultType(argument) : SqlChar;
}

// While the column is built, a name that kept its text resolves to the
// reference it has just resolved to: its type needs no second resolution.
SqlDataType DulResultColumn::ColumnType(DulAbstractSyntaxTree* name)
{
    if (m_references.GetSize() == 0)
        return SqlAllTypes;
    // Compares node addresses, not names. Entry i belongs to column reference i, and both limits
    // are needed because the count is not taken to stay within the array.
    for (int i = 0; i < m_resolvedCount && i < kResolvedNamesHeld; ++i)
        if (m_resolvedNames[i] == name)
            return (*GetColumnReferenceAt(i))->DataType();
    // Resolves the name afresh against the FROM clause, then looks for an equal reference among
    // those held and takes the type from that one.
    const DulColumnReference column(name, m_from);
    for (int i = 0; i < m_references.GetSize(); ++i)
        if (*GetColumnReferenceAt(i) == column)
            return (*GetColumnReferenceAt(i))->DataType();
    // With no equal reference held, the new reference's error becomes the column's own, and an
    // error there makes GetCaseResultType stop collecting branches.
    SqlError() = *column->GetSqlError();
    return SqlAllTypes;
}

// The results of the WHEN branches in order, then of the ELSE branch.
SqlDataType DulResultColumn::GetCaseResultType(DulAbstractSyntaxTree* node)
{
    // Takes the CASE itself or a node above one. When there is none, or the node is null, no types
    // are collected and the result is SqlChar.
    Node* expression = node != nullptr && node->GetType() == G::CaseExpression ? node
                                                                              : FindBelow(node, G::CaseExpression);
    std::vector<SqlDataType> types;
    for (Node* part = expression ? expression->GetFirstChild() : nullptr; part; part = part->GetRightPeer()) {
        if (part->GetType() == G::SearchedCase || part->GetType() == G::SimpleCase) {
            // Collects the THEN results and not the WHEN values, which do not affect the type. For
            // THEN 1 ELSE NULL the list is BIGINT, NULL and the result BIGINT.
            for (Node* branch = part->GetFirstChild(); branch && !SqlError().HasError(); branch = branch->GetRightPeer())
                if (branch->GetType() == G::ThenClause)
                    types.push_back(GetResultType(branch->GetChildNode(1)));
        } else if (part->GetType() == G::ElseClause && !SqlError().HasError()) {
            types.push_back(GetResultType(part->GetChildNode(1)));
        }
    }
    // The position of a failing branch is not passed on; this caller keeps just the error.
    int index = -1;
    return ComputeCaseResultType(types, SqlError(), index);
}

// A simple column reports its own scale and precision. For an expression they are fixed by the
// kind of type and not worked out from the operands: every numeric result gets scale 5 and
// precision 31. For the types not covered here, such as DATE and TIME, both values stay as the
// caller passed them, so they must be set beforehand.
void DulResultColumn::GetScalePrecision(short& scale, long& precision)
{
    if (IsSimpleColumn() && GetColumnReferenceAt(0) != nullptr) {
        (*GetColumnReferenceAt(0))->GetScale(scale);
        (*GetColumnReferenceAt(0))->GetPrecision(precision);
        return;
    }
    const SqlDataType type = GetResultType();
    if (IsNumeric(type)) {
        scale = 5;
        precision = 31;
    } else if (IsCharacter(type)) {
        scale = 0;
        precision = 0;
    } else if (type == SqlTimeStamp) {
        scale = 3;
        precision = 0;
    }
}
