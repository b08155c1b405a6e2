/*
 * Works out the host type of an SQL expression by recursive descent over its tokens: sum calls
 * product, product calls unary, unary calls primary, and primary branches to literals, CAST, CASE,
 * calls and column references. The cursor i_ moves forward through the tokens, while a nested part
 * is copied into a Parser of its own that shares the ExpressionTypes and so its cache of
 * references. An empty result means an unknown type and does not stop the parse. typeOf gives an
 * answer only if the whole expression was consumed.
 */
#include "expression_types.h"

#include "commands.h"
#include "function_types.h"
#include "select_list.h"
#include "sqlite_handles.h"

#include <algorithm>
#include <set>
#include <sqlite3.h>

namespace kvhost {

namespace {

using Tokens = std::vector<Token>;
using Typed = std::optional<Column>;

bool nameToken(const Token& k) { return !k.word.empty() || (!k.text.empty() && k.text[0] == '"'); }

// The parser over one expression's tokens.
class Parser {
public:
    Parser(ExpressionTypes& types, Tokens t) : types_(types), t_(std::move(t)) {}
    Typed expression() { return sum(); }
    bool atEnd() const { return i_ >= t_.size(); }

private:
    Typed sum();
    Typed product();
    Typed unary();
    Typed primary();
    Typed literal();
    Typed call(const std::string& name);
    Typed cast();
    Typed caseExpression();
    std::vector<Tokens> arguments(size_t open, size_t close) const;
    const std::string& text(size_t at) const
    {
        static const std::string none;
        return at < t_.size() ? t_[at].text : none;
    }

    ExpressionTypes& types_;
    // Constant, so the reference that primary holds to the current token stays valid while i_
    // moves on.
    const Tokens t_;
    size_t i_ = 0;
};

Typed combine(char op, const Typed& a, const Typed& b)
{
    // An unknown side takes the type of the known one: PRICE + ? has the type of PRICE.
    if (!a || !b)
        return a ? a : b;
    if (op == '|')
        return concatenatedType(*a, *b);
    // If one side is a number, that side decides; if neither is, the right one does.
    if (!isNumeric(*a) || !isNumeric(*b))
        return isNumeric(*a) ? a : b;
    return arithmeticType(op, *a, *b);
}

Typed Parser::sum()
{
    Typed left = product();
    while (!atEnd()) {
        // The operator || arrives as two tokens, hence the look at the next one and the step of
        // two below. It shares the precedence of + and -.
        char op = text(i_) == "+" ? '+' : text(i_) == "-" ? '-' : text(i_) == "|" && text(i_ + 1) == "|" ? '|' : 0;
        if (!op)
            break;
        i_ += op == '|' ? 2 : 1;
        left = combine(op, left, product());
    }
    return left;
}

Typed Parser::product()
{
    Typed left = unary();
    while (!atEnd() && (text(i_) == "*" || text(i_) == "/")) {
        char op = text(i_++)[0];
        left = combine(op, left, unary());
    }
    return left;
}

Typed Parser::unary()
{
    if (text(i_) == "-" || text(i_) == "+")
        ++i_;
    return primary();
}

std::vector<Tokens> Parser::arguments(size_t open, size_t close) const
{
    std::vector<Tokens> args(1);
    for (size_t k = open + 1; k < close; ++k) {
        if (t_[k].text == ",") {
            args.emplace_back();
            continue;
        }
        // A parenthesised group is copied whole, so its commas do not split the argument.
        size_t end = t_[k].text == "(" ? matchingParenthesis(t_, k) : k;
        args.back().insert(args.back().end(), t_.begin() + static_cast<long>(k), t_.begin() + static_cast<long>(end) + 1);
        k = end;
    }
    // F() has no arguments, not a single empty one.
    if (args.size() == 1 && args[0].empty())
        args.clear();
    return args;
}

Typed Parser::literal()
{
    const Token& k = t_[i_++];
    if (k.text[0] == '\'') {
        size_t quotes = static_cast<size_t>(std::count(k.text.begin(), k.text.end(), '\''));
        // A doubled quote stands for one character: 'it''s' has 7 characters, 4 of them quotes, so
        // its length is 7 - 2 - 1 = 4. An empty text still gets length 1.
        return hostColumn(kVarchar, false, static_cast<uint16_t>(std::max<size_t>(k.text.size() - 2 - (quotes - 2) / 2, 1)));
    }
    size_t point = k.text.find('.');
    if (point == std::string::npos) {
        // With ten digits on both sides, comparing as text equals comparing as numbers: 2147483647
        // is an INTEGER, 2147483648 a DECIMAL(10,0).
        if (k.text.size() < 10 || (k.text.size() == 10 && k.text <= "2147483647"))
            return hostColumn(kInteger, false);
        return decimalColumn(static_cast<int>(k.text.size()), 0, false);
    }
    // A lone zero before the point is not counted: 0.5 is DECIMAL(1,1), while 12.50 is
    // DECIMAL(4,2).
    size_t digits = k.text.size() - 1 - (k.text[0] == '0' && point == 1 ? 1 : 0);
    return decimalColumn(static_cast<int>(digits), static_cast<int>(k.text.size() - point - 1), false);
}

Typed Parser::primary()
{
    if (atEnd())
        return std::nullopt;
    const Token& k = t_[i_];
    if (k.text == "(") {
        size_t close = matchingParenthesis(t_, i_);
        Tokens inner(t_.begin() + static_cast<long>(i_) + 1, t_.begin() + static_cast<long>(close));
        i_ = close + 1;
        if (!inner.empty() && inner[0].word == "SELECT")
            return std::nullopt;
        Parser p(types_, inner);
        return p.expression();
    }
    if (k.text[0] == '\'' || (k.word.size() && std::isdigit(static_cast<unsigned char>(k.word[0]))))
        return literal();
    if (k.word == "CAST" && text(i_ + 1) == "(")
        return cast();
    if (k.word == "CASE")
        return caseExpression();
    if (k.word == "NULL" || k.text == "?") {
        ++i_;
        return std::nullopt;
    }
    if (k.word == "CURRENT_DATE" || k.word == "CURRENT_TIME" || k.word == "CURRENT_TIMESTAMP") {
        ++i_;
        return hostColumn(k.word == "CURRENT_DATE" ? kDate : k.word == "CURRENT_TIME" ? kTime : kTimestamp, false);
    }
    if (!k.word.empty() && text(i_ + 1) == "(")
        return call(k.word);
    std::string reference;
    for (; i_ < t_.size() && (nameToken(t_[i_]) || t_[i_].text == "."); ++i_)
        reference += t_[i_].text;
    // A token that starts nothing known is stepped over, such as the * of COUNT(*), whose type
    // stays unknown.
    return reference.empty() ? (++i_, std::nullopt) : types_.columnReference(reference);
}

Typed Parser::cast()
{
    size_t close = matchingParenthesis(t_, i_ + 1);
    if (close == i_ + 1) {
        i_ = t_.size();
        return std::nullopt;
    }
    size_t as = i_ + 2;
    while (as < close && t_[as].word != "AS")
        as = t_[as].text == "(" ? matchingParenthesis(t_, as) + 1 : as + 1;
    Parser inner(types_, Tokens(t_.begin() + static_cast<long>(i_) + 2, t_.begin() + static_cast<long>(as)));
    Typed value = inner.expression();
    std::string type;
    // Joins the tokens of the type again, with one blank where there were blanks, into the form of
    // a column declaration.
    for (size_t k = as + 1; k < close; ++k)
        type += t_[k].space.empty() || type.empty() ? t_[k].text : " " + t_[k].text;
    i_ = close + 1;
    if (as >= close)
        return std::nullopt;
    Column target = declaredColumn("", upper(type));
    // A value of unknown type, such as a parameter marker, counts as nullable.
    return withNullability(target, !value || value->nullable());
}

Typed Parser::caseExpression()
{
    std::vector<Column> results;
    bool hasElse = false, unknown = false;
    size_t k = i_ + 1;
    for (; k < t_.size() && t_[k].word != "END"; ++k) {
        if (t_[k].text == "(") {
            k = matchingParenthesis(t_, k);
            continue;
        }
        // Conditions after WHEN are passed over, because the type comes from the expressions after
        // THEN and ELSE.
        if (t_[k].word != "THEN" && t_[k].word != "ELSE")
            continue;
        hasElse = hasElse || t_[k].word == "ELSE";
        size_t end = k + 1;
        for (; end < t_.size() && t_[end].word != "WHEN" && t_[end].word != "ELSE" && t_[end].word != "END"; ++end)
            if (t_[end].text == "(")
                end = matchingParenthesis(t_, end);
        Parser p(types_, Tokens(t_.begin() + static_cast<long>(k) + 1, t_.begin() + static_cast<long>(end)));
        if (Typed r = p.expression())
            results.push_back(*r);
        else
            unknown = true;
        // Leaves k on the last token of the branch, so that the loop's own step lands on the WHEN,
        // ELSE or END that ended it and an ELSE is not missed.
        k = end - 1;
    }
    i_ = k + 1;
    if (results.empty())
        return std::nullopt;
    Column out = commonType(results, true);
    // Without an ELSE, a CASE that matches no condition is null. A branch of unknown type, such as
    // NULL, makes the result nullable too.
    return withNullability(out, out.nullable() || !hasElse || unknown);
}

Typed Parser::call(const std::string& name)
{
    size_t close = matchingParenthesis(t_, i_ + 1);
    std::vector<Tokens> raw = arguments(i_ + 1, close);
    i_ = close + 1;
    std::vector<FunctionArgument> args;
    for (Tokens& a : raw) {
        // Left in place, the keyword would be read as part of the column reference.
        if (!a.empty() && (a[0].word == "DISTINCT" || a[0].word == "ALL"))
            a.erase(a.begin());
        Parser p(types_, a);
        // The tokens go along with the type because some rules read literal arguments, such as the
        // 9 and 2 of DECIMAL(x,9,2).
        args.push_back({p.expression(), a});
    }
    return functionType(name, args);
}

} // namespace

std::optional<Column> ExpressionTypes::typeOf(const Tokens& expression)
{
    Parser p(*this, expression);
    Typed t = p.expression();
    // Tokens left over, as from the = on in A = B, mean that the parser does not cover the
    // expression.
    return p.atEnd() ? t : std::nullopt;
}

void applyNotNull(sqlite3* db, const char* schema, const char* table, const char* name, Column& c)
{
    int notNull = 0;
    if (schema && table && name &&
        sqlite3_table_column_metadata(db, schema, table, name, nullptr, nullptr, &notNull, nullptr, nullptr) ==
            SQLITE_OK)
        c = withNullability(c, !notNull);
}

std::optional<Column> ExpressionTypes::columnReference(const std::string& reference)
{
    // Failed lookups are kept as well, so an unknown name is prepared once. The key is the
    // spelling, and the answers hold for this object's one scope.
    auto found = references_.find(reference);
    if (found != references_.end())
        return found->second;
    std::optional<Column> out;
    // The statement is prepared but not run. SQLite reports a declared type for a direct column
    // and none for an expression, so a name that stands for an expression stays unknown.
    std::string sql = scope_.with + " SELECT " + reference + " " + scope_.from;
    SqliteStatement stmt;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, stmt.out(), nullptr) == SQLITE_OK && stmt &&
        sqlite3_column_count(stmt) == 1 && sqlite3_column_decltype(stmt, 0)) {
        Column c = describeColumn(stmt, 0);
        applyNotNull(db_, sqlite3_column_database_name(stmt, 0), sqlite3_column_table_name(stmt, 0),
                     sqlite3_column_origin_name(stmt, 0), c);
        out = c;
    }
    references_[reference] = out;
    return out;
}

} // namespace kvhost
