// DulShellServer: opens and closes the suite's documents in the programs the desktop
// registers for them, and registers a program's own document class. A class is a
// MIME type of the shared MIME database; its programs are desktop entries.
#pragma once

#include "KvIpcExport.h"

#include <mfc/CObject.h>
#include <mfc/CString.h>

// A document extension the suite hands to viewers and the text id of its file format.
struct ViewerExtEntry {
    char extension[8];
    unsigned stringId;
};
extern "C" KVIPC_API const ViewerExtEntry ViewerExt[];

class KVIPC_API DulShellServer : public CObject {
    DECLARE_DYNAMIC(DulShellServer)
public:
    enum OpenStatus {
        kOpened = 0,
        kNoAssociation = 1,
        kNotFound = 2,
        kExecFailed = 4,
        kFailed = 6
    };
    enum CommandType { kOpenCommand = 0, kCloseCommand = 1 };
    enum ProtocolType { kShellVerb = 0, kEditVerb = 1 };
    enum KnownClose { kExcelClose = 0, kLotusClose = 1 };

    DulShellServer() = default;
    explicit DulShellServer(const char* className) : fClassName(className) {}

    // The desktop's registry of types.
    static BOOL GetClassDescription(const char* className, CString& text);
    static BOOL GetExtensionClass(const char* extension, CString& className);
    static BOOL GetViewerDescriptionClass(const char* description, CString& className);
    static BOOL IsServerExtensionRegistered(const char* extension, CString& description);
    static BOOL IsServerRegistered(const char* description, CString& className);
    static BOOL GetServerClassName(const char* description, DWORD& index, CString& className);
    static BOOL GetServerExtension(const char* description, CString& extension);
    static BOOL GetOpenApplicationName(const char* className, CString& name);
    static BOOL GetOpenTopicName(const char* className, CString& topic);
    static BOOL GetCloseApplicationName(const char* className, CString& name);
    static BOOL GetCloseTopicName(const char* className, CString& topic);
    static BOOL GetOpenCommandLine(const char* className, const char* document, CString& command);
    static BOOL GetDdeOpenCommand(const char* className, const char* document, CString& command);
    static BOOL GetDdeCloseCommand(const char* className, const char* document, CString& command,
                                   BOOL fullPath);
    // Replaces every "%1" in the command by the document's name.
    static void InsertDocumentName(const char* document, CString& command);
    static int ViewerExtSize() { return 12; }

    // Opening and closing; the show command is the program's own affair here.
    static OpenStatus OpenDocument(const char* path, int showCommand, void* window);
    static OpenStatus OpenDocument(const char* description, const char* path, int showCommand);
    static OpenStatus OpenDocumentDirect(const char* commandLine, int showCommand);
    static void CloseDocument(const char* path);
    static void CloseDocument(const char* description, const char* path);
    static void CloseDocumentByClass(const char* className, const char* path);

    // Registration of this instance's class, in the user's own data folder.
    BOOL RegisterClassA(const char* description);
    BOOL RegisterExtension(const char* extension);
    BOOL RegisterCommand(const char* command, CommandType type);
    BOOL RegisterDdeExec(const char* command, CommandType type);
    BOOL RegisterDdeApplication(const char* name, CommandType type);
    BOOL RegisterDdeTopic(const char* name, CommandType type);
    BOOL RegisterDdeIfexec(const char* command, CommandType type);
    BOOL RegisterServer(const char* path, ProtocolType type);
    BOOL RegisterHandler(const char* path, ProtocolType type);
    BOOL RegisterVerb(const char* verb, const char* command, ProtocolType type);
    BOOL RegisterVerb(int verb, const char* command, ProtocolType type);
    BOOL RegisterIcon(const char* path, int index);
    BOOL RegisterIcon(const char* text);
    static BOOL RegisterKnownClose(const char* className, KnownClose kind);

    const CString& ClassName() const { return fClassName; }

    // The close command known for spreadsheet documents of a kind, with "%1" for the name.
    static const char* KnownCloseCommand(KnownClose kind);

private:
    BOOL SetEntryValue(const char* group, const char* key, const char* value);

    CString fClassName;
};
