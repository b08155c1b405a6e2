// The rules of the library's windows that need no window: the message
// dialog's buttons and Escape, the server definition's checks and the
// animation's frames.
#include "Animated.h"
#include "MessageDialog.h"
#include "Messages.h"
#include "ServerForm.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace pvapi;

namespace {

// Joins caption and result in one string, so a single comparison covers order, access key and
// result.
std::vector<std::string> Captions(unsigned set)
{
    std::vector<std::string> captions;
    for (const MessageButton& b : MessageButtons(set))
        captions.push_back(b.caption.toStdString() + "=" + std::to_string(b.result));
    return captions;
}

TEST(MessageRules, ButtonsComeInSetOrderAndLaterOnesLoseASharedKey)
{
    EXPECT_EQ((std::vector<std::string>{"&Yes=6", "&No=7", "Cancel=2"}), Captions(BTN_YES | BTN_NO | BTN_CANCEL));
    // The ampersand marks a caption's access key. Abort comes first here and takes A, so All is
    // shown without a mark; in the next set there is no Abort and All keeps it. The extra
    // parentheses stop the macro from splitting the braced list at its commas.
    EXPECT_EQ((std::vector<std::string>{"&Abort=3", "&Retry=4", "&Ignore=5", "All=8", "N&o to All=9", "Yes to All=10"}),
              Captions(BTN_ABORT | BTN_RETRY | BTN_IGNORE | BTN_ALL | BTN_NO_TO_ALL | BTN_YES_TO_ALL));
    EXPECT_EQ((std::vector<std::string>{"&All=8", "Yes to All=10", "&Help=0"}), Captions(BTN_ALL | BTN_YES_TO_ALL | BTN_HELP));
}

TEST(MessageRules, EscapeGivesCancelElseOkElseNothing)
{
    EXPECT_EQ(MR_OK, EscapeResult(BTN_OK));
    EXPECT_EQ(MR_CANCEL, EscapeResult(BTN_NO | BTN_CANCEL));
    EXPECT_EQ(MR_CANCEL, EscapeResult(BTN_OK | BTN_CANCEL));
    EXPECT_EQ(0, EscapeResult(BTN_YES | BTN_NO));
}

TEST(MessageRules, WithoutAWindowTheSetAnswers)
{
    EXPECT_EQ(MR_YES, AnswerWithoutWindow(BTN_YES | BTN_NO));
    EXPECT_EQ(MR_OK, AnswerWithoutWindow(BTN_OK | BTN_CANCEL));
    EXPECT_EQ(MR_ABORT, AnswerWithoutWindow(BTN_ABORT | BTN_RETRY | BTN_IGNORE));
    EXPECT_EQ(MR_CANCEL, AnswerWithoutWindow(BTN_NO | BTN_CANCEL));
    // The answer need not be in the set: Retry alone gives OK, so a caller must be ready for that
    // result.
    EXPECT_EQ(MR_OK, AnswerWithoutWindow(BTN_RETRY));
}

TEST(ServerDefinition, OkIsOfferedOnlyForADefinitionTheListCanKeep)
{
    const ServerFields good{"Main", "127.0.0.1", "43419", "200", "15000"};
    EXPECT_TRUE(AcceptableDefinition(good, {"Other"}));
    struct Case {
        const char* name;
        ServerFields fields;
    };
    // Each row spoils one part of a definition that would otherwise pass. Semicolons separate the
    // parts of a stored entry and the name becomes part of its key, so such characters would
    // change where or how the entry is read. The last row is well formed and fails only because
    // the name is in the list of others.
    const Case bad[] = {
        {"NameWithSlash", {"a/b", "h", "1", "200", "15000"}},
        {"NameWithBackslash", {"a\\b", "h", "1", "200", "15000"}},
        {"NameWithSemicolon", {"a;b", "h", "1", "200", "15000"}},
        {"NameWithTab", {"a\tb", "h", "1", "200", "15000"}},
        {"NoName", {"", "h", "1", "200", "15000"}},
        {"NoAddress", {"a", "", "1", "200", "15000"}},
        {"AddressWithSemicolon", {"a", "h;x", "1", "200", "15000"}},
        {"PortNoNumber", {"a", "h", "http", "200", "15000"}},
        {"PortTooHigh", {"a", "h", "70000", "200", "15000"}},
        {"PacketSizeZero", {"a", "h", "1", "0", "15000"}},
        {"TimeoutNoNumber", {"a", "h", "1", "200", "soon"}},
        {"NameOfAnother", {"Other", "h", "1", "200", "15000"}},
    };
    for (const Case& c : bad)
        EXPECT_FALSE(AcceptableDefinition(c.fields, {"Other"})) << c.name;
}

TEST(Animation, FramesWrapAndANegativeOneIsTheLast)
{
    // QApplication keeps references to argc and argv, so both are declared before it and outlive
    // it. No other application object may exist while this one does.
    int argc = 1;
    char name[] = "pvapi_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    TAnimated animation;
    // With 12 frames, 13 wraps to 13 - 12 = 1 and -1 to 12 - 1 = 11. The count has to be set
    // first, as it is what the frame wraps by.
    animation.SetFrameCount(12);
    animation.SetFrame(13);
    EXPECT_EQ(1, animation.Frame());
    animation.SetFrame(-1);
    EXPECT_EQ(11, animation.Frame());
}

} // namespace
