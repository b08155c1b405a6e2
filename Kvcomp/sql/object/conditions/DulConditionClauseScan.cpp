// Reading a condition's texts and trees without writing them again: whether
// two texts parse to the same tokens, and what a tree holds.
#include "DulConditionClauseScan.h"

#include "DulGrammarCodes.h"

#include <DulAbstractSyntaxTree.h>

#include <cstdint>
#include <cstring>

namespace G = DulGrammar;

namespace {

using Node = DulAbstractSyntaxTree;

// Blanks next to a parenthesis or comma never change the tokens read.
bool IsLoneToken(char c)
{
    return c == '(' || c == ',';
}

// Whether the eight characters at `x` and `y` are equal and hold neither
// an apostrophe nor a double quote.
bool SameWordWithoutQuotes(const char* x, const char* y)
{
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, x, sizeof a);
    std::memcpy(&b, y, sizeof b);
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    auto holdsZero = [](std::uint64_t v) { return ((v - ones) & ~v & highs) != 0; };
    return a == b && !holdsZero(a ^ (ones * '\'')) && !holdsZero(a ^ (ones * '"'));
}

// Whether the text (up to its first NUL, as a search for the marks reads
// it) holds "--" or "/*": one pass for both marks.
bool HoldsCommentMark(const CString& text)
{
    for (const char* at = std::strpbrk(text, "-/"); at != nullptr; at = std::strpbrk(at + 1, "-/")) {
        if (at[1] == (at[0] == '-' ? '-' : '*'))
            return true;
    }
    return false;
}

} // namespace

namespace ConditionScan {

bool SameTokens(const CString& a, const CString& b)
{
    if (HoldsCommentMark(a) || HoldsCommentMark(b))
        return a == b;
    const char *x = a, *xEnd = x + a.GetLength(), *y = b, *yEnd = y + b.GetLength();
    char quote = 0;
    const char* last = nullptr;
    for (;;) {
        // Eight equal characters without a quote, the last no blank, read as
        // one at a time would: blank runs inside them are equal and whole.
        while (xEnd - x >= 8 && yEnd - y >= 8 && x[7] != ' ' && SameWordWithoutQuotes(x, y)) {
            x += 8;
            y += 8;
            last = x - 1;
        }
        while (x < xEnd && y < yEnd && *x == *y && *x != ' ' && *x != '\'' && *x != '"') {
            last = x++;
            ++y;
        }
        if (quote == 0) {
            const char *xFrom = x, *yFrom = y;
            while (x < xEnd && *x == ' ')
                ++x;
            while (y < yEnd && *y == ' ')
                ++y;
            const bool edge = last == nullptr || x == xEnd || IsLoneToken(*last) || IsLoneToken(*x);
            if ((x == xFrom) != (y == yFrom) && !edge)
                return false;
        }
        if (x == xEnd || y == yEnd)
            return x == xEnd && y == yEnd;
        if (*x != *y)
            return false;
        if (quote == 0 && (*x == '\'' || *x == '"'))
            quote = *x;
        else if (*x == quote)
            quote = 0;
        last = x++;
        ++y;
    }
}

// No literal holds either, so the walk does not enter them.
bool HoldsFunctionsOrVariables(const Node* tree)
{
    for (const Node* node = tree; node != nullptr;) {
        const int kind = node->GetType();
        if (kind == G::ScalarFunction || kind == G::Variable)
            return true;
        node = node->NextBelow(tree, kind != G::Literal);
    }
    return false;
}

// Told from the first symbol written when that starts with a visible character.
bool WritesNothing(Node* tree)
{
    for (const Node* node = tree; node != nullptr; node = node->NextBelow(tree)) {
        const CString& symbol = node->GetSymbol();
        if (!symbol.IsEmpty() && static_cast<unsigned char>(symbol[0]) > ' ')
            return false;
        if (!symbol.IsEmpty())
            break;
    }
    CString text;
    tree->GetString(text, 0, 0);
    text.TrimLeft();
    return text.IsEmpty();
}

} // namespace ConditionScan
