// The report object on the stand-in: copies sharing the session, prompt
// variables with unique names, validation without a window, and the
// outline checks with their messages and the calls they make.
#include "EssReportMaker.h"
#include "EssSessionFixture.h"

#include <DulProfileInfo.h>
#include <KvlCipher.h>

#include <string>
#include <vector>

namespace {

using namespace EssReportMaker;
using Calls = std::vector<std::string>;

class EssReportTest : public EssSessionTest {
protected:
    // Validates without a window as admin; the message in m_message.
    int Validate(EssbaseReport& report, const char* password = "Secret1")
    {
        // The report expects the password enciphered, and KvlPwdEncrypt works in place, so a copy
        // is enciphered rather than the caller's text. A result of 0 means the report is usable, 1
        // that it is not.
        CString enciphered = password;
        KvlPwdEncrypt(enciphered);
        CString message;
        const int result = report.Validate("admin", enciphered, message);
        m_message = static_cast<const char*>(message);
        return result;
    }

    // Collects the names in the order the report keeps its prompt variables, without the "&"
    // prefix, so that the tests can compare plain names.
    std::vector<std::string> Names(EssbaseReport& report)
    {
        std::vector<std::string> names;
        for (int i = 0; i < report.PromptVariables().GetSize(); ++i) {
            CString name;
            report.PromptVariables().GetAt(i)->Name(name, DulVariable::NoPrefix);
            names.emplace_back(static_cast<const char*>(name));
        }
        return names;
    }

    EssRptContext m_context{nullptr};
    std::string m_message;
};

// The original is on the heap so that it can be destroyed while the copy lives on. The login has
// to survive this, which it would not if the session ended with the report that opened it.
TEST_F(EssReportTest, ACopyKeepsTheSessionAfterItsOriginalIsGone)
{
    auto original = std::make_unique<EssbaseReport>(m_context);
    OnSample(*original);
    ASSERT_EQ(Validate(*original), 0) << m_message;
    auto copy = std::make_unique<EssbaseReport>(*original);
    original.reset();
    EXPECT_TRUE(copy->Session().IsLoggedIn());
    EXPECT_EQ(std::string(copy->userId), "admin");
    EXPECT_EQ(std::string(copy->reportPassword), "Secret1");
    EXPECT_TRUE(copy->CanNavigate());
    // No row or column dimension was added, so the report can be navigated but has nothing to run.
    EXPECT_FALSE(copy->CanRun());
}

TEST_F(EssReportTest, PromptVariablesGetUniqueNames)
{
    // 63 characters is the length at which a number no longer fits behind the name. The second
    // such name loses its last character to make room: 62 times R and then 1, again 63 in all.
    const std::string long63(63, 'R');
    EssbaseReport report(m_context);
    EssbaseDimension market = Dimension("Market");
    for (const char* name : {"Region", "Region", "Region", long63.c_str(), long63.c_str()})
        market.AddSelection(Prompt(name, "Market"));
    report.rowDimensions.Add(market);
    // The names are made unique in this step, not when the selections are added, so it must come
    // before Names.
    report.RebuildPromptVariables();
    EXPECT_EQ(Names(report),
              (std::vector<std::string>{"Region", "Region1", "Region2", long63, long63.substr(0, 62) + "1"}));
}

// No server is set on the report. Validation therefore answers 0 without a message and without a
// single call to the server.
TEST_F(EssReportTest, WithoutAServerAReportIsUsableUnchecked)
{
    EssbaseReport report(m_context);
    EXPECT_EQ(Validate(report), 0);
    EXPECT_EQ(m_message, "");
    EXPECT_EQ(Folder().Calls(), Calls{});
}

TEST_F(EssReportTest, ValidationNamesWhatTheOutlineLacks)
{
    EssbaseReport report(m_context);
    OnSample(report);
    report.colDimensions.Add(Dimension("Year", {{"Qtr1"}}));
    // "<CHILD" and "!" look like report script commands but are members of the outline, so they
    // must be found and not reported. South is missing. The last name holds a quote, so it gets a
    // message of its own and is also listed as missing.
    report.rowDimensions.Add(Dimension("Market", {{"East"}, {"South"}, {"<CHILD"}, {"!"}, {"East\"West"}}));
    report.filterDimensions.Add(Dimension("Region"));
    EXPECT_EQ(Validate(report), 1);
    // Names are listed with the user's list separator.
    const std::string separator = static_cast<const char*>(DulProfileInfo::ListSeparator());
    EXPECT_EQ(m_message, "The name \"East\"West\" holds a double quote or a control character, which an Essbase "
                         "request cannot take.\n"
                         "The database has no dimension of these names:\n\tRegion\n\n"
                         "These members are not in the outline:\n\tMarket: South" +
                             separator + " East\"West");
    // A name that cannot be put into a request must not turn up in any call made to the server.
    for (const std::string& call : Folder().Calls())
        EXPECT_EQ(call.find("East\"West"), std::string::npos) << call;
    // Dimensions on no axis come from the outline; those on an axis stay.
    std::vector<std::string> others;
    for (int i = 0; i < report.otherDimensions.GetSize(); ++i)
        others.emplace_back(static_cast<const char*>(report.otherDimensions[i].GetName()));
    EXPECT_EQ(others, (std::vector<std::string>{"Measures", "Scenario"}));
    // Region stays on its axis although the outline lacks it: validation reports the dimension but
    // does not remove it.
    EXPECT_EQ(report.filterDimensions.GetSize(), 1);
    EXPECT_TRUE(report.colDimensions[0].HasTimeSeries());
    // Selection 3 is the member "!". Having its alias shows that it was looked up as a name.
    EXPECT_EQ(std::string(report.rowDimensions[0].GetSelection(3).GetAlias()), "Bang");
}

TEST_F(EssReportTest, AVanishedMemberFailsWithItsDimension)
{
    EssbaseReport report(m_context);
    OnSample(report);
    report.rowDimensions.Add(Dimension("Market", {{"West"}}));
    // The first validation must pass, so that the failure below can only come from the member
    // added afterwards. It also shows that a report once found good is checked again.
    ASSERT_EQ(Validate(report), 0) << m_message;
    report.rowDimensions[0].AddSelection(
        std::make_unique<EssbaseSelectedMember>(kEssSelMember, EssbaseMember("Eastern", "", 0)));
    EXPECT_EQ(Validate(report), 1);
    EXPECT_EQ(m_message, "These members are not in the outline:\n\tMarket: Eastern");
}

TEST_F(EssReportTest, ARefusedLoginEndsWithTheServersMessage)
{
    EssbaseReport report(m_context);
    OnSample(report);
    EXPECT_EQ(Validate(report, "wrong"), 1);
    EXPECT_EQ(m_message, "Essbase: Invalid user name or password");
    // This user's login needs a new password, which only a window could ask for. Validation has to
    // fail with some message instead of waiting for an answer.
    CString enciphered = "Old1";
    KvlPwdEncrypt(enciphered);
    CString message;
    EXPECT_EQ(report.Validate("Expired", enciphered, message), 1) << "no password change without a window";
    EXPECT_NE(std::string(message), "");
    // After refused logins the report must not keep a user id, or it would look as if someone were
    // logged in.
    EXPECT_TRUE(report.userId.IsEmpty());
}

TEST_F(EssReportTest, CheckingWithoutADatabaseAsksNothing)
{
    EssbaseReport report(m_context);
    // The member does not exist in any outline here, yet the check passes, because without a
    // database there is nothing to compare it with.
    report.rowDimensions.Add(Dimension("Market", {{"Nowhere"}}));
    EXPECT_TRUE(report.CheckMembers());
    EXPECT_EQ(Folder().Calls(), Calls{});
}

TEST_F(EssReportTest, DescriptionsOfMembers)
{
    EssbaseReport report(m_context);
    OnSample(report);
    ASSERT_EQ(Validate(report), 0) << m_message;
    CString description;
    EXPECT_TRUE(report.QueryDescription("New York", description));
    EXPECT_EQ(std::string(description), "Big Apple");
    // An unknown name and a refused one both give false. They differ in the message: it stays
    // empty for a name that was looked up and not found, and says why when the name could not be
    // sent.
    EXPECT_FALSE(report.QueryDescription("Atlantis", description));
    EXPECT_EQ(std::string(report.TakeMessage()), "");
    // Cleared here so that the empty list of calls at the end speaks for the refused names alone.
    // The login and the two lookups above did make calls.
    Folder().ClearCalls();
    for (const char* refused : {"East\tWest", "East\nWest"}) {
        EXPECT_FALSE(report.QueryDescription(refused, description));
        EXPECT_NE(std::string(report.TakeMessage()), "");
    }
    // 81 characters is one more than the limit of 80, so the name is refused before any request is
    // made.
    EXPECT_FALSE(report.QueryDescription(CString(std::string(81, 'M').c_str()), description));
    EXPECT_EQ(std::string(report.TakeMessage()),
              "The name \"" + std::string(81, 'M') + "\" is longer than the 80 characters an Essbase request allows.");
    EXPECT_EQ(Folder().Calls(), Calls{});
}

} // namespace
