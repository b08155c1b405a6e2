// A private temporary folder for the spill files of one test: the profile's
// TemporaryPathName and TMPDIR point into a fresh folder, removed afterwards.
#pragma once

#include <string>
#include <vector>

class SpillFolder {
public:
    SpillFolder();
    ~SpillFolder();
    SpillFolder(const SpillFolder&) = delete;
    SpillFolder& operator=(const SpillFolder&) = delete;

    // Where the profile sends the spill files.
    const std::string& Path() const { return fSpill; }
    // The folder TMPDIR names, used when the profile's is unusable.
    const std::string& SystemPath() const { return fSystem; }
    void SetProfileFolder(const std::string& folder) const;
    void SetSystemFolder(const std::string& folder) const;

    // The names of the files in a folder.
    static std::vector<std::string> FilesIn(const std::string& folder);
    // How many files of a folder this process holds open.
    static int OpenFilesIn(const std::string& folder);

private:
    std::string fRoot;
    std::string fSpill;
    std::string fSystem;
    std::string fOldConfig;
    std::string fOldTmp;
};
