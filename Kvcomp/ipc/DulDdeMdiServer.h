// DulDdeMdiServer: the exchange server of a program with several documents. Every open
// document is a topic named by its path or title, its items are the topic's items, and
// "System" lists the documents and hands execute commands to the program.
#pragma once

#include "DulDde.h"

class DulDdeMdiServerDocument;
class DulDdeMdiServerItem;

class KVIPC_API DulDdeMdiServer : public DulDde {
public:
    explicit DulDdeMdiServer(const char* service);
    ~DulDdeMdiServer() override;

    BOOL OnConnect(const CString& service, const CString& topic) override;
    DulDdeConversation* OnConnectConfirm(const CString& service, const CString& topic) override;
    // Opens the named file when it exists; true when a document came of it.
    virtual BOOL OpenDocumentFile(const CString& path);

    // What the program itself does, in place of its application object: open a
    // document from a file, and run a command sent to the "System" topic.
    virtual DulDdeMdiServerDocument* OpenApplicationDocument(const CString& path);
    virtual BOOL OnDDECommand(const char* command);

    static BOOL RegisterDocument(DulDdeMdiServerDocument* document);
    static BOOL UnregisterDocument(DulDdeMdiServerDocument* document);
    static DulDdeMdiServerDocument* FindRegisteredDocument(const char* name);
    static CPtrList* DocumentMap() { return fDocumentList; }
    static BOOL RegisterConversation(DulDdeConversation* conversation);
    static BOOL UnregisterConversation(DulDdeConversation* conversation);

    static void DisableRequests(DulDdeMdiServerDocument* document);
    static void EnableRequests(DulDdeMdiServerDocument* document);
    static BOOL IsDdeLinked(DulDdeMdiServerDocument* document);
    static BOOL IsDdeLinked(DulDdeMdiServerDocument* document, const char* item);
    static void NotifyDdeChanged(DulDdeMdiServerDocument* document);
    static void NotifyDdeChanged(DulDdeMdiServerDocument* document, const char* item);
    // Takes an item that goes away out of every advise link.
    static void ForgetItem(DulDdeMdiServerItem* item);
    static CString Service() { return fService ? *fService : CString(); }

private:
    static CString* fService;
    static CPtrList* fDocumentList;
    static CPtrList* fConversationList;
    static UINT fObjectCount;
};
