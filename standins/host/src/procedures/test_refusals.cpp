/*
 * Lets a test queue refusals on its job and has later statements consume them. refuseNextStatement
 * checks the request and appends an entry of verb, library, table and SQLCODE; takeTestRefusal
 * looks for the first entry that fits a statement, removes it and returns the error to send. The
 * list belongs to the job, so entries wait there until a statement matches.
 */
#include "test_refusals.h"

#include "dialect_tokens.h"
#include "library_objects.h"

#include <cstdlib>
#include <map>

namespace kvhost {

namespace {

// The SQLSTATE of the SQLCODEs a test refuses with; others get 58004.
std::string stateOf(int32_t sqlcode)
{
    static const std::map<int32_t, std::string> states = {
        {-204, "42704"}, {-407, "23502"}, {-551, "42501"}, {-601, "42710"}, {-803, "23505"},
        {-904, "57011"}, {-913, "57033"}, {-443, "38501"}, {-440, "42884"}, {-104, "42601"}};
    auto it = states.find(sqlcode);
    return it == states.end() ? "58004" : it->second;
}

// Whether the text names TABLE (or LIB.TABLE / LIB/TABLE when the refusal is qualified).
bool namesTable(const std::string& hostSql, const std::string& library, const std::string& table)
{
    const std::vector<Token> t = tokenize(hostSql);
    for (size_t i = 0; i < t.size(); ++i) {
        if (heldName(t[i]) != table)
            continue;
        // For LIB.ORDERS the table is token 2, the separator token 1 and the library token 0,
        // hence i >= 2. A refusal without a library matches the name qualified or not; one with a
        // library needs it written in the statement.
        const bool qualified = i >= 2 && (t[i - 1].text == "." || t[i - 1].text == "/");
        if (library.empty() || (qualified && heldName(t[i - 2]) == library))
            return true;
    }
    return false;
}

} // namespace

void refuseNextStatement(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    // Outside test mode the answer is that of a procedure which does not exist.
    if (!job.config().forTests) {
        replySqlError(reply, request, -440, "42884", "Procedure " + call.name + " not found.");
        return;
    }
    const std::optional<std::string> table = positionalArgument(call, 0), verb = positionalArgument(call, 1),
                                     code = positionalArgument(call, 2);
    char* end = nullptr;
    const long sqlcode = code ? std::strtol(code->c_str(), &end, 10) : 0;
    // The null test on code comes before *end is read, because end is set only when strtol ran.
    // Empty text converts to 0 and is refused by the sign test, so accepted codes run from -9999
    // to -1.
    if (call.parameters.size() != 3 || !table || !verb || !code || *end != '\0' || sqlcode >= 0 || sqlcode < -9999) {
        replyWrongArguments(call, request, reply);
        return;
    }
    const std::string name = upper(*table);
    // "lib/orders" is split into LIB and ORDERS; a name without a separator leaves the library
    // empty.
    const size_t dot = name.find_first_of("./");
    job.testRefusals.push_back({upper(*verb), dot == std::string::npos ? "" : name.substr(0, dot),
                                dot == std::string::npos ? name : name.substr(dot + 1), static_cast<int32_t>(sqlcode)});
    replySqlOk(reply, request);
}

std::optional<HostSqlError> takeTestRefusal(Job& job, const std::string& verb, const std::string& hostSql)
{
    for (auto it = job.testRefusals.begin(); it != job.testRefusals.end(); ++it) {
        if (it->verb != upper(verb) || !namesTable(hostSql, it->library, it->table))
            continue;
        // The error is built before the erase, which invalidates the iterator.
        const HostSqlError refused{it->sqlcode, stateOf(it->sqlcode), "Refused for a test on " + it->table + "."};
        job.testRefusals.erase(it);
        return refused;
    }
    return std::nullopt;
}

} // namespace kvhost
