// The conversations of the document server: one on a document's topic, whose items
// are the document's items, and one on the "System" topic that lists the documents.
#pragma once

#include "DulDdeSystemConversation.h"

#include <mfc/Lists.h>

class DulDdeMdiServerDocument;
class DulDdeMdiServerItem;

class KVIPC_API DulDdeMdiDocumentConversation : public DulDdeConversation {
public:
    explicit DulDdeMdiDocumentConversation(DulDdeMdiServerDocument* document);
    ~DulDdeMdiDocumentConversation() override;

    BOOL OnAdviseStart(const CString& topic, const CString& item, UINT format) override;
    void OnAdviseStop(const CString& topic, const CString& item, UINT format) override;
    BOOL OnExecute(const CString& topic, const char* command) override;
    BOOL OnPoke(const CString& topic, const CString& item, UINT format, const void* data,
                DWORD size) override;
    HDDEDATA OnRequest(const CString& topic, const CString& item, UINT format) override;
    void OnConnected(HCONV conversation, const char* service, const char* topic) override;

    DulDdeMdiServerDocument* Document() const { return fDocument; }
    BOOL IsDdeLinked(const char* item) const;
    void NotifyDdeChanged();
    void NotifyDdeChanged(const char* item);
    // An item that goes away leaves no link behind.
    void ForgetItem(DulDdeMdiServerItem* item);

private:
    DulDdeMdiServerItem* SupportedItem(const CString& item, UINT format);

    DulDdeMdiServerDocument* fDocument;
    CPtrList fAdvisedItems{10};
};

class KVIPC_API DulDdeMdiSystemConversation : public DulDdeSystemConversation {
public:
    BOOL OnExecute(const CString& topic, const char* command) override;
    BOOL OnGetSystemTopics(CString& text) override;
};
