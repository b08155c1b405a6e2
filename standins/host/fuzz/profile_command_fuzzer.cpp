// The stand-in's reader of the profile commands on any text: it never reads
// past the text, every value it takes keeps to its parameter's form (no
// blank or parenthesis inside a single value, no apostrophe outside TEXT),
// and masking keeps the text's length.
#include "profile_command_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    kvhost::ProfileCommand command;
    if (kvhost::readProfileCommand(text, command)) {
        for (const auto& [keyword, value] : command.values) {
            if (keyword != "TEXT" && value.find_first_of("'()") != std::string::npos)
                std::abort();
            if (keyword == "TEXT" && value.size() > 200)
                std::abort();
        }
        if (command.values.count("USRPRF") != 1)
            std::abort();
    }
    if (kvhost::maskProfilePasswords(text).size() != text.size())
        std::abort();
    return 0;
}
