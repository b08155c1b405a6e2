// The shell server's questions to the desktop's registry of types: classes of
// extensions, descriptions, the programs and exchange entries of a class.
#include "DulShellServer.h"

#include "ShellRegistry.h"

#include <filesystem>
#include <string>

// Answers questions about document classes, which here are MIME types, by asking the kvshell
// functions and handing the text back in a CString. Answer turns each looked-up string into the
// result and a yes or no, with empty text meaning no. The exchange names come from keys of the
// class's desktop entry, read through EntryValue. Where a key is absent, a close question falls
// back to the matching open question, and an open question falls back to the Exec program's name
// or to the topic "System".
IMPLEMENT_DYNAMIC(DulShellServer, CObject)

extern "C" const ViewerExtEntry ViewerExt[] = {
    {".xls", 11170}, {".xlw", 11170}, {".123", 11174}, {".wk4", 11174},
    {".wk3", 11173}, {".wk1", 11172}, {".wks", 11171}, {".txt", 11175},
    {".csv", 11176}, {".dbf", 11179}, {".htm", 11181}, {".html", 11181},
};

namespace {

// The exchange entries of the open verb live in the entry's main group, those of
// the close verb in its "close" action.
const char* const kOpenGroup = "Desktop Entry";
const char* const kCloseGroup = "Desktop Action close";

// A class without an entry and an entry without the key both give "", so a caller that must tell
// them apart has to look up the entry itself, as GetOpenApplicationName does.
std::string EntryValue(const char* className, const char* group, const char* key)
{
    kvshell::DesktopEntry entry;
    if (!kvshell::FindEntryFor(className ? className : "", entry))
        return "";
    return kvshell::Unescape(entry.Value(group, key));
}

// The text is overwritten even when the answer is no, so a failed question leaves the caller with
// an empty string.
BOOL Answer(const std::string& value, CString& text)
{
    text = value.c_str();
    return !value.empty();
}

}  // namespace

BOOL DulShellServer::GetClassDescription(const char* className, CString& text)
{
    return Answer(kvshell::CommentOfType(className ? className : ""), text);
}

BOOL DulShellServer::GetExtensionClass(const char* extension, CString& className)
{
    return Answer(kvshell::TypeOfExtension(extension ? extension : ""), className);
}

BOOL DulShellServer::GetViewerDescriptionClass(const char* description, CString& className)
{
    // Table order decides: the first row whose class has this description wins, and rows of one
    // class, such as .htm and .html, simply ask twice. Unlike GetServerClassName, the comparison
    // minds case.
    for (int at = 0; at < ViewerExtSize(); ++at) {
        CString type, text;
        if (GetExtensionClass(ViewerExt[at].extension, type) && GetClassDescription(type, text) &&
            text == description) {
            className = type;
            return 1;
        }
    }
    className.Empty();
    return 0;
}

BOOL DulShellServer::IsServerExtensionRegistered(const char* extension, CString& description)
{
    CString type;
    // Emptied first, because an extension without a class ends the chain below before
    // GetClassDescription could overwrite the old text.
    description.Empty();
    return GetExtensionClass(extension, type) && GetClassDescription(type, description);
}

BOOL DulShellServer::IsServerRegistered(const char* description, CString& className)
{
    DWORD index = 0;
    className.Empty();
    return description && *description && GetServerClassName(description, index, className);
}

// The index is both input and output: the search starts there and leaves it on the match. To find
// the next class with the same description a caller passes the index plus one. On failure the
// index stays as it was. The list is read again on each call, so an index only means something
// while the database is unchanged.
BOOL DulShellServer::GetServerClassName(const char* description, DWORD& index, CString& className)
{
    auto types = kvshell::AllTypes();
    for (DWORD at = index; at < types.size(); ++at)
        if (CString(kvshell::CommentOfType(types[at]).c_str()).CompareNoCase(description) == 0) {
            index = at;
            className = types[at].c_str();
            return 1;
        }
    className.Empty();
    return 0;
}

BOOL DulShellServer::GetOpenApplicationName(const char* className, CString& name)
{
    if (Answer(EntryValue(className, kOpenGroup, "X-Kestrova-DdeApplication"), name))
        return 1;
    // The entry is needed whole here: without one the answer is no, and with one the program's
    // file name stands in for the missing key.
    kvshell::DesktopEntry entry;
    if (!kvshell::FindEntryFor(className ? className : "", entry))
        return 0;
    // With an empty document the field codes vanish, and the first argument is the program:
    // "/opt/calc/calc.exe %f" gives "calc.exe" and, after the suffix is cut, "calc".
    auto arguments = kvshell::ExecArguments(entry.Value(kOpenGroup, "Exec"), "");
    std::string program = arguments.empty() ? "" : std::filesystem::path(arguments[0]).filename();
    // A name of four characters or fewer is left alone, so a program called just ".exe" does not
    // end up with an empty name.
    CString tail = program.size() > 4 ? program.substr(program.size() - 4).c_str() : "";
    if (tail.CompareNoCase(".EXE") == 0)
        program.resize(program.size() - 4);
    name = program.c_str();
    return 1;
}

BOOL DulShellServer::GetOpenTopicName(const char* className, CString& topic)
{
    if (!Answer(EntryValue(className, kOpenGroup, "X-Kestrova-DdeTopic"), topic))
        topic = "System";
    return 1;
}

BOOL DulShellServer::GetCloseApplicationName(const char* className, CString& name)
{
    if (Answer(EntryValue(className, kCloseGroup, "X-Kestrova-DdeApplication"), name))
        return 1;
    return GetOpenApplicationName(className, name);
}

BOOL DulShellServer::GetCloseTopicName(const char* className, CString& topic)
{
    if (Answer(EntryValue(className, kCloseGroup, "X-Kestrova-DdeTopic"), topic))
        return 1;
    return GetOpenTopicName(className, topic);
}

// The line comes back with its field codes still in place; ExecArguments is what fills them in.
BOOL DulShellServer::GetOpenCommandLine(const char* className, const char*, CString& command)
{
    return Answer(EntryValue(className, kOpenGroup, "Exec"), command);
}

BOOL DulShellServer::GetDdeOpenCommand(const char* className, const char* document,
                                       CString& command)
{
    // The result tells whether the key was there, not whether a name was put in; without the key
    // the command is empty and the replacement changes nothing.
    BOOL found = Answer(EntryValue(className, kOpenGroup, "X-Kestrova-DdeExec"), command);
    InsertDocumentName(document, command);
    return found;
}

void DulShellServer::InsertDocumentName(const char* document, CString& command)
{
    // Each %1 is replaced: [open("%1")] with /a/b.xls becomes [open("/a/b.xls")]. A null document
    // just removes the mark.
    command.Replace("%1", document ? document : "");
}
