// Feeds outside text to the string utilities that parse it: the parameter
// parser, the UTF-8 and local conversions, and DulString's field, quote,
// key and replace operations.
#include "DulString.h"
#include "KvlCharsetConversions.h"
#include "KvlParameterParser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Calls that take only c stop at the first zero byte, while the two UTF8toUNICODE calls get the
// full range, embedded zeros included.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* c = text.c_str();

    KvlParameterParser parser(c, ';', '=', '\'');
    parser.GetParameter("DSN");

    // Each buffer is exactly as long as its size function says, so a conversion that wrote more
    // would run past the vector.
    std::vector<unsigned short> wide(SizeOfWideFromLocal(c));
    LocalToWideChar(wide.data(), c, static_cast<unsigned long>(wide.size()));
    std::vector<char> local(SizeOfLocalFromWide(wide.data()));
    WideCharToLocal(local.data(), wide.data(), static_cast<unsigned long>(local.size()));
    CString utf8 = MBCStoUTF8(c);
    UTF8toMBCS(utf8);
    UTF8toMBCS(c);
    unsigned long units = UTF8toUNICODESize(c, c + text.size());
    // The extra unit keeps the vector from being empty when units is 0; it lies outside the range
    // passed on.
    std::vector<unsigned short> decoded(units + 1);
    UTF8toUNICODE(c, c + text.size(), decoded.data(), decoded.data() + units);

    DulString s(c);
    s.GetColumn(1, ',');
    s.GetColumn(2, "::");
    s.FindIgnoreQuoted(';', -1, '\'');
    DulString value;
    s.GetKeyValue(value, "uid", '=', ';');
    // Edits work on copies, so the numeric reads below still see the input.
    DulString unquoted(s);
    unquoted.RemoveQuotes('\'');
    DulString replaced(s);
    replaced.Replace("a", "aa");
    replaced.ReplaceColumn("x", 1, ',');
    double d;
    s.GetNumeric(d);
    long l;
    s.GetNumeric(l);
    return 0;
}
