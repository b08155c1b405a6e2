// Opening documents in the programs registered for them, and closing them: through
// the exchange layer when the program speaks it, then waiting until the file is free.
#include "DulShellServer.h"

#include "DulDde.h"
#include "DulDdeConversation.h"
#include "ShellRegistry.h"

#include <memory>
#include <sys/stat.h>

namespace {

// How long a close waits for the program to let the file go.
constexpr int kCloseWaitMs = 5000;

// Finds a document's class from its extension or a description, then opens or closes it through
// that class's desktop entry. Opening first tries to send a command to a running program and
// starts the program if that fails. Closing sends a command if one can be found, then waits for
// the file to be released. The OpenDocument overloads share OpenByClass, and the CloseDocument
// overloads end in CloseDocumentByClass.
bool Exists(const char* path)
{
    struct stat status;
    return path && stat(path, &status) == 0;
}

// Sends one command to a program's service and topic; false when it was not taken.
bool SendCommand(const CString& service, const CString& topic, const CString& command)
{
    // A temporary exchange instance serves a program that has none. It is declared before the
    // conversation so that it is destroyed after it.
    std::unique_ptr<DulDde> own;
    if (!DulDde::Instance())
        own = std::make_unique<DulDde>();
    DulDdeConversation conversation;
    if (conversation.DdeConnect(service, topic) != DulDdeConversation::kNone)
        return false;
    bool taken = conversation.DdeExecute(command) == DulDdeConversation::kNone;
    conversation.DdeDisconnect();
    return taken;
}

CString Extension(const char* path)
{
    CString text(path);
    int dot = text.ReverseFind('.');
    // The dot must come after the last slash: "/a/x.xls" gives ".xls", while "/a.b/file" gives an
    // empty string, its dot belonging to the folder. With neither dot nor slash both positions are
    // -1, and the result is empty too.
    return dot > text.ReverseFind('/') ? text.Mid(dot) : CString();
}

DulShellServer::OpenStatus OpenByClass(const CString& type, const char* path)
{
    kvshell::DesktopEntry entry;
    if (!kvshell::FindEntryFor(static_cast<const char*>(type), entry))
        return DulShellServer::kNoAssociation;
    // A program that is running and takes an open command gets it; else it is started.
    CString command, service, topic;
    // The order matters: if a value is missing or the command is not taken, control falls through
    // to starting the program.
    if (DulShellServer::GetDdeOpenCommand(type, path, command) &&
        DulShellServer::GetOpenApplicationName(type, service) &&
        DulShellServer::GetOpenTopicName(type, topic) && SendCommand(service, topic, command))
        return DulShellServer::kOpened;
    auto arguments = kvshell::ExecArguments(entry.Value("Desktop Entry", "Exec"), path);
    return kvshell::Spawn(arguments) ? DulShellServer::kOpened : DulShellServer::kFailed;
}

}  // namespace

DulShellServer::OpenStatus DulShellServer::OpenDocument(const char* path, int, void*)
{
    if (!Exists(path))
        return kNotFound;
    CString type;
    if (!GetExtensionClass(Extension(path), type))
        return kNoAssociation;
    return OpenByClass(type, path);
}

DulShellServer::OpenStatus DulShellServer::OpenDocument(const char* description, const char* path,
                                                        int)
{
    CString type;
    // The description is resolved before the file is looked for, so an unknown description gives
    // kNoAssociation even when the file is missing too.
    if (!GetViewerDescriptionClass(description, type))
        return kNoAssociation;
    if (!Exists(path))
        return kNotFound;
    return OpenByClass(type, path);
}

DulShellServer::OpenStatus DulShellServer::OpenDocumentDirect(const char* commandLine, int)
{
    // The line is complete as given, so the document argument is empty.
    auto arguments = kvshell::ExecArguments(commandLine ? commandLine : "", "");
    return kvshell::Spawn(arguments) ? kOpened : kExecFailed;
}

void DulShellServer::CloseDocument(const char* path)
{
    CString extension = Extension(path), type;
    // Without an extension or a class for it, the call returns at once and does not wait.
    if (!extension.IsEmpty() && GetExtensionClass(extension, type))
        CloseDocumentByClass(type, path);
}

void DulShellServer::CloseDocument(const char* description, const char* path)
{
    CString type;
    DWORD index = 0;
    // Viewer descriptions are tried first, then the registered servers from index 0.
    if (GetViewerDescriptionClass(description, type) ||
        GetServerClassName(description, index, type))
        CloseDocumentByClass(type, path);
}

void DulShellServer::CloseDocumentByClass(const char* className, const char* path)
{
    CString command, service, topic;
    if (GetDdeCloseCommand(className, path, command, 1) && !command.IsEmpty() &&
        GetCloseApplicationName(className, service) && GetCloseTopicName(className, topic))
        SendCommand(service, topic, command);
    // The wait takes place even when no command was sent or taken, and the caller is not told how
    // it ended.
    kvshell::WaitUntilFree(path, kCloseWaitMs);
}

BOOL DulShellServer::GetDdeCloseCommand(const char* className, const char* document,
                                        CString& command, BOOL fullPath)
{
    kvshell::DesktopEntry entry;
    command.Empty();
    if (kvshell::FindEntryFor(className ? className : "", entry))
        command =
            kvshell::Unescape(entry.Value("Desktop Action close", "X-Kestrova-DdeExec")).c_str();
    CString extension = Extension(document);
    extension.MakeUpper();
    // A registered command wins over these. The test is on the start of the extension, so ".xls"
    // and ".xlsx", once in upper case, both get the first known command.
    if (command.IsEmpty() && extension.Find(".XL") == 0)
        command = KnownCloseCommand(kExcelClose);
    else if (command.IsEmpty() && extension.Find(".WK") == 0)
        command = KnownCloseCommand(kLotusClose);
    CString name(document);
    if (!fullPath)
        name = name.Mid(name.ReverseFind('/') + 1);
    // Without the full path "/a/b.xls" is cut after its last slash to "b.xls"; a name with no
    // slash stays whole, because -1 + 1 is 0.
    InsertDocumentName(name, command);
    return !command.IsEmpty();
}

BOOL DulShellServer::GetServerExtension(const char* description, CString& extension)
{
    for (auto& type : kvshell::AllTypes())
        if (CString(kvshell::CommentOfType(type).c_str()).CompareNoCase(description) == 0) {
            // A matching type without an extension does not end the search, as a later type may
            // carry the same description.
            extension = kvshell::ExtensionOfType(type).c_str();
            if (!extension.IsEmpty())
                return 1;
        }
    extension.Empty();
    return 0;
}
