// The command line of the installer helper: what it is asked to do, read
// from the arguments, with a message for every argument it cannot take.
#pragma once

#include <string>

struct InstallOptions
{
    std::string catalogFolder;        // a shared catalog folder; empty keeps each user's own
    std::string catalogGroup = "users"; // the group that may write in the shared folder
    bool showUsage = false;
};

// Reads argv[1..]; returns false with a one-line message on a bad argument.
bool ReadInstallOptions(int argc, char** argv, InstallOptions& options, std::string& error);

// The usage text, ending with a line end.
const char* InstallUsage();
