// Schedule maps of any keys and values read by the schedule page: what it
// writes back reads again into the same keys.
#include "ScheduleTiming.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

namespace {

std::map<std::string, std::string> Keys(const CMapStringToString& map)
{
    std::map<std::string, std::string> keys;
    for (POSITION at = map.GetStartPosition(); at != nullptr;) {
        CString key, value;
        map.GetNextAssoc(at, key, value);
        keys[static_cast<const char*>(key)] = static_cast<const char*>(value);
    }
    return keys;
}

} // namespace

// Lines "KEY=VALUE"; a key of the page's set when the line starts with its index.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static const char* const kKeys[] = {"INST_NAME", "REFOBJ_NAME", "FREQ", "DATE", "TIME", "DAY_OF_WEEK",
                                        "DAY_OF_MONTH", "DISABLE_ON_ERROR", "ENABLED"};
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    if (text.find('\0') != std::string::npos)
        return 0;
    CMapStringToString map;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end;
        const std::string line = text.substr(at, end - at);
        if (!line.empty())
            map.SetAt(kKeys[static_cast<unsigned char>(line[0]) % 9], line.substr(1).c_str());
        at = end + 1;
    }
    mdlr::ScheduleTiming first;
    first.LoadFromMap(map);
    CMapStringToString saved;
    first.SaveToMap(saved);
    mdlr::ScheduleTiming second;
    second.LoadFromMap(saved);
    CMapStringToString again;
    second.SaveToMap(again);
    if (Keys(saved) != Keys(again))
        std::abort();
    return 0;
}
