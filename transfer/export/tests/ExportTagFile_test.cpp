// The export as a host program calls it on the fixture's control tables:
// the tag file, the log, the record and the import tool's arguments.
#include "ExportHost.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

class ExportTagFile : public ExportHost {};

// The export must report success in three ways: a zero result and the finished and succeeded
// flags. The settings also come back changed, with the names, the working directory and the last
// message filled in and no environment handle left in them.
TEST_F(ExportTagFile, WritesTheEnabledSetsAsTheExpectedTagFileAndStartsTheImportTool)
{
    KvlExportSettings settings;
    FillSettings(settings);
    settings.programAgentSite = "Olap Agents";
    ASSERT_EQ(CallExport(settings), 0u) << settings.errorText << "\n" << ReadFile(Isv("KVMDIP.LOG"));
    EXPECT_EQ(settings.finished.load(), 1);
    EXPECT_EQ(settings.succeeded.load(), 1);
    EXPECT_EQ(settings.henv, nullptr);
    EXPECT_EQ(std::string(settings.logFileName), "KVMDIP.LOG");
    EXPECT_EQ(std::string(settings.tagFileName), "KVMDIP.TAG");
    EXPECT_EQ(std::string(settings.workingDirectory), s_folder + "/ISV");
    EXPECT_EQ(std::string(settings.controlLibrary), "KESTROVA");
    EXPECT_EQ(std::string(settings.agentSite), "Default TW AgentSite");
    EXPECT_EQ(std::string(settings.lastMessage), "61474");
    EXPECT_EQ(std::string(settings.errorText), "");

    const std::string tag = ReadFile(Isv("KVMDIP.TAG"));
    const std::string expected = ReadFile(KV_SOURCE_DIR "/transfer/export/tests/expected/KVMDIP.TAG");
    // With KV_WRITE_EXPECTED set, the expected file is replaced by this run's output. The old text
    // was read before that, so this run still compares against it and fails on a difference; the
    // next run compares with the new file.
    if (getenv("KV_WRITE_EXPECTED"))
        WriteFile(KV_SOURCE_DIR "/transfer/export/tests/expected/KVMDIP.TAG", tag);
    EXPECT_EQ(tag, expected);
    struct stat info {};
    ASSERT_EQ(stat(Isv("KVMDIP.TAG").c_str(), &info), 0);
    // The mask drops the file-type bits. What is left must let the owner read and write and give
    // nobody else access.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Each value one argument, nothing run by a shell.
    EXPECT_EQ(ImportArguments(), Isv("KVMDIP.TAG") + "\n" + s_folder + "/ISV\nt a g;rm x\n$(touch pwned)\n\"quoted\"\n");
    // A shell started in Bin that expanded the third argument would have created this file.
    EXPECT_FALSE(std::filesystem::exists(s_folder + "/Bin/pwned"));

    std::string output;
    EXPECT_EQ(RunReader("tag_reader.py", {Isv("KVMDIP.TAG"), Isv("KVMDIP.LOG"), s_sqlite, "SECRET1", "PASS1"}, output), 0)
        << output;
}

} // namespace
