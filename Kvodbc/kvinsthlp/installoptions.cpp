/*
 * Turns the arguments into an InstallOptions in one pass and then checks the result as a whole.
 * TakeValue fetches the word after an option and moves the loop past it. The check that involves
 * both options comes after the loop, so they may stand in either order.
 */
#include "installoptions.h"

#include <cstring>

namespace {

// The driver reads CatalogFilePath into a 256-byte buffer.
constexpr size_t kMaxCatalogPath = 255;

bool TakeValue(int argc, char** argv, int& i, std::string& value, std::string& error)
{
    if (i + 1 >= argc || !*argv[i + 1]) {
        error = std::string("missing value after ") + argv[i];
        return false;
    }
    value = argv[++i];
    return true;
}

// Takes an empty error string as success, so the caller must pass error in empty. The folder must
// not be empty either; ReadInstallOptions skips the call in that case.
bool CheckCatalogFolder(const std::string& folder, std::string& error)
{
    if (folder[0] != '/')
        error = "the catalog folder must be an absolute path: " + folder;
    else if (folder.size() > kMaxCatalogPath)
        error = "the catalog folder path is longer than 255 characters";
    return error.empty();
}

} // namespace

bool ReadInstallOptions(int argc, char** argv, InstallOptions& options, std::string& error)
{
    bool groupGiven = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--catalog-folder")) {
            if (!TakeValue(argc, argv, i, options.catalogFolder, error))
                return false;
        } else if (!std::strcmp(argv[i], "--catalog-group")) {
            if (!TakeValue(argc, argv, i, options.catalogGroup, error))
                return false;
            groupGiven = true;
        } else if (!std::strcmp(argv[i], "--help")) {
            options.showUsage = true;
        } else {
            error = std::string("unknown argument \"") + argv[i] + "\"";
            return false;
        }
    }
    if (groupGiven && options.catalogFolder.empty()) {
        error = "--catalog-group needs --catalog-folder";
        return false;
    }
    std::string& folder = options.catalogFolder;
    // Trimmed before the length check: "/srv/catalog//" becomes "/srv/catalog", while a lone "/"
    // stays, as the size test ends the loop at one character.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder.empty() || CheckCatalogFolder(folder, error);
}

const char* InstallUsage()
{
    return "usage: KVINSTHLP [--catalog-folder FOLDER [--catalog-group GROUP]]\n"
           "Registers the Kestrova ODBC driver beside this program with unixODBC.\n"
           "Without --catalog-folder each user keeps the catalog cache in the own cache folder;\n"
           "with it, FOLDER is made (group GROUP, default \"users\", may write) and set as CatalogFilePath.\n";
}
