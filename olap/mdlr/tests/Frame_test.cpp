// The library's frame through its entry points: start-up with and without
// SQL objects, the log-in application names, silent mode, parameter texts,
// report-writer formats, and message boxes answered without a window.
#include "KvlMdlrApp.h"
#include "MdlrMessages.h"
#include "MdlrTestFolder.h"

#include <DulDataSourceManager.h>
#include <KvProfile.h>
#include <KvlSilentModeMgr.h>
#include <mfc/KvHooks.h>

#include <gtest/gtest.h>

#include <string>

extern "C" {
// Declared by hand with C linkage, the way a host binds to them; yes-or-no values travel as int.
int InitializeApp(const char* title, int applicationId);
int ShutdownApp();
int SetApplicationName(const char* moduleName);
const char* GetApplicationName();
int IsSilentMode();
void SetSilentMode(int on);
void AddMessage(const char* text);
const char* GetFormattedMessages();
void ClearMessages();
// Hands the new parser out through its first argument; the caller releases it with FreeParser.
void ParseParameters(void** parser, const char* text);
const char* GetParameter(void* parser, const char* name);
void FreeParser(void* parser);
int LookupRWFormat(const char* formatId);
}

namespace {

// Message boxes add this line when they are answered without a user in a way that chooses to go
// on.
const char kUnexpected[] = "The previous message was unexpected and may not be handled appropriately.";

class Frame : public ::testing::Test {
protected:
    static void SetUpTestSuite() { mdlrtest::Folder(); }
    // Application, silent mode and messages are state of the whole process, so each test hands
    // them back cleared for the next one.
    void TearDown() override
    {
        ShutdownApp();
        SetSilentMode(0);
        ClearMessages();
    }
};

TEST_F(Frame, ModuleNamesMapToApplicationIdsAndBack)
{
    // A known name comes back as given, but only in its exact case: "orvel" is taken as unknown
    // and ends as ORVELPRO, like an empty or null name. The call reports 1 in each case.
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {
        {"PIVORA", "PIVORA"},         {"ORVEL", "ORVEL"},   {"ORVELPRO", "ORVELPRO"},
        {"FERRANT", "FERRANT"},       {"QUORVA_WEB", "QUORVA_WEB"},
        {"orvel", "ORVELPRO"},        {"", "ORVELPRO"},     {nullptr, "ORVELPRO"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SetApplicationName(c.given), 1);
        EXPECT_STREQ(GetApplicationName(), c.shown) << (c.given != nullptr ? c.given : "(null)");
    }
    // Starting the application with an id also sets the name: 67 gives ORVELPRO and 64 gives
    // ORVEL.
    InitializeApp(nullptr, 67);
    EXPECT_STREQ(GetApplicationName(), "ORVELPRO");
    InitializeApp(nullptr, 64);
    EXPECT_STREQ(GetApplicationName(), "ORVEL");
}

TEST_F(Frame, OnlyQueryRunningHostsGetSqlObjects)
{
    const struct {
        int id;
        bool objects;
        bool models;
    } cases[] = {{1, true, true}, {64, false, false}, {65, true, false}, {66, false, false},
                 {67, false, false}, {68, true, false}};
    // Id 1 gets data sources, model and lookup objects; 65 and 68 get data sources only; 64, 66
    // and 67 get none of them. The start itself succeeds for each id.
    for (const auto& c : cases) {
        EXPECT_EQ(InitializeApp("Host", c.id), 1);
        const KvlMdlrApp& app = KvlMdlrApp::Instance();
        EXPECT_EQ(app.DataSources() != nullptr, c.objects) << c.id;
        EXPECT_EQ(app.ModelObjects().sources != nullptr, c.models) << c.id;
        EXPECT_EQ(app.LookupObjects().engine != nullptr, c.models) << c.id;
        ShutdownApp();
        // The same application object is asked after the shutdown: it remains, while its data
        // sources are gone.
        EXPECT_EQ(app.DataSources(), nullptr);
    }
}

// Both a null and an empty title count as not given, and a start on a running application leaves
// the earlier title in place.
TEST_F(Frame, TitleIsKeptUnlessANewOneIsGiven)
{
    InitializeApp("Transfer", 66);
    InitializeApp(nullptr, 66);
    EXPECT_EQ(KvlMdlrApp::Instance().ApplicationName(), "Transfer");
    InitializeApp("", 66);
    EXPECT_EQ(KvlMdlrApp::Instance().ApplicationName(), "Transfer");
}

TEST_F(Frame, SecondStartKeepsTheSetAndPicksTheDefaultSourceAgain)
{
    // The default source is read from the registry at each start, so the value has to be written
    // before InitializeApp.
    KvRegistry::SetString("Software/Kestrova/Query/Options", "DefaultSource", "OtherData");
    InitializeApp("Pivora", 65);
    DulDataSourceManager* sources = KvlMdlrApp::Instance().DataSources();
    ASSERT_NE(sources, nullptr);
    CString name;
    sources->DefaultDataSourceName(name);
    EXPECT_EQ(name, "OtherData");

    KvRegistry::SetString("Software/Kestrova/Query/Options", "DefaultSource", "ModelData");
    // This start comes without a shutdown and under another id. The manager stays the same object,
    // so pointers a host holds remain good, and only its default source changes.
    InitializeApp("Pivora", 1);
    EXPECT_EQ(KvlMdlrApp::Instance().DataSources(), sources);
    sources->DefaultDataSourceName(name);
    EXPECT_EQ(name, "ModelData");

    // A name no data source has leaves the default as it was.
    KvRegistry::SetString("Software/Kestrova/Query/Options", "DefaultSource", "Gone");
    InitializeApp("Pivora", 1);
    sources->DefaultDataSourceName(name);
    EXPECT_EQ(name, "ModelData");
}

TEST_F(Frame, ReportWriterFormatsAreFoundInAnyCase)
{
    // Besides the ignored case, an empty and a null id both give 10, the same code as XLS.
    const struct {
        const char* id;
        int format;
    } cases[] = {{"RPT", 0}, {"dbq", 1}, {"BIFF4", 2}, {"Text", 3}, {"WK3", 4}, {"CSV", 5},
                 {"DIFF", 6}, {"WKQ", 7}, {"PDF", 8}, {"pdfamyuni", 9}, {"XLS", 10}, {"", 10}, {nullptr, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(LookupRWFormat(c.id), c.format) << (c.id != nullptr ? c.id : "(null)");
}

TEST_F(Frame, ParametersKeepQuotedSeparatorsAndIgnoreNameCase)
{
    void* parser = nullptr;
    // The semicolon inside the quotes belongs to the value, so this text holds two parameters, and
    // B arrives as x;y without its quotes.
    ParseParameters(&parser, "A=1;B=\"x;y\"");
    ASSERT_NE(parser, nullptr);
    EXPECT_STREQ(GetParameter(parser, "a"), "1");
    EXPECT_STREQ(GetParameter(parser, " b "), "x;y");
    // A parameter that was not given is answered with null and not with an empty text.
    EXPECT_EQ(GetParameter(parser, "C"), nullptr);
    FreeParser(parser);
    // A null parser may be freed and asked; the one does nothing and the other finds nothing.
    FreeParser(nullptr);
    EXPECT_EQ(GetParameter(nullptr, "A"), nullptr);
}

TEST_F(Frame, SilentModeCollectsAndClearsMessages)
{
    SetSilentMode(1);
    EXPECT_EQ(IsSilentMode(), 1);
    AddMessage("first");
    AddMessage("second");
    // Messages are joined by one blank line in the order they were added, with nothing after the
    // last.
    EXPECT_STREQ(GetFormattedMessages(), "first\n\nsecond");
    ClearMessages();
    EXPECT_STREQ(GetFormattedMessages(), "");
    SetSilentMode(0);
    EXPECT_EQ(IsSilentMode(), 0);
}

// This program has no widget application: boxes are answered as in silent
// mode whether or not the host switched it on.
TEST_F(Frame, BoxesAnswerByTheirButtonsWithoutAWindow)
{
    // A box with a real choice is answered in favour of going on and leaves the warning: MB_YESNO
    // gives IDYES. MB_ABORTRETRYIGNORE and MB_RETRYCANCEL are answered by giving up, and MB_OK has
    // nothing to choose, so these add no warning. The icon flag does not change the answer.
    const struct {
        unsigned type;
        int answer;
        bool warned;
    } cases[] = {
        {MB_OK, IDOK, false},           {MB_OKCANCEL, IDOK, true},     {MB_ABORTRETRYIGNORE, IDABORT, false},
        {MB_YESNOCANCEL, IDYES, true},  {MB_YESNO | MB_ICONQUESTION, IDYES, true},
        {MB_RETRYCANCEL, IDCANCEL, false}, {MB_CANCELTRYCONTINUE, IDOK, true},
    };
    for (int silent : {1, 0}) {
        SetSilentMode(silent);
        for (const auto& c : cases) {
            // Messages pile up from box to box, so they are cleared before each one to compare a
            // single box's text.
            ClearMessages();
            EXPECT_EQ(mdlr::MessageBox("Text", c.type), c.answer) << c.type;
            EXPECT_EQ(std::string(GetFormattedMessages()), c.warned ? std::string("Text\n\n") + kUnexpected : "Text")
                << c.type;
        }
        // Answering the boxes must not switch the host's own setting.
        EXPECT_EQ(IsSilentMode(), silent);
    }
}

} // namespace
