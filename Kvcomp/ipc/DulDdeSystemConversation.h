// DulDdeSystemConversation: the server side of the "System" topic, answering its
// standard items (Topics, SysItems, ReturnMessage, Status, Formats, Help) as text.
#pragma once

#include "DulDdeConversation.h"

class KVIPC_API DulDdeSystemConversation : public DulDdeConversation {
public:
    HDDEDATA OnRequest(const CString& topic, const CString& item, UINT format) override;

    virtual BOOL OnGetSystemTopics(CString& text);
    virtual BOOL OnGetSystemSysItems(CString& text);
    virtual BOOL OnGetSystemRtnMsg(CString& text);
    virtual BOOL OnGetSystemStatus(CString& text);
    virtual BOOL OnGetSystemFormats(CString& text);
    virtual BOOL OnGetSystemHelp(CString& text);
};
