// A viewer program for the shell server's tests. It reports its process id and its
// arguments, one a line, then "end", to the pipe named by KVIPC_VIEWER_REPORT. With
// KVIPC_VIEWER_HOLD it keeps its document open until killed; with
// KVIPC_VIEWER_SERVICE as well it serves that name and lets the document go on
// [File.Close("path")] sent to its "System" topic.
#include "DulDde.h"
#include "DulDdeConversation.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

int held = -1;
std::string document;

class CloseConversation : public DulDdeConversation {
public:
    BOOL OnExecute(const CString&, const char* command) override
    {
        if (command != "[File.Close(\"" + document + "\")]")
            return 0;
        close(held);
        held = -1;
        return 1;
    }
};

class Viewer : public DulDde {
public:
    Viewer() : DulDde(APPCMD_FILTERINITS) {}
    DulDdeConversation* OnConnectConfirm(const CString&, const CString&) override
    {
        return new CloseConversation;
    }
};

void Report(int argc, char** argv)
{
    std::string text = std::to_string(getpid()) + "\n";
    for (int at = 1; at < argc; ++at)
        text += std::string(argv[at]) + "\n";
    text += "end\n";
    int pipe = open(std::getenv("KVIPC_VIEWER_REPORT"), O_WRONLY);
    (void)!write(pipe, text.data(), text.size());
    close(pipe);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("KVIPC_VIEWER_REPORT") || argc < 2)
        return 2;
    document = argv[argc - 1];
    if (!std::getenv("KVIPC_VIEWER_HOLD")) {
        Report(argc, argv);
        return 0;
    }
    held = open(document.c_str(), O_RDONLY);
    const char* service = std::getenv("KVIPC_VIEWER_SERVICE");
    if (!service) {
        Report(argc, argv);
        pause();  // holds the document until the test kills it
        return 0;
    }
    Viewer viewer;
    if (!viewer.RegisterService(service))
        return 3;
    Report(argc, argv);
    while (held >= 0 && DulDde::Dispatch(-1)) {
    }
    return 0;
}
