// The profile command reader's TEXT value: 50 characters of UTF-8 at most,
// however the bytes are made up.
#include "profile_command_reader.h"

#include <gtest/gtest.h>

#include <string>

TEST(ProfileCommandText, TakesFiftyCharactersOfWellFormedUtf8Only)
{
    const std::string euro = "\xE2\x82\xAC";
    std::string fifty;
    for (int i = 0; i < 50; ++i)
        fifty += euro;
    struct Case {
        std::string text;
        bool taken;
    } cases[] = {
        {"Ann", true},
        {fifty, true},
        {fifty + "x", false},
        {std::string(51, 'x'), false},
        {"A" + std::string(200, '\x82'), false},  // continuation bytes with no lead
        {"\xC3", false},                          // a cut character
        {"\xC0\xAF", false},                      // an overlong slash
        {"a\tb", false},
    };
    for (const Case& c : cases) {
        kvhost::ProfileCommand command;
        const std::string text = "CHGUSRPRF USRPRF(ANN) TEXT('" + c.text + "') ";
        EXPECT_EQ(kvhost::readProfileCommand(text, command), c.taken) << c.text.size() << " bytes";
    }
}
