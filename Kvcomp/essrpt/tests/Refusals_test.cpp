// What the client stand-in refuses, as a session meets it: a database the
// user may not use, requests without an active database, names past 80
// characters, a login past the 200 handles the engine asks for; and the
// fixture lines its tool refuses.
#include "EssSessionFixture.h"

#include <outline.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST_F(EssSessionTest, RequestsTheServerRefusesFailWithItsMessage)
{
    const std::string long81(81, 'L');
    const std::string script = "<COL (\"Year\") \"" + long81 + "\" <ROW (\"Market\") \"East\" !";
    EssbaseSession viewer;
    ASSERT_TRUE(viewer.Login("localhost", "viewer", "View1"));
    EXPECT_FALSE(viewer.SetActive("Demo", "Basic", ""));
    EXPECT_EQ(viewer.TakePendingMessage(), CString("Essbase: User viewer has no access to Demo.Basic"));
    EXPECT_EQ(viewer.TakeErrorClass(), kEssClassOther);

    ASSERT_TRUE(m_session.Login("localhost", "admin", "Secret1"));
    bool time = false;
    CStringArray tables;
    EssbaseMemberList members;
    EssbaseLineTable lines;
    const struct {
        const char* name;
        std::function<bool()> request;
        std::string message;
    } cases[] = {
        {"no active database: dimension", [&] { return m_session.IsTimeDimension("Year", time); },
         "Essbase: No active database"},
        {"no active database: alias tables", [&] { return m_session.GetAliasTables(tables); },
         "Essbase: No active database"},
        {"no active database: time series", [&] { return m_session.GetTimeSeriesMembers(members); },
         "Essbase: No active database"},
        {"no active database: report", [&] { return m_session.RunReport("!", lines); },
         "Essbase: No active database"},
        {"unknown database", [&] { return m_session.SetActive("Sample", "Nowhere", ""); },
         "Essbase: Database Sample.Nowhere does not exist"},
        {"member name of 81 in a query",
         [&] {
             return m_session.SetActive("Sample", "Basic", "") &&
                    m_session.QueryMembers(("\"" + long81 + "\"").c_str(), members);
         },
         "Essbase: Name too long: " + long81},
        {"member name of 81 in a script", [&] { return m_session.RunReport(script.c_str(), lines); },
         "Essbase: Name too long: " + long81},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.request());
        EXPECT_EQ(Failure(), std::make_pair(int(kEssClassOther), c.message));
    }
}

TEST_F(EssSessionTest, TheLoginPastTwoHundredHandlesIsRefused)
{
    std::vector<std::unique_ptr<EssbaseSession>> sessions;
    for (int i = 0; i < 200; ++i) {
        sessions.push_back(std::make_unique<EssbaseSession>());
        ASSERT_TRUE(sessions.back()->Login("localhost", "admin", "Secret1")) << i;
    }
    EXPECT_FALSE(m_session.Login("localhost", "admin", "Secret1"));
    EXPECT_EQ(Failure(), std::make_pair(int(kEssClassOther), std::string("Essbase: No more login handles")));
    // A logout gives its handle back.
    sessions.pop_back();
    EXPECT_TRUE(m_session.Login("localhost", "admin", "Secret1"));
}

TEST_F(EssSessionTest, TheFixtureToolRefusesNamesTooLongForTheirFields)
{
    const std::string root = Folder().Path() + "/tool";
    std::string why;
    ASSERT_TRUE(kvolap::WriteFixture(root, "tool", "database\tSample\tBasic\t3\n"
                                                   "member\tSample\tBasic\t-\tYear\n", why))
        << why;
    const std::string app10 = "Sample1234", table32(32, 'T'), member81(81, 'M'), value257(257, 'V');
    const struct {
        std::string line;
        std::string named;
    } lines[] = {
        {"database\t" + app10 + "\tBasic\t3", app10},
        {"alias\tSample\tBasic\t" + table32, table32},
        {"member\tSample\tBasic\tYear\t" + member81, member81},
        {"dts\tSample\tBasic\t" + member81 + "\t1", member81},
        {"variable\t-\t-\t" + member81 + "\tYear", member81},
        {"variable\t-\t-\tCurYear\t" + value257, value257},
        {"server\t" + std::string(32, 'S'), std::string(32, 'S')},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.line.substr(0, line.line.find('\t')));
        EXPECT_FALSE(kvolap::AppendFixture(root, "tool", line.line + "\n", why));
        EXPECT_NE(why.find("name too long for its field: " + line.named), std::string::npos) << why;
    }
    // At their limits the names are taken.
    EXPECT_TRUE(kvolap::AppendFixture(root, "tool",
                                      "database\tSample123\tBasic\t3\nmember\tSample\tBasic\tYear\t" +
                                          member81.substr(1) + "\n",
                                      why))
        << why;
    std::filesystem::remove_all(root);
}

} // namespace
