// Writes the connection-string fuzzer's seeds with the driver's own pair
// writer: a completed string as SQLDriverConnect gives it back (a password
// in brace form), a browse result of a named driver with its library list,
// and an application's string with a keyword the driver does not know.
#include "KvSeedWriter.h"
#include "connectstring.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<const char*, std::string>>;

std::string Written(std::string start, const Pairs& pairs)
{
    for (const auto& [keyword, value] : pairs)
        start += ConnectPair(keyword, value);
    return start;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    kvseeds::Write(folder, "completed",
                   Written("", {{"DSN", "KVNOPARK"}, {"UID", "KVUSER"}, {"PWD", "A;B}C"}, {"APP", "TESTAPP"},
                                {"AppVersion", "1.2"}, {"Collection", "KVDEMO"}}));
    kvseeds::Write(folder, "browse_result",
                   Written("Driver={Kestrova ODBC};", {{"UID", "KVUSER"}, {"PWD", "{braced}"}, {"Library", "QGPL"},
                                                       {"LibraryList", "*Default KVDEMO"}}));
    kvseeds::Write(folder, "stray_keyword",
                   Written("", {{"DSN", "KVNOPARK"}, {"UID", "user name"}, {"Colour", "blue"}, {"PWD", ""}}));
    return 0;
}
