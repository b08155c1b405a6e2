// The message function given to the client API: each number and level put
// in its class, the texts appended to the module's message text.
#include "EssMessages.h"
#include "EssTestFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// OnMessage leaves its result in state shared by all calls, and the Take functions read it back,
// so each row is taken before the next is sent.
TEST(EssMessages, NumberAndLevelGiveClassAndText)
{
    EssLoadTexts();
    // The level counts as well as the number: 1007035 gives kEssClassNoMember at level 4 but
    // kEssClassNone and no text at level 3.
    const struct {
        std::int32_t number;
        std::uint16_t level;
        int messageClass;
        const char* text;
    } messages[] = {
        {1013095, 4, kEssClassLoginNeeded, "Essbase: dropped"},  {1013220, 4, kEssClassLoginNeeded, "Essbase: a"},
        {1051021, 5, kEssClassLoginNeeded, "Essbase: b"},        {1051069, 4, kEssClassLoginNeeded, "Essbase: c"},
        {1051090, 4, kEssClassLoginRefused, "Essbase: expired"}, {1051093, 4, kEssClassLoginRefused, "Essbase: d"},
        {1007035, 4, kEssClassNoMember, "Essbase: unknown"},     {1051010, 4, kEssClassOther, "Essbase: password"},
        {1007035, 3, kEssClassNone, ""},                         {1013095, 0, kEssClassNone, ""},
    };
    for (const auto& message : messages) {
        SCOPED_TRACE(message.number);
        // "Essbase: " is nine characters long, so "Essbase: dropped" sends "dropped". Rows that
        // expect no text send "info", which must not turn up.
        const std::string text = message.text[0] != '\0' ? std::string(message.text).substr(9) : "info";
        EXPECT_EQ(EssMessages::OnMessage(nullptr, message.number, message.level, "log", text.c_str()), 0);
        EXPECT_EQ(EssMessages::TakeClass(), message.messageClass);
        EXPECT_EQ(std::string(EssMessages::TakeText()), message.text);
    }
}

TEST(EssMessages, TextsAreAppendedAndALowLevelClearsTheClass)
{
    EssLoadTexts();
    EssMessages::OnMessage(nullptr, 1007035, 4, "log", "first");
    EssMessages::OnMessage(nullptr, 1051010, 4, "log", "second");
    // The later message decides the class, while both texts are kept.
    EXPECT_EQ(EssMessages::TakeClass(), kEssClassOther);
    EssMessages::OnMessage(nullptr, 1007035, 4, "log", "third");
    // Level 2 clears the class left by "third" and adds no text of its own.
    EssMessages::OnMessage(nullptr, 1, 2, "log", "quiet");
    EXPECT_EQ(EssMessages::TakeClass(), kEssClassNone);
    EXPECT_EQ(std::string(EssMessages::TakeText()), "Essbase: first Essbase: second Essbase: third");
    // Taking the text empties it, so a second call finds nothing.
    EXPECT_EQ(std::string(EssMessages::TakeText()), "");
}

} // namespace
