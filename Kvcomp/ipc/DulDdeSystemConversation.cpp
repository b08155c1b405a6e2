// The standard items of the "System" topic, served as zero-ended text.
#include "DulDdeSystemConversation.h"

#include "KvlSilentModeMgr.h"

// Answers a request on the "System" topic by matching the item name, in any case, to a virtual
// method that fills in the text. A derived class changes an answer by overriding that method, and
// returning 0 from it refuses the item just as an unknown name is refused. Formats other than
// CF_TEXT get null.
HDDEDATA DulDdeSystemConversation::OnRequest(const CString&, const CString& item, UINT format)
{
    if (format != CF_TEXT)
        return nullptr;
    CString text;
    BOOL known = 0;
    if (item.CompareNoCase("Topics") == 0)
        known = OnGetSystemTopics(text);
    else if (item.CompareNoCase("SysItems") == 0)
        known = OnGetSystemSysItems(text);
    else if (item.CompareNoCase("ReturnMessage") == 0)
        known = OnGetSystemRtnMsg(text);
    else if (item.CompareNoCase("Status") == 0)
        known = OnGetSystemStatus(text);
    else if (item.CompareNoCase("Formats") == 0)
        known = OnGetSystemFormats(text);
    else if (item.CompareNoCase("Help") == 0)
        known = OnGetSystemHelp(text);
    if (!known)
        return nullptr;
    // The extra byte carries the closing zero: "Ready" is sent as 6 bytes, and the empty Help text
    // as 1 byte, which still counts as an answer.
    return DdeCreateDataHandle(static_cast<const char*>(text), text.GetLength() + 1, 0, item,
                               CF_TEXT, 0);
}

BOOL DulDdeSystemConversation::OnGetSystemTopics(CString& text)
{
    text = "System";
    return 1;
}

BOOL DulDdeSystemConversation::OnGetSystemSysItems(CString& text)
{
    // Tabs separate the names, which must stay in step with the comparisons in OnRequest.
    text = "Topics\tSysItems\tReturnMessage\tStatus\tFormats\tHelp";
    return 1;
}

BOOL DulDdeSystemConversation::OnGetSystemRtnMsg(CString& text)
{
    text = KvlSilentModeMgr::Instance()->GetFormattedMessages();
    return 1;
}

BOOL DulDdeSystemConversation::OnGetSystemStatus(CString& text)
{
    text = "Ready";
    return 1;
}

BOOL DulDdeSystemConversation::OnGetSystemFormats(CString& text)
{
    text = "Text";
    return 1;
}

BOOL DulDdeSystemConversation::OnGetSystemHelp(CString& text)
{
    text.Empty();
    return 1;
}
