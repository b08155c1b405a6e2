// The attempts of a user without authority (PLAIN) as one table of data,
// run on the raw wire and through unixODBC and KVODBC alike: each step names
// who tries what and the outcome the host must give, in words both runners
// can tell (rows, "SQLnnnn", a command's refusal "CPFnnnn", "ok").
#pragma once

#include <string>
#include <vector>

namespace plainuser {

enum class Who { Admin, Plain, Seca };

enum class Via {
    Read,        // a query: the rows it gives
    Change,      // a statement without rows: the rows it changed
    Command,     // a host command
    Call,        // a procedure call "NAME(argument, ..)" (NULL or 'text'): its result rows
    Statistics,  // "LIB.TABLE": the table's row count in the statistics
};

struct Attempt {
    Who who;
    Via via;
    const char* text;
    const char* want;
    const char* names = nullptr;  // what a refusal's text must name, when given
};

// The profiles and options of the host the attempts run on.
std::vector<std::string> HostOptions();

// What the administrator sets up first: the library SEC, the table T (one
// row of PLAIN's, one of OTHER's) with its row rule OWNER = 'PLAIN' and its
// column SECRET excluded, the table HID excluded, and views over T made
// before the rights were set.
const std::vector<Attempt>& SetUp();

// Groups of attempts; each runs on a host just set up.
const std::vector<Attempt>& ViewsAndSubSelects();
const std::vector<Attempt>& ConflictClauses();
const std::vector<Attempt>& ProceduresAndStatistics();
const std::vector<Attempt>& BeyondTheUsersAuthority();
const std::vector<Attempt>& RefusalsNameTheObject();
const std::vector<Attempt>& GrantsHoldForOtherUsers();

// What a runner got, in the table's words: "ok" stands for any outcome
// that is not a refusal (a change's count, a command's completion message)
// where the attempt wants no more.
std::string Judged(const Attempt& attempt, const std::string& got);

// The arguments of a Via::Call text: none for NULL, the unquoted text else.
struct CallText {
    std::string name;
    std::vector<std::pair<bool, std::string>> arguments;  // (given, text)
};
CallText ParseCall(const std::string& text);

} // namespace plainuser
