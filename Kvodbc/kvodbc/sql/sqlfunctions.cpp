// Function tables, and the checks of a call against them. The host forms
// of the rewritten escape functions are in sqlescapes.cpp.
#include "sqlfunctions.h"

#include "ast.h"
#include "sqlactions.h"
#include "sqlescapes.h"
#include "sqllexcontext.h"
#include "sqlnodes.h"

#include <string>
#include <vector>

namespace sqlgram {
namespace {

using namespace sqlnode;

constexpr int N = NumericFunction, S = StringFunction, Y = SystemFunction, D = DateFunction,
              F = FurtherFunction;

// token, bare family and arguments, escape family and arguments, rewritten.
constexpr FunctionRule kRules[] = {
    {74, N, 1, 1, N, 1, 1, false},   {75, N, 1, 1, N, 1, 1, false},   // FLOAT REAL
    {90, N, 1, 1, N, 1, 1, false},   {91, N, 1, 1, N, 1, 1, false},   // SMALLINT INT
    {92, N, 1, 1, N, 1, 1, false},   {126, N, 1, 1, N, 1, 1, false},  // INTEGER DOUBLE
    {127, N, 1, 1, N, 1, 1, false},  {152, N, 1, 1, N, 1, 1, false},  // DOUBLE_PRECISION ABS
    {153, N, 1, 1, N, 1, 1, false},  {154, N, 1, 1, N, 1, 1, false},  // ABSVAL ACOS
    {155, N, 1, 1, N, 1, 1, false},  {156, N, 1, 1, N, 1, 1, false},  // ANTILOG ASIN
    {157, N, 1, 1, N, 1, 1, false},  {158, N, 1, 1, N, 1, 1, false},  // ATAN ATANH
    {162, N, 1, 1, N, 1, 1, false},  {163, N, 1, 1, N, 1, 1, false},  // COS COSH
    {164, N, 1, 1, N, 1, 1, false},  {166, N, 1, 1, N, 1, 1, false},  // COT EXP
    {167, N, 1, 1, N, 1, 1, false},  {168, N, 1, 1, N, 1, 1, false},  // FLOOR LN
    {185, N, 1, 1, N, 1, 1, false},  {186, N, 1, 1, N, 1, 1, false},  // SIN SINH
    {187, N, 1, 1, N, 1, 1, false},  {188, N, 1, 1, N, 1, 1, false},  // SQRT TAN
    {189, N, 1, 1, N, 1, 1, false},  {172, N, 1, 1, N, 1, 1, false},  // TANH NODENAME
    {173, N, 1, 1, N, 1, 1, false},  {174, N, 1, 1, N, 1, 1, false},  // NODENUMBER PARTITION
    {183, N, 1, 1, N, 1, 1, false},  {171, N, 2, 2, N, 2, 2, false},  // RRN MOD
    {178, N, 2, 2, N, 2, 2, false},  {224, N, 2, 4, N, 2, 4, false},  // POWER MAX
    {225, N, 2, 4, N, 2, 4, false},  {84, N, 1, 3, N, 1, 3, false},   // MIN DECIMAL
    {191, N, 1, 3, N, 1, 3, false},  {272, N, 1, 4, N, 1, 4, false},  // ZONED HASH
    {165, N, 1, 1, N, 1, 1, true},   {169, N, 1, 1, N, 1, 1, true},   // DEGREES LOG
    {170, N, 1, 1, N, 1, 1, true},   {179, 0, 0, 0, N, 0, 0, true},   // LOG10 PI
    {180, 0, 0, 0, N, 1, 1, true},                                    // RADIANS
    {87, S, 1, 2, S, 1, 2, false},   {107, S, 1, 2, S, 1, 2, false},  // VARCHAR VARGRAPHIC
    {122, S, 1, 1, S, 1, 1, false},  {123, S, 1, 1, S, 1, 1, false},  // CHARACTER_LENGTH CHAR_LENGTH
    {125, S, 1, 1, S, 1, 1, false},  {128, S, 1, 1, S, 1, 1, false},  // DIGITS HEX
    {132, S, 1, 1, S, 1, 1, false},  {148, S, 1, 1, S, 1, 1, false},  // LNOT UPPER
    {129, S, 1, 4, S, 1, 4, false},  {134, S, 1, 4, S, 1, 4, false},  // LAND LOR
    {151, S, 1, 4, S, 1, 4, false},  {149, S, 1, 4, S, 1, 4, false},  // XOR VALUE
    {150, S, 1, 4, S, 1, 4, false},  {133, S, 2, 3, S, 2, 3, false},  // COALESCE LOCATE
    {177, S, 2, 2, S, 2, 2, false},  {176, S, 2, 2, S, 2, 2, false},  // POSSTR POSITION
    {145, S, 1, 3, S, 1, 3, false},  {142, S, 1, 3, S, 1, 3, false},  // TRANSLATE STRIP
    {146, S, 1, 1, S, 1, 1, false},                                   // TRIM
    {82, S, 1, 2, S, 1, 1, true},    {124, S, 2, 2, S, 2, 2, true},   // CHAR CONCAT
    {277, S, 2, 2, S, 2, 2, true},   {139, S, 2, 2, S, 2, 2, true},   // LEFT RIGHT
    {131, S, 1, 1, S, 1, 1, true},   {135, S, 1, 1, S, 1, 1, true},   // LENGTH LTRIM
    {140, S, 1, 1, S, 1, 1, true},   {147, S, 1, 1, S, 1, 1, true},   // RTRIM UCASE
    {143, S, 2, 3, 0, 0, 0, false},  {144, S, 2, 3, S, 2, 3, true},   // SUBSTR SUBSTRING
    {52, 0, 0, 0, S, 4, 4, true},    {137, 0, 0, 0, S, 2, 2, true},   // INSERT REPEAT
    {141, 0, 0, 0, S, 1, 1, true},                                    // SPACE
    {94, D, 1, 1, D, 1, 1, false},   {95, D, 1, 1, D, 1, 1, false},   // DATE TIME
    {194, D, 1, 1, D, 1, 1, false},  {198, D, 1, 1, D, 1, 1, false},  // DAY DAYS
    {199, D, 1, 1, D, 1, 1, false},  {200, D, 1, 1, D, 1, 1, false},  // HOUR MONTH
    {201, D, 1, 1, D, 1, 1, false},  {204, D, 1, 1, D, 1, 1, false},  // MINUTE SECOND
    {205, D, 1, 1, D, 1, 1, false},  {207, D, 1, 1, D, 1, 1, false},  // MICROSECOND YEAR
    {195, D, 1, 1, D, 1, 1, false},  {196, D, 1, 1, D, 1, 1, false},  // DAYOFMONTH DAYOFWEEK
    {197, D, 1, 1, D, 1, 1, false},  {203, D, 1, 1, D, 1, 1, false},  // DAYOFYEAR QUARTER
    {206, D, 1, 1, D, 1, 1, false},  {96, D, 1, 2, D, 1, 2, false},   // WEEK TIMESTAMP
    {192, D, 0, 0, D, 0, 0, false},  {193, D, 0, 0, D, 0, 0, false},  // CURDATE CURTIME
    {202, D, 0, 0, D, 0, 0, false},                                   // NOW
    {97, 0, 0, 0, D, 3, 3, true},    {98, 0, 0, 0, D, 3, 3, true},    // TIMESTAMPADD TIMESTAMPDIFF
    {219, F, 2, 2, F, 2, 2, false},  {220, F, 2, 2, F, 2, 2, false},  // IFNULL NULLIF
    {159, F, 2, 2, F, 2, 2, false},  {182, F, 2, 2, F, 2, 2, false},  // ATAN2 ROUND
    {190, F, 2, 2, F, 2, 2, false},  {121, F, 1, 1, F, 1, 1, false},  // TRUNCATE ASCII
    {130, F, 1, 1, F, 1, 1, false},  {161, F, 1, 1, F, 1, 1, false},  // LCASE CEILING
    {184, F, 1, 1, F, 1, 1, false},  {138, F, 3, 3, F, 3, 3, false},  // SIGN REPLACE
    {181, F, 0, 1, F, 0, 1, false},                                   // RAND
    {221, 0, 0, 0, Y, 0, 0, true},   {308, 0, 0, 0, Y, 0, 0, true},   // DATABASE USER
    {64, 0, 0, 0, Identifier, 2, 2, true},                            // CONVERT
};

bool isWord(const Ast* a, int low, int high)
{
    return a && a->type() >= low && a->type() <= high;
}

bool isValue(const Ast* a)
{
    return a && a->type() == ValueExpression;
}

// The side of STRIP: BOTH, LEADING or TRAILING, or B, L or T (which read
// as names, since single letters also name tables and columns).
bool isStripSide(Ast* a)
{
    int t = a ? a->type() : 0;
    if (t == 69 || t == 71 || t == 73)
        return true;
    std::string text;
    if (t == ValueExpression)
        a->getStr(text);
    return text == "B" || text == "L" || text == "T";
}

Ast* nth(Ast* head, int n)
{
    while (head && n-- > 0)
        head = head->peer();
    return head;
}

// The keyword of a function's name leaf (CONCAT and XOR leaves carry their
// operator types).
int nameToken(const Ast* name)
{
    if (name->type() == ConcatOp)
        return 124;
    if (name->type() == XorWord)
        return 151;
    return name->type();
}

// The arguments between the parentheses of a call chain, commas left out;
// false when the call has one of the IN or FROM shapes.
bool plainArguments(Ast* call, std::vector<Ast*>& args)
{
    Ast* a = nth(call, 2);
    for (; a && a->peer(); a = a->peer()) {
        if (a->type() == Comma)
            continue;
        if (a->type() == 214 || a->type() == 269 || a->type() == DistinctWord || a->type() == AllWord)
            return false; // IN, FROM, DISTINCT, ALL
        args.push_back(a);
    }
    return true;
}

// MAX and MIN of one argument, with or without DISTINCT or ALL, are the
// set functions.
bool isSetFunction(int token, Chain call)
{
    if (token != 224 && token != 225)
        return false;
    Ast* third = nth(call.head, 2);
    int n = length(call);
    bool quantified = third->type() == DistinctWord || third->type() == AllWord;
    return quantified ? n == 5 && isValue(nth(call.head, 3)) : n == 4 && isValue(third);
}

bool specialShapeFits(int token, Chain call)
{
    int n = length(call);
    Ast* c = call.head;
    if (token == 176) // POSITION(a IN b)
        return n == 6 && isValue(nth(c, 2)) && nth(c, 3)->type() == 214 && isValue(nth(c, 4));
    if (token == 146) // TRIM(LEADING s FROM x)
        return n == 7 && isWord(nth(c, 2), 69, 73) && isValue(nth(c, 3)) && isValue(nth(c, 5));
    return false;
}

bool argumentsFit(int token, const std::vector<Ast*>& args, int min, int max)
{
    int n = int(args.size());
    if (token == 142 && n >= 2) // STRIP(x, side [, string])
        return n <= 3 && isValue(args[0]) && isStripSide(args[1]) && (n == 2 || isValue(args[2]));
    if (token == 97 || token == 98) // TIMESTAMPADD/DIFF(interval, a, b)
        return n == 3 && isWord(args[0], 99, 105) && isValue(args[1]) && isValue(args[2]);
    if (token == 64) // CONVERT(x, type)
        return n == 2 && isValue(args[0]) && isWord(args[1], 367, 385);
    if (token == 82 && n == 2) // CHAR(x, ISO|USA|EUR|JIS)
        return isValue(args[0]) && isWord(args[1], 330, 333);
    if (n < min || n > max)
        return false;
    for (Ast* a : args)
        if (!isValue(a))
            return false;
    return true;
}

// DATE(x, format [, CHAR]) names a legacy date column.
bool isLegacyDate(int token, const std::vector<Ast*>& args)
{
    int n = int(args.size());
    return token == 94 && (n == 2 || n == 3) && isValue(args[0]) && isWord(args[1], 352, 366) &&
           (n == 2 || args[2]->type() == 82);
}

// Checks a call against its table row and builds the node of its family.
bool checkedCall(LexContext& run, Chain call, bool escaped, Chain& out)
{
    int token = nameToken(call.head);
    const FunctionRule* rule = functionRule(token);
    std::vector<Ast*> args;
    int family = 0;
    bool plain = plainArguments(call.head, args);
    if (plain && isLegacyDate(token, args))
        family = LegacyDate;
    else if (isSetFunction(token, call))
        family = SetFunction;
    else if (rule && !plain && specialShapeFits(rule->token, call))
        family = escaped ? rule->escapeFamily : rule->bareFamily;
    else if (rule && plain && escaped && rule->escapeFamily &&
             argumentsFit(rule->token, args, rule->escapeMin, rule->escapeMax))
        family = rule->escapeFamily;
    else if (rule && plain && !escaped && rule->bareFamily &&
             argumentsFit(rule->token, args, rule->bareMin, rule->bareMax))
        family = rule->bareFamily;
    if (!family) {
        drop(call);
        return false;
    }
    out = node(family, {call});
    if (escaped && family != LegacyDate && rule->rewritten)
        return rewriteEscapeFunction(run, out);
    return true;
}

} // namespace

const FunctionRule* functionRule(int token)
{
    for (const FunctionRule& r : kRules)
        if (r.token == token)
            return &r;
    return nullptr;
}

// A call whose check or rewrite runs out of memory stays as it was, and the
// parse is marked failed (the parser must not free what the call holds).
bool guardedCall(LexContext& run, Chain call, bool escaped, Chain& out)
{
    out = call;
    try {
        return checkedCall(run, call, escaped, out);
    } catch (const std::bad_alloc&) {
        noteAllocationFailure();
        return true;
    }
}

bool bareCall(LexContext& run, Chain call, Chain& out)
{
    return guardedCall(run, call, false, out);
}

bool escapeCall(LexContext& run, Chain call, Chain& out)
{
    return guardedCall(run, call, true, out);
}

} // namespace sqlgram
