// KVINSTHLP: run by the suite's installer to register the driver with
// unixODBC and prepare the catalog cache folder. Silent on success.
#include "catalogfolder.h"
#include "driverregistration.h"
#include "installoptions.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// The driver is installed beside this program.
std::string ProgramFolder()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string p(path, n > 0 ? static_cast<size_t>(n) : 0);
    return p.substr(0, p.rfind('/') + 1);
}

bool Install(const InstallOptions& options, std::string& error)
{
    if (!RegisterDriver(ProgramFolder(), error) || !RegisterDbcsSection(error))
        return false;
    if (options.catalogFolder.empty())
        return MakeUserCatalogFolder(error);
    return MakeSharedCatalogFolder(options.catalogFolder, options.catalogGroup, error)
        && WriteCatalogFilePath(options.catalogFolder, error);
}

} // namespace

int main(int argc, char** argv)
{
    InstallOptions options;
    std::string error;
    if (!ReadInstallOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "KVINSTHLP: %s\n%s", error.c_str(), InstallUsage());
        return 2;
    }
    if (options.showUsage) {
        std::fputs(InstallUsage(), stdout);
        return 0;
    }
    if (!Install(options, error)) {
        std::fprintf(stderr, "KVINSTHLP: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
