/*
 * Exercises YIni against real ini files read through unixODBC. The fixture writes a small user
 * odbc.ini and an odbcinst.ini to a per-process temporary folder, then points the installer
 * library at them through environment variables; afterwards it removes the folder. The YIni tests
 * depend on those exact keys, their order and their values. The yes/no word test needs no files
 * and runs outside the fixture.
 */
#include "yini.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A private unixODBC configuration: system files and the user odbc.ini in a
// temporary folder.
class ProfileFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = ::testing::TempDir() + "kvodbc_ini_" + std::to_string(getpid());
        std::string command = "mkdir -p '" + folder_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        userIni_ = folder_ + "/odbc.ini";
        // REPORTS has an empty System and its own Port, so one pair of sections covers both
        // falling back and overriding.
        std::ofstream(userIni_) << "[Sales]\nSystem=HOST1\nLogLevel=Warnings and Errors\nPort=8471\n"
                                   "[Sales;REPORTS]\nSystem=\nPort=9000\n";
        std::ofstream(folder_ + "/odbcinst.ini") << "[Kestrova Options]\nNoConnectionCache=yes\n";
        // Set before the test body makes a YIni call, since the installer finds its files through
        // these variables.
        setenv("ODBCSYSINI", folder_.c_str(), 1);
        setenv("ODBCINI", userIni_.c_str(), 1);
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + folder_ + "'";
        std::system(command.c_str());
    }
    std::string folder_;
    std::string userIni_;
};

TEST_F(ProfileFiles, ReadsPlainQualifiedAndByIdValues)
{
    YIni ini;
    char buffer[64];
    EXPECT_EQ(ini.GetString("Sales", "System", buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "HOST1");
    EXPECT_EQ(ini.GetString("Sales", "Missing", buffer, sizeof buffer, "fallback"), 8);
    EXPECT_STREQ(buffer, "fallback");
    EXPECT_EQ(ini.GetString("Sales", "System", buffer, 0), 0);

    // An empty value in the qualified section falls back to the plain one.
    EXPECT_EQ(ini.GetQualifiedString("REPORTS", "Sales", "System", buffer, sizeof buffer, ""), 5);
    EXPECT_STREQ(buffer, "HOST1");
    ini.GetQualifiedString("REPORTS", "Sales", "Port", buffer, sizeof buffer, "");
    EXPECT_STREQ(buffer, "9000");
    // The key name comes from driver string 553; with the qualifier the answer is the 9000 of
    // [Sales;REPORTS], without it the 8471 of [Sales].
    EXPECT_EQ(ini.GetIntById("REPORTS", "Sales", 553, "0"), 9000);
    EXPECT_EQ(ini.GetIntById(nullptr, "Sales", 553, "0"), 8471);
    EXPECT_DOUBLE_EQ(ini.GetNumber("Sales", "Port", "1"), 8471);
    EXPECT_DOUBLE_EQ(ini.GetNumber("Sales", "Nothing", "12.5"), 12.5);

    // The value read equals driver string 638, so the result is the sense passed in, true; against
    // string 639 it differs and the result flips.
    EXPECT_TRUE(ini.GetBoolById(nullptr, "Sales", 514, buffer, sizeof buffer, 637, true, 638));
    EXPECT_STREQ(buffer, "Warnings and Errors");
    EXPECT_FALSE(ini.GetBoolById(nullptr, "Sales", 514, buffer, sizeof buffer, 637, true, 639));

    YIni inst;
    inst.UseInstFile(true);
    EXPECT_STREQ(inst.FileName(), "ODBCINST.INI");
    inst.GetString("Kestrova Options", "NoConnectionCache", buffer, sizeof buffer);
    EXPECT_TRUE(YIsYesText(buffer));
}

TEST_F(ProfileFiles, KeyNamesByPosition)
{
    YIni ini;
    char buffer[5];
    // Position 0 is treated as 1, giving System, of which a five-byte buffer holds four characters
    // and the NUL.
    EXPECT_EQ(ini.GetKeyName("Sales", 0, buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "Syst"); // cut to the buffer
    char name[32];
    EXPECT_EQ(ini.GetKeyName("Sales", 3, name, sizeof name), 4);
    EXPECT_STREQ(name, "Port");
    EXPECT_EQ(ini.GetKeyName("Sales", 4, name, sizeof name), 0);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(ini.GetKeyName("Sales", -1, name, sizeof name), 0);
    EXPECT_EQ(ini.GetKeyName("Nowhere", 1, name, sizeof name), 0);
}

TEST_F(ProfileFiles, WritesThroughTheInstaller)
{
    YIni ini;
    ASSERT_TRUE(ini.WriteString("Sales", "LogFile", "/tmp/sales.log"));
    YString value;
    ini.GetString("Sales", "LogFile", value);
    EXPECT_STREQ(value.Text(), "/tmp/sales.log");
    // Reading the file directly shows that the write reached the disk and not just the installer's
    // view of it.
    std::ifstream in(userIni_);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("LogFile"), std::string::npos);
}

TEST(TruthWordsTest, YesAndNoTexts)
{
    // The text "01" is neither yes nor no because digits must match exactly, while words match in
    // any case.
    struct Case {
        const char* text;
        bool yes;
        bool no;
    } cases[] = {{"1", true, false}, {"01", false, false}, {"YES", true, false}, {"true", true, false},
                 {"On", true, false}, {"0", false, true},  {"no", false, true},  {"False", false, true},
                 {"off", false, true}, {"", false, false},  {nullptr, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(YIsYesText(c.text), c.yes) << (c.text ? c.text : "null");
        EXPECT_EQ(YIsNoText(c.text), c.no) << (c.text ? c.text : "null");
    }
}

} // namespace
