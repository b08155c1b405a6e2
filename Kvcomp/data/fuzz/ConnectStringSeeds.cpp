// Writes the connect-string fuzzer's seeds with the attribute writer the
// data classes complete connect strings with: plain values, values that
// need quoting (a separator, a brace, blanks), and an empty value.
#include "KvSeedWriter.h"

#include <KvlConnectString.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::string Written(const std::vector<std::pair<const char*, const char*>>& attributes)
{
    CString connect;
    for (const auto& [key, value] : attributes)
        KvlAddConnectAttribute(connect, key, value);
    return std::string(connect);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    kvseeds::Write(folder, "plain", Written({{"DSN", "SALES"}, {"UID", "KVUSER"}, {"PWD", "SECRET"}}));
    kvseeds::Write(folder, "quoted",
                   Written({{"DSN", "Sales data"}, {"UID", "a;b"}, {"PWD", "{x}=y"}, {"DATABASE", "KVDEMO"}}));
    kvseeds::Write(folder, "empty_value", Written({{"DRIVER", "Kestrova ODBC"}, {"PWD", ""}, {"UID", "kvuser"}}));
    return 0;
}
