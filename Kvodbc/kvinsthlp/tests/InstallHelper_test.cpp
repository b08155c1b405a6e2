// The installer helper run as the installer runs it: a copy of the program in
// a temporary prefix beside a driver file, with private unixODBC ini files and
// cache folder; the files it leaves are read back as an outside reader would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Section = std::map<std::string, std::string>;
using Ini = std::map<std::string, Section>;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Nothing is trimmed: "a = b" would give the key "a " and the value " b". A header makes its
// section even when no key follows, so contains() on the result tells whether the section is in
// the file.
Ini ReadIni(const fs::path& path)
{
    Ini ini;
    std::istringstream in(ReadText(path));
    std::string line, current;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[')
            ini[current = line.substr(1, line.find(']') - 1)];
        else if (size_t eq = line.find('='); eq != std::string::npos)
            ini[current][line.substr(0, eq)] = line.substr(eq + 1);
    }
    return ini;
}

struct RunResult
{
    int exitCode;
    std::string errors;
};

class InstallHelper : public testing::Test
{
protected:
    // Builds a private prefix for the test. The program is copied, not linked, because it finds
    // its own folder through /proc/self/exe, which names the real file behind a symbolic link. The
    // driver can be a plain text file, since registration tests only that it is readable.
    void SetUp() override
    {
        char pattern[] = "/tmp/kvinsthlp_XXXXXX";
        root_ = mkdtemp(pattern);
        programFolder_ = root_ / "opt/kestrova/bin";
        fs::create_directories(programFolder_);
        fs::create_directories(root_ / "etc");
        fs::copy_file(KVINSTHLP_PATH, programFolder_ / "KVINSTHLP");
        std::ofstream(programFolder_ / "KVODBC.so") << "driver";
    }
    void TearDown() override { fs::remove_all(root_); }

    RunResult Run(std::vector<std::string> args)
    {
        std::vector<std::string> env{"ODBCSYSINI=" + (root_ / "etc").string(),
                                     "ODBCINI=" + (root_ / "etc/odbc.ini").string(),
                                     "XDG_CACHE_HOME=" + (root_ / "cache").string()};
        // Inherited variables with these names are dropped, because the child would otherwise get
        // two entries of one name and could read the ini files or cache of the user running the
        // tests.
        for (char** e = environ; *e; ++e)
            if (!std::string(*e).starts_with("ODBC") && !std::string(*e).starts_with("XDG_CACHE_HOME="))
                env.emplace_back(*e);
        args.insert(args.begin(), (programFolder_ / "KVINSTHLP").string());
        // These hold pointers into the strings of args and env, so both vectors must be complete
        // by now: adding to them later could move the strings and leave the pointers dangling.
        std::vector<char*> argv, envp;
        for (std::string& a : args)
            argv.push_back(a.data());
        for (std::string& e : env)
            envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        std::string errorFile = (root_ / "stderr").string();
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(errorFile)};
    }

    Ini Installed() { return ReadIni(root_ / "etc/odbcinst.ini"); }
    std::string InstText() { return ReadText(root_ / "etc/odbcinst.ini"); }
    // The mask keeps the set-group-ID and sticky bits along with the nine permission bits. A path
    // that does not exist gives 0, as status starts zeroed.
    static mode_t Mode(const fs::path& path)
    {
        struct stat status{};
        stat(path.c_str(), &status);
        return status.st_mode & 07777;
    }
    // A process may give its files to its own group without special rights, so tests using this
    // group can run as an ordinary user.
    static std::string OwnGroup() { return getgrgid(getgid())->gr_name; }

    fs::path root_;
    fs::path programFolder_;
};

TEST_F(InstallHelper, RegistersDriverAndDbcsSectionAndKeepsCacheInUsersOwnFolder)
{
    std::ofstream(programFolder_ / "KVODBCDLG.so") << "dialogs";
    mode_t programMode = Mode(programFolder_);

    RunResult result = Run({});

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errors, "");
    std::string bin = programFolder_.string() + "/";
    EXPECT_EQ(Installed()["Kestrova ODBC"], (Section{{"Driver", bin + "KVODBC.so"}, {"Setup", bin + "KVODBCDLG.so"},
                                                     {"DontDLClose", "1"}, {"UsageCount", "1"}}));
    EXPECT_EQ(Installed()["Kestrova_DBCS"], (Section{{"DBCSHostCCSID", "0"}}));
    EXPECT_FALSE(Installed().contains("Kestrova Options"));
    EXPECT_EQ(Mode(root_ / "cache/kestrova"), 0700u);
    EXPECT_EQ(Mode(programFolder_), programMode);
}

TEST_F(InstallHelper, SharedCatalogFolderIsWritableByItsGroupOnlyAndNamedInOptions)
{
    fs::path shared = root_ / "var/cache/kestrova";

    // The slash added at the end must be gone from the stored CatalogFilePath, which is compared
    // below without it.
    RunResult result = Run({"--catalog-folder", shared.string() + "/", "--catalog-group", OwnGroup()});

    ASSERT_EQ(result.exitCode, 0) << result.errors;
    // 03770 is set-group-ID (02000) plus sticky (01000) plus full access for owner and group and
    // none for others. With set-group-ID new files take the folder's group; with sticky a member
    // cannot delete another member's files.
    EXPECT_EQ(Mode(shared), 03770u);
    EXPECT_EQ(Mode(root_ / "var/cache"), 0755u);
    struct stat status{};
    stat(shared.c_str(), &status);
    EXPECT_EQ(status.st_gid, getgid());
    EXPECT_EQ(Installed()["Kestrova Options"], (Section{{"CatalogFilePath", shared.string()}}));
    EXPECT_FALSE(Installed()["Kestrova ODBC"].contains("Setup")) << "no dialog module beside the driver";

    // No --catalog-group here, so the default "users" applies. The machine needs a group of that
    // name, as the pointer from getgrnam is used directly.
    ASSERT_EQ(Run({"--catalog-folder", (root_ / "default").string()}).exitCode, 0);
    stat((root_ / "default").c_str(), &status);
    EXPECT_EQ(status.st_gid, getgrnam("users")->gr_gid);
}

TEST_F(InstallHelper, RunningTwiceChangesNothing)
{
    std::vector<std::string> args{"--catalog-folder", (root_ / "shared").string(), "--catalog-group", OwnGroup()};
    ASSERT_EQ(Run(args).exitCode, 0);
    std::string first = InstText();

    // The second run repeats the arguments; the third has none, and must leave the CatalogFilePath
    // of the first in place.
    ASSERT_EQ(Run(args).exitCode, 0);
    ASSERT_EQ(Run({}).exitCode, 0);

    EXPECT_EQ(InstText(), first);
    EXPECT_EQ(Mode(root_ / "shared"), 03770u);
}

TEST_F(InstallHelper, KeepsValuesAndFoldersAlreadySetAndFollowsAMovedDriver)
{
    // A Driver entry is already there, so RegisterDriver goes through WriteValue and not the
    // installer call; UsageCount must therefore stay 1 while the path changes.
    std::ofstream(root_ / "etc/odbcinst.ini")
        << "[Kestrova ODBC]\nDriver=/old/KVODBC.so\nDontDLClose=1\nUsageCount=1\n\n"
        << "[Kestrova_DBCS]\nDBCSHostCCSID=5035\n\n[Kestrova Options]\nCatalogFilePath=/srv/catalog\n";
    fs::create_directories(root_ / "existing");
    // 0750 differs from the 03770 given to a new shared folder, so a mode change would show.
    fs::permissions(root_ / "existing", fs::perms(0750));

    ASSERT_EQ(Run({}).exitCode, 0);
    ASSERT_EQ(Run({"--catalog-folder", (root_ / "existing").string(), "--catalog-group", OwnGroup()}).exitCode, 0);

    EXPECT_EQ(Installed()["Kestrova ODBC"]["Driver"], programFolder_.string() + "/KVODBC.so");
    EXPECT_EQ(Installed()["Kestrova ODBC"]["UsageCount"], "1");
    EXPECT_EQ(Installed()["Kestrova_DBCS"]["DBCSHostCCSID"], "5035");
    EXPECT_EQ(Installed()["Kestrova Options"]["CatalogFilePath"], (root_ / "existing").string());
    EXPECT_EQ(Mode(root_ / "existing"), 0750u);
}

TEST_F(InstallHelper, BadArgumentsAreNamedAndNothingIsWritten)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string message;
    };
    const std::string longPath = "/" + std::string(255, 'x');
    const Case cases[] = {
        {{"--catalog"}, "unknown argument \"--catalog\""},
        {{"--catalog-folder"}, "missing value after --catalog-folder"},
        {{"--catalog-folder", ""}, "missing value after --catalog-folder"},
        {{"--catalog-folder", "cache/kestrova"}, "the catalog folder must be an absolute path: cache/kestrova"},
        {{"--catalog-folder", longPath}, "the catalog folder path is longer than 255 characters"},
        {{"--catalog-group", "users"}, "--catalog-group needs --catalog-folder"},
    };
    for (const Case& c : cases) {
        RunResult result = Run(c.args);
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_TRUE(result.errors.starts_with("KVINSTHLP: " + c.message + "\nusage: KVINSTHLP")) << result.errors;
    }
    // Parsing fails before Install is called, so the ini file is not even created.
    EXPECT_FALSE(fs::exists(root_ / "etc/odbcinst.ini"));
}

TEST_F(InstallHelper, FailuresAreReportedAndNotTakenForSuccess)
{
    fs::path shared = root_ / "shared";
    // The driver is registered before the folder is tried, so this run leaves an ini file but must
    // not add the options section, which is written last.
    RunResult noGroup = Run({"--catalog-folder", shared.string(), "--catalog-group", "no-such-group-kv"});
    EXPECT_EQ(noGroup.exitCode, 1);
    EXPECT_EQ(noGroup.errors, "KVINSTHLP: no group named \"no-such-group-kv\"\n");
    EXPECT_FALSE(fs::exists(shared));
    EXPECT_FALSE(Installed().contains("Kestrova Options"));

    fs::remove(programFolder_ / "KVODBC.so");
    RunResult noDriver = Run({});
    EXPECT_EQ(noDriver.exitCode, 1);
    EXPECT_EQ(noDriver.errors, "KVINSTHLP: the driver " + programFolder_.string() + "/KVODBC.so cannot be read\n");
}

} // namespace
