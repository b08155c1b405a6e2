/*
 * Prepares the directory and files of an export and, at its end, runs the import tool as a child
 * process. Set-up writes the working directory and the defaulted file names back into the settings
 * record, and the import step builds its arguments from those same fields, so set-up has to run
 * first. The import's outcome goes to the log and is not returned to the caller.
 */
#include "ExportSetup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const char kImportTool[] = "TWIMPORT";

CString CurrentDirectory()
{
    char buffer[4096] = {};
    // On failure the empty string passes through KvlWorkingDirectory unchanged and becomes the
    // working directory.
    if (getcwd(buffer, sizeof buffer) == nullptr) {
        std::fprintf(stderr, "_getcwd error: %s\n", std::strerror(errno));
        return CString();
    }
    return CString(buffer);
}

// The exit status of the tool, -1 when it could not be started or did not exit.
int RunAndWait(const std::vector<CString>& arguments)
{
    // These pointers refer to the buffers of the caller's strings, so the arguments must stay
    // alive and unchanged until the spawn returns. The closing null marks the end of the list.
    std::vector<char*> argv;
    for (const CString& argument : arguments)
        argv.push_back(const_cast<char*>(static_cast<LPCTSTR>(argument)));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, kImportTool, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    // A signal can interrupt the wait before the tool ends; EINTR therefore waits again instead of
    // counting as a failure.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    // A tool killed by a signal has no exit status and yields -1, which the caller logs as a
    // failed import.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

CString KvlWorkingDirectory(const CString& current)
{
    // "/opt/app/Bin" becomes "/opt/app/ISV". Without a slash the index is -1, so Mid starts at 0
    // and a plain "Bin" becomes "ISV". The comparison is case-sensitive, and a trailing slash
    // leaves the path as it is.
    const int slash = current.ReverseFind('/');
    if (current.Mid(slash + 1) != "Bin")
        return current;
    return current.Left(slash + 1) + "ISV";
}

void KvlSetUpFiles(KvlExportContext& context)
{
    KvlExportSettings& settings = context.settings();
    settings.workingDirectory = KvlWorkingDirectory(CurrentDirectory());
    if (settings.logFileName.IsEmpty())
        settings.logFileName = "KVMDIP.LOG";
    if (settings.tagFileName.IsEmpty())
        settings.tagFileName = "KVMDIP.TAG";
    context.logFile().setDirectory(settings.workingDirectory);
    context.tagFile().setDirectory(settings.workingDirectory);
    context.logFile().open(settings.logFileName, settings.errorText);
    context.tagFile().open(settings.tagFileName, settings.errorText);
}

void KvlRunImportTool(KvlExportContext& context)
{
    const KvlExportSettings& settings = context.settings();
    // The first element is the program's own name, as argv expects.
    const std::vector<CString> arguments = {kImportTool,
                                            context.tagFile().path(settings.tagFileName),
                                            settings.workingDirectory,
                                            settings.importArgument1,
                                            settings.importArgument2,
                                            settings.importArgument3};
    // This joined text is for the log. The tool receives the separate arguments, so a path with
    // spaces needs no quoting.
    CString commandLine;
    for (const CString& argument : arguments)
        commandLine += (commandLine.IsEmpty() ? "" : " ") + argument;
    context.logInfoId(kvlMsgImportStarting, {settings.tagFileName, settings.importArgument1, commandLine});
    // The tag file is complete before the tool reads it.
    context.tagFile().close();
    context.logInfoId(RunAndWait(arguments) == 0 ? kvlMsgImportDone : kvlMsgImportFailed);
}
