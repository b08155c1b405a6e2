// Rewrites of the escape functions into the host's SQL. A rewrite replaces
// the call's pieces by new leaves and by the call's own arguments (deep
// copies where an argument is used more than once).
#include "sqlescapes.h"

#include "ast.h"
#include "sqlactions.h"
#include "sqlnodes.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace sqlgram {
namespace {

using namespace sqlnode;

// A piece of a host form: a text leaf, or (text null) argument number arg.
struct Piece {
    const char* text;
    int arg;
    int space;
    int type;
};

constexpr Piece T(const char* text, int space = 1, int type = Identifier) { return {text, -1, space, type}; }
constexpr Piece A(int arg) { return {nullptr, arg, 1, 0}; }

// Collects the nodes after the name and the opening parenthesis. The loop stops at the last child,
// which has no peer, so the closing parenthesis stays out and f() gives an empty list. The
// pointers still belong to the call and die with its children.
std::vector<Ast*> argumentsOf(Ast* call)
{
    std::vector<Ast*> args;
    for (Ast* a = call->getNode(2); a && a->peer(); a = a->peer())
        if (a->type() != Comma)
            args.push_back(a);
    return args;
}

// The integer an argument's text starts with (its first 12 characters).
long integerArgument(Ast* arg)
{
    std::string text;
    arg->getStr(text);
    text = text.substr(0, 12);
    return std::strtol(text.c_str(), nullptr, 10);
}

// Replaces the call's children by the pieces; every use of an argument is a
// deep copy of it, and the call's old children go.
void rebuild(Ast* call, const std::vector<Piece>& pieces)
{
    // These pointers lead into the call's own children, so every copy must be made before the old
    // children are deleted below.
    std::vector<Ast*> args = argumentsOf(call);
    Chain built;
    try {
        for (const Piece& p : pieces) {
            Ast* leaf = p.text ? newNode(p.type, p.text, int(std::char_traits<char>::length(p.text)), p.space)
                               : copyNode(*args[size_t(p.arg)]);
            if (leaf)
                built = cat({built, single(leaf)});
        }
    } catch (...) {
        drop(built); // the call keeps its own children
        throw;
    }
    while (call->child())
        call->deleteNode(0);
    call->appendNode(built.head);
}

// Gives the host type's text and, through type, the leaf type that goes with it. argumentsFit
// admits tokens 367 to 385, so the default serves 369, 380 and 383.
const char* convertTarget(int token, int& type)
{
    switch (token) {
    case 367: type = 84; return "DECIMAL(20)";
    case 368: type = 82; return "CHAR(40) FOR BIT DATA";
    case 370: type = 82; return "CHAR(40)";
    case 371: type = 94; return "DATE";
    case 372: type = 31; return "DECIMAL(31,4)";
    case 373: case 374: type = 126; return "DOUBLE";
    case 375: type = 92; return "INTEGER";
    case 376: type = 31; return "VARCHAR(2048) FOR BIT DATA";
    case 377: type = 31; return "VARCHAR(2048)";
    case 378: type = 31; return "NUMERIC(31,4)";
    case 379: type = 75; return "REAL";
    case 381: type = 95; return "TIME";
    case 382: type = 96; return "TIMESTAMP";
    case 384: type = 31; return "VARCHAR(40) FOR BIT DATA";
    case 385: type = 87; return "VARCHAR(40)";
    default: type = 90; return "SMALLINT"; // SQL_BIT, SQL_SMALLINT, SQL_TINYINT
    }
}

// Relies on the child order name, parenthesis, value, comma, type, parenthesis: with type token
// 375, CONVERT(x, type) becomes CAST(x AS INTEGER), and x stays in place.
void convert(Ast* call)
{
    call->setChildSym(0, "CAST", 160, 1);
    call->setChildSym(3, "AS", 260, 1);
    int type = 0;
    const char* target = convertTarget(call->getChildType(4), type);
    call->setChildSym(4, target, type, 1);
}

Chain literalNode(const std::string& text, bool underValue)
{
    Chain literal = node(StringLiteral, {single(newNode(StringToken, text, 1))});
    return underValue ? node(Value, {literal}) : literal;
}

// CHAR(n): the one character of code n. A code that is no printable byte
// becomes a hexadecimal literal, so that no NUL enters the statement text.
Chain characterOf(long code)
{
    // Codes 1 to 255 take the quoted form. Zero and negative codes give X'00', and larger ones
    // keep their low byte: 321 is 0x141 and gives X'41'.
    int byte = code < 0 ? 0 : int(code & 0xff);
    if (code > 0 && code < 256)
        return literalNode(quoted(std::string(1, char(byte))), false);
    char hex[8];
    std::snprintf(hex, sizeof hex, "X'%02X'", byte);
    return node(HexValue, {single(newNode(HexLiteral, hex, 1))});
}

// Builds the difference from the interval's table row. Subtracting two TIME values yields the
// digits hhmmss, two DATE values yyyymmdd, and MOD and division pick the units apart. From
// 09:15:00 to 10:30:00 on one day the digits are 11500: /100 and MOD 100 give 15, /10000 gives 1
// hour or 60, in total 75 minutes.
void timestampDifference(Ast* call, int interval)
{
    // The bytes \1 and \2 stand for operands, and a null pointer ends each row. Rows 0 and 1 fill
    // all 15 slots, terminator included, and so continue in kFracTail and kSecondTail.
    static const char* const kPieces[7][15] = {
        {"(((DAYS(", "\1", ")-DAYS(", "\2", "))*86400+MOD(INTEGER(", "\1", " - ", "\2",
         "),100)+MOD(INTEGER(", "\1", " - ", "\2", ")/100,100)*60+MOD(INTEGER(", "\1", nullptr},
        {"(DAYS(", "\1", ")-DAYS(", "\2", "))*86400+MOD(INTEGER(TIME(", "\1", ") - TIME(", "\2",
         ")),100)+MOD((INTEGER(TIME(", "\1", ") - TIME(", "\2", "))/100),100)*60+MOD((INTEGER(TIME(", "\1", nullptr},
        {"(DAYS(", "\1", ")-DAYS(", "\2", "))*1440+MOD(INTEGER(TIME(", "\1", ") - TIME(", "\2",
         "))/100,100)+MOD(INTEGER(TIME(", "\1", ") - TIME(", "\2", "))/10000,100)*60", nullptr},
        {"(DAYS(", "\1", ")-DAYS(", "\2", "))*24+MOD(INTEGER((TIME(", "\1", ")) - (TIME(", "\2",
         ")))/10000,100)", nullptr},
        {"DAYS(", "\1", ")-DAYS(", "\2", ")", nullptr},
        {"MOD(INTEGER(DATE(", "\1", ")-DATE(", "\2", "))/100,100)+(INTEGER(DATE(", "\1", ")-DATE(", "\2",
         "))/10000)*12", nullptr},
        {"INTEGER(DATE(", "\1", ")-DATE(", "\2", "))/10000", nullptr},
    };
    // Scales the seconds to microseconds, adds the fraction and multiplies by 1000: ODBC counts
    // this interval in billionths of a second.
    static const char* const kFracTail[] = {" - ", "\2", ")/10000,100)*3600)*1000000+INTEGER(MOD(", "\1", " - ",
                                            "\2", ",1.0)*1000000.0))*1000", nullptr};
    static const char* const kSecondTail[] = {") - TIME(", "\2", "))/10000),100)*3600", nullptr};
    std::vector<Piece> pieces{T("(", 1, OpenParen)};
    // ODBC's difference is the second timestamp less the first: the
    // pieces' first operand (\1) is the call's second timestamp.
    auto add = [&pieces](const char* const* list) {
        for (; *list; ++list)
            pieces.push_back(**list == '\1' ? A(2) : **list == '\2' ? A(1) : T(*list));
    };
    // Holds for intervals 99 to 105, which argumentsFit has checked; another value would index
    // outside kPieces.
    int row = interval - 99; // SQL_TSI_FRAC_SECOND .. SQL_TSI_YEAR
    add(kPieces[row]);
    if (row == 0)
        add(kFracTail);
    if (row == 1)
        add(kSecondTail);
    pieces.push_back(T(")", 1, CloseParen));
    rebuild(call, pieces);
}

// The interval picks the closing text: 103 gives index 4, and a count of 3 on t becomes (t + (3)
// DAYS ). Each unit text closes both the count's parenthesis and the outer one. Fractions arrive
// in billionths, hence the division by 1000.
void timestampAdd(Ast* call, int interval)
{
    static const char* const kUnits[] = {" / 1000) MICROSECONDS )", ") SECONDS )", ") MINUTES )",
                                         ") HOURS )", ") DAYS )", ") MONTHS )", ") YEARS )"};
    rebuild(call, {T("(", 1, OpenParen), A(2), T("+ ("), A(1), T(kUnits[interval - 99])});
}

bool repeat(Ast* call)
{
    std::vector<Ast*> args = argumentsOf(call);
    long count = integerArgument(args[1]);
    std::string text;
    args[0]->getStr(text);
    // Each copy is reckoned as its text plus 8 characters for the operator and its blanks. A text
    // of 4 characters costs 12, so 2730 copies (32760) pass and 2731 (32772) do not.
    if (count > 1 && count * long(text.size() + 8) > kMaxGeneratedText)
        return false;
    std::vector<Piece> pieces{A(0)};
    for (long i = 1; i < count; ++i) {
        pieces.push_back(T("CONCAT", 1, ConcatOp));
        pieces.push_back(A(0));
    }
    rebuild(call, pieces);
    return true;
}

// Joins the part before the start, the new text and what follows the removed characters.
// INSERT('abcdef', 2, 3, 'X') takes 'a', 'X' and two characters from position 5: 'aXef'. MIN keeps
// the tail's start inside the string: removing 5 from position 2 gives start 6 with length 0, not
// start 7.
void insertString(Ast* call)
{
    rebuild(call, {T("SUBSTR("), A(0), T(", 1,", 0), A(1), T("- 1 ) CONCAT"), A(3), T("CONCAT SUBSTR("),
                   A(0), T(",MAX(1,MIN(LENGTH(", 0), A(0), T("),"), A(1), T("+", 1, Plus), A(2),
                   T(")),MAX(0,MIN(LENGTH("), A(0), T("),LENGTH("), A(0), T(")-("), A(1), T("+", 1, Plus),
                   A(2), T("-1))))")});
}

// Returns false only when SPACE or REPEAT would grow too long; out then still holds the call,
// which rewriteEscapeFunction frees. Cases that replace the node read its arguments before
// dropping it.
bool stringRewrite(int token, Chain& out)
{
    Ast* call = out.head;
    switch (token) {
    case 82: { // CHAR
        long code = integerArgument(argumentsOf(call)[0]);
        drop(out);
        out = characterOf(code);
        return true;
    }
    case 141: { // SPACE
        long count = integerArgument(argumentsOf(call)[0]);
        if (count > kMaxGeneratedText)
            return false;
        // A negative count is taken as 0, since converted to size_t it would ask for a huge
        // string.
        std::string blanks = quoted(std::string(size_t(count < 0 ? 0 : count), ' '));
        drop(out);
        out = literalNode(blanks, true);
        return true;
    }
    case 137: return repeat(call);
    case 52: insertString(call); return true;
    case 124: // CONCAT
        // Deleting the last child first keeps the lower indexes valid. What remains is a, comma,
        // b, and the comma at index 1 becomes the operator.
        call->deleteNode(call->numNodes() - 1);
        call->deleteNode(1);
        call->deleteNode(0);
        call->setChildSym(1, "CONCAT", ConcatOp, 1);
        return true;
    case 277: // LEFT
        call->setChildSym(0, "SUBSTR", 143, 1);
        call->insertNode(identifierLeaf(", 1", 0), 3);
        return true;
    case 139: // RIGHT
        // RIGHT('abcde', 2) starts at 5 - 2 + 1 = 4 and yields 'de'.
        rebuild(call, {T("SUBSTR", 1, 143), T("(", 1, OpenParen), A(0), T(",", 0, Comma), T("LENGTH("), A(0),
                       T(") -"), A(1), T("+ 1,"), A(1), T(")", 1, CloseParen)});
        return true;
    case 131: // LENGTH
        // ODBC's LENGTH does not count trailing blanks, so they are stripped first. The name leaf
        // opens one more parenthesis, and the last leaf closes both.
        call->setChildSym(0, "LENGTH( STRIP", 131, 1);
        call->setChildSym(call->numNodes() - 1, ", T ) )", CloseParen, 0);
        return true;
    case 135: case 140: // LTRIM, RTRIM
        call->setChildSym(0, "STRIP", 142, 1);
        call->insertNode(identifierLeaf(token == 135 ? ", L" : ", T", 0), call->numNodes() - 1);
        return true;
    case 144: call->setChildSym(0, "SUBSTR", 143, 1); return true;
    case 147: call->setChildSym(0, "TRANSLATE", 145, 1); return true;
    default: return true;
    }
}

void numericRewrite(int token, Chain& out)
{
    Ast* call = out.head;
    switch (token) {
    case 179: // PI
        drop(out);
        out = node(Value, {node(NumericLiteral, {single(newNode(DecimalNumber, "3.1415926535897936", 1))})});
        return;
    case 165: case 180: // DEGREES, RADIANS
        call->setChildSym(0, "FLOAT", 74, 1);
        call->appendNode(identifierLeaf(token == 165 ? "/3.1415926535897936*180.0" : "/180.0*3.1415926535897936", 1));
        return;
    // ODBC's LOG is the natural logarithm, the host's LN, and its LOG10 is the host's LOG. The
    // switch runs on the original token, so no name is changed twice.
    case 169: call->setChildSym(0, "LN", 168, 1); return;
    case 170: call->setChildSym(0, "LOG", 169, 1); return;
    default: return;
    }
}

} // namespace

bool rewriteEscapeFunction(LexContext&, Chain& out)
{
    Ast* call = out.head;
    int token = call->getChildType(0);
    // CONCAT's name leaf carries the operator type; the keyword number lets stringRewrite find its
    // case.
    if (token == ConcatOp)
        token = 124;
    bool ok = true;
    switch (call->type()) {
    case Identifier: convert(call); break;
    case NumericFunction: numericRewrite(token, out); break;
    case StringFunction: ok = stringRewrite(token, out); break;
    case SystemFunction:
        if (token == 221) { // DATABASE
            call->setChildSym(0, "CURRENT", 261, 1);
            call->setChildSym(1, "SERVER", 301, 1);
            call->deleteNode(2);
        } else { // USER
            call->deleteNode(2);
            call->deleteNode(1);
        }
        break;
    case DateFunction: {
        int interval = call->getChildType(2);
        if (token == 97)
            timestampAdd(call, interval);
        else
            timestampDifference(call, interval);
        break;
    }
    default: break;
    }
    // The rewrite may have freed the node that call points to, so only out is used from here.
    if (!ok)
        drop(out);
    return ok;
}

} // namespace sqlgram
