/*
 * Redirects the process's temporary and configuration folders into a fresh tree for one test. The
 * constructor saves the two environment variables, builds the tree, and only then points the
 * variables and the profile at it; the destructor puts the variables back and deletes the tree.
 * The environment is shared by the whole process, so two of these must not overlap unless they end
 * in reverse order.
 */
#include "SpillFolder.h"

#include <KvProfile.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

void Restore(const char* name, const std::string& value)
{
    // Env reads an unset variable as empty, so an empty saved value is restored by unsetting it.
    if (value.empty())
        unsetenv(name);
    else
        setenv(name, value.c_str(), 1);
}

} // namespace

SpillFolder::SpillFolder() : fOldConfig(Env("XDG_CONFIG_HOME")), fOldTmp(Env("TMPDIR"))
{
    std::string pattern = (fs::temp_directory_path() / "kvspill-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable string.
    fRoot = mkdtemp(pattern.data());
    fSpill = fRoot + "/spill";
    fSystem = fRoot + "/system";
    fs::create_directories(fSpill);
    fs::create_directories(fSystem);
    fs::create_directories(fRoot + "/config");
    setenv("XDG_CONFIG_HOME", (fRoot + "/config").c_str(), 1);
    setenv("TMPDIR", fSystem.c_str(), 1);
    SetProfileFolder(fSpill);
}

SpillFolder::~SpillFolder()
{
    Restore("XDG_CONFIG_HOME", fOldConfig);
    Restore("TMPDIR", fOldTmp);
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(fRoot, ignored);
}

void SpillFolder::SetProfileFolder(const std::string& folder) const
{
    KvProfile::WriteString("Options", "TemporaryPathName", QString::fromStdString(folder));
}

void SpillFolder::SetSystemFolder(const std::string& folder) const
{
    setenv("TMPDIR", folder.c_str(), 1);
}

std::vector<std::string> SpillFolder::FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

int SpillFolder::OpenFilesIn(const std::string& folder)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // A descriptor can vanish while the folder is being read; a link that fails to resolve is
        // skipped.
        fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && target.parent_path() == folder)
            ++count;
    }
    return count;
}
