// A server program for the framework's tests: the "System" topic and a "Sheet" topic
// with one text item, "Value". It prints "r" once its service name is registered.
#include "DulDde.h"
#include "DulDdeConversation.h"

#include <csignal>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Serves one text value to conversations on the "Sheet" topic and leaves "System" to the base
// class. SheetServer decides on a connection in OnConnect and then creates a SheetConversation for
// it in OnConnectConfirm. The value belongs to the process, so a poke or "[change]" in one
// conversation is seen by requests in another.
std::string value = "first";

class SheetConversation : public DulDdeConversation {
public:
    BOOL OnExecute(const CString&, const char* command) override
    {
        if (std::strcmp(command, "[die]") == 0)
            raise(SIGKILL);  // gone in the middle of the client's call
        if (std::strcmp(command, "[change]") != 0)
            return 0;
        value = "changed";
        // Only the item's name is passed here, so the new value must be stored before the links
        // are told.
        DdePostAdvise("Value");
        return 1;
    }
    HDDEDATA OnRequest(const CString&, const CString& item, UINT format) override
    {
        if (item.CompareNoCase("Value") != 0 || format != CF_TEXT)
            return nullptr;
        // The length includes the closing null: "first" is handed over as 6 bytes.
        return DdeCreateDataHandle(value.c_str(), static_cast<DWORD>(value.size() + 1), 0, item,
                                   CF_TEXT, 0);
    }
    BOOL OnPoke(const CString&, const CString& item, UINT format, const void* data,
                DWORD size) override
    {
        if (item.CompareNoCase("Value") != 0 || format != CF_TEXT)
            return 0;
        // The copy ends at the first null or at size, whichever comes first, so data without a
        // null is not read past its end.
        value.assign(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), size));
        return 1;
    }
    BOOL OnAdviseStart(const CString&, const CString& item, UINT format) override
    {
        return item.CompareNoCase("Value") == 0 && format == CF_TEXT;
    }
};

class SheetServer : public DulDde {
public:
    SheetServer() : DulDde(APPCMD_FILTERINITS) {}
    BOOL OnConnect(const CString& service, const CString& topic) override
    {
        // Must agree with OnConnectConfirm below: a topic accepted here by its own name needs its
        // conversation there.
        return topic.CompareNoCase("Sheet") == 0 || DulDde::OnConnect(service, topic);
    }
    DulDdeConversation* OnConnectConfirm(const CString& service, const CString& topic) override
    {
        if (topic.CompareNoCase("Sheet") == 0)
            return new SheetConversation;
        return DulDde::OnConnectConfirm(service, topic);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    SheetServer server;
    // The name is registered before the "r" is written, since the test connects as soon as it has
    // read that byte. If the program ends early, the test reads nothing and Ready stays false.
    if (!server.RegisterService(argv[1]))
        return 3;
    (void)!write(STDOUT_FILENO, "r", 1);
    while (DulDde::Dispatch(-1)) {
    }
    return 0;
}
