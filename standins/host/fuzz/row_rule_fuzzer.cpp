// Arbitrary bytes as a row rule: a rule the check passes, put in the
// parentheses the host reads it in, must end inside them, with no
// statement separator, comment or control character, so that no stored
// rule can reach past the table it restricts.
#include "dialect_tokens.h"
#include "row_rules.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string rule(reinterpret_cast<const char*>(data), size);
    if (kvhost::rowRuleProblem(rule))
        return 0;
    if (rule.size() > kvhost::kMaxRowRuleLength)
        std::abort();
    for (char c : rule)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            std::abort();
    const std::vector<kvhost::Token> tokens = kvhost::tokenize("(" + rule + ")");
    size_t last = tokens.size() - 1;
    while (last > 0 && tokens[last].text.empty())
        --last;
    if (kvhost::matchingParenthesis(tokens, 0) != last)
        std::abort();
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i].text;
        const std::string next = i + 1 < tokens.size() && tokens[i + 1].space.empty() ? tokens[i + 1].text : "";
        if (t == ";" || (t == "-" && next == "-") || (t == "/" && next.rfind('*', 0) == 0))
            std::abort();
    }
    return 0;
}
