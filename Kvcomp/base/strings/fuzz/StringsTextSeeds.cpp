// Writes the string-utility fuzzer's seeds with the string writers
// themselves: a parameter text whose values DulString quoted, a comma
// field list built column by column, and text the charset conversions
// turned into UTF-8 from local and from UTF-16 text.
#include "DulString.h"
#include "KvSeedWriter.h"
#include "KvlCharsetConversions.h"

#include <string>
#include <vector>

namespace {

std::string Parameters()
{
    std::string text;
    const char* pairs[][2] = {{"DSN", "Sales data"}, {"uid", "kvuser"}, {"note", "a;b c"}};
    for (const auto& pair : pairs) {
        CString value = pair[1];
        DulString::QuoteString(value, '\'');
        text += std::string(pair[0]) + " = " + std::string(value) + ";";
    }
    return text;
}

std::string Fields()
{
    DulString fields;
    const char* values[] = {"12.50", "ORDERS", "a::b", "-3e4"};
    for (int n = 1; n <= 4; ++n)
        fields.ReplaceColumn(values[n - 1], n, ',');
    return std::string(fields);
}

std::string Utf8FromWide()
{
    const std::vector<unsigned short> wide = {'K', 0x00F8, 'b', 'e', 'n', 'h', 0x00E5, 'v', 'n', ' ', 0x20AC, 0xD83D,
                                              0xDE00};
    std::string out(UNICODEtoUTF8Size(wide.data(), wide.data() + wide.size()) + 1, '\0');
    UNICODEtoUTF8(wide.data(), wide.data() + wide.size(), out.data(), out.data() + out.size());
    return out.c_str();
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = kvseeds::Folder(argc, argv);
    kvseeds::Write(folder, "parameters", Parameters());
    kvseeds::Write(folder, "fields", Fields());
    kvseeds::Write(folder, "utf8_from_local", std::string(MBCStoUTF8("Caf\xC3\xA9 cr\xC3\xA8me")));
    kvseeds::Write(folder, "utf8_from_wide", Utf8FromWide());
    return 0;
}
