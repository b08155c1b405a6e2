// A document server program for the tests: text files are its documents, each with
// the items "Text" and "ORVELInterfaceItem(57)". On "System" it takes the commands
// [file.open("path",1,1)], [File.Close("path",2)] and, for the tests,
// [Requests.Disable("name")], [Requests.Enable("name")] and [Requests.Waiting()].
// It prints "r" once its service name is registered.
#include "DulDdeMdiServer.h"
#include "DulDdeMdiServerDocument.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

// Serves text files as exchange documents under the service name given as the first argument.
// TextServer owns the documents, and each TextDocument owns its text, which its TextItems use by
// reference. A client's poke or an Append command therefore changes the same string that requests
// render, and each change is followed by NotifyDdeChanged. Commands to the server itself open and
// close documents or switch their requests off and on. The main loop dispatches until Dispatch
// returns zero.
class TextDocument;

// Holds no text of its own but a reference into its document, so an item must not be used after
// the document is gone.
class TextItem : public DulDdeMdiServerItem {
public:
    TextItem(DulDdeMdiServerDocument* document, const char* name, std::string& text)
        : DulDdeMdiServerItem(document, name), fText(text)
    {
    }
    void EnumFormats(std::vector<UINT>& formats) const override { formats.push_back(CF_TEXT); }
    BOOL OnRenderData(UINT, std::string& data) override
    {
        // The extra byte is the terminating zero, so that clients can read the data as a C string:
        // "abc" goes out as four bytes.
        data.assign(fText.c_str(), fText.size() + 1);
        return 1;
    }
    BOOL OnSetData(UINT, const void* data, unsigned size) override
    {
        // Stops at the first zero or at the size, whichever comes first, so data without a
        // terminator is not read past its end.
        fText.assign(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), size));
        GetDocument()->NotifyDdeChanged();
        return 1;
    }

private:
    std::string& fText;
};

class TextDocument : public DulDdeMdiServerDocument {
public:
    explicit TextDocument(const CString& path)
    {
        // A path that cannot be read gives a document with empty text and no error.
        std::ifstream in(static_cast<const char*>(path));
        std::stringstream all;
        all << in.rdbuf();
        fText = all.str();
        SetPathName(path);
        // "/tmp/a.txt" gets the title "a.txt". Without a slash ReverseFind returns -1, so Mid
        // starts at 0 and takes the whole path.
        SetTitle(path.Mid(path.ReverseFind('/') + 1));
    }
    BOOL OnExecute(const char* command) override
    {
        std::cmatch found;
        // The whole command must match, and the text cannot contain a double quote. The addition
        // stays in memory; the file is not written.
        if (!std::regex_match(command, found, std::regex(R"re(\[Append\("([^"]*)"\)\])re")))
            return 0;
        fText += found[1].str();
        NotifyDdeChanged();
        return 1;
    }
    DulDdeMdiServerItem* OnGetLinkedDdeItem(const char* name) override
    {
        // Both names lead to the same text. Case is ignored in the comparison, but the item is
        // created with the client's spelling.
        CString wanted(name);
        if (wanted.CompareNoCase("Text") != 0 &&
            wanted.CompareNoCase("ORVELInterfaceItem(57)") != 0)
            return nullptr;
        return new TextItem(this, name, fText);
    }

private:
    std::string fText;
};

class TextServer : public DulDdeMdiServer {
public:
    using DulDdeMdiServer::DulDdeMdiServer;
    ~TextServer() override { fDocuments.clear(); }

    // The returned pointer is only borrowed: the list keeps the ownership, and Close ends the
    // document's life.
    DulDdeMdiServerDocument* OpenApplicationDocument(const CString& path) override
    {
        fDocuments.push_back(std::make_unique<TextDocument>(path));
        return fDocuments.back().get();
    }
    BOOL OnDDECommand(const char* command) override
    {
        std::cmatch found;
        // Captures the verb and the first argument; numbers after it are accepted and ignored.
        // [file.open("/a.txt",1,1)] gives "file.open" and "/a.txt", and [Requests.Waiting()] gives
        // an empty name.
        static const std::regex form(R"re(\[([A-Za-z.]+)\("?([^",)]*)"?(,[0-9]+)*\)\])re",
                                     std::regex::icase);
        if (!std::regex_match(command, found, form))
            return 0;
        CString verb(found[1].str().c_str());
        CString name(found[2].str().c_str());
        // Handled before the lookup below, because this command names no document and would be
        // refused there.
        if (verb.CompareNoCase("Requests.Waiting") == 0)
            return ::DdeEnableCallback(IdInstance(), nullptr, EC_QUERYWAITING);
        // A document that is already registered counts as opened, so a second open does not load
        // it again.
        if (verb.CompareNoCase("file.open") == 0)
            return FindRegisteredDocument(name) || OpenDocumentFile(name);
        DulDdeMdiServerDocument* document = FindRegisteredDocument(name);
        if (!document)
            return 0;
        // Close destroys the document, so the pointer must not be used after this call.
        if (verb.CompareNoCase("File.Close") == 0)
            return Close(document);
        if (verb.CompareNoCase("Requests.Disable") == 0)
            document->DisableRequests();
        else if (verb.CompareNoCase("Requests.Enable") == 0)
            document->EnableRequests();
        else
            return 0;
        return 1;
    }

private:
    BOOL Close(DulDdeMdiServerDocument* document)
    {
        for (auto at = fDocuments.begin(); at != fDocuments.end(); ++at)
            if (at->get() == document) {
                // Erasing the owner destroys the document and leaves the iterator invalid, so the
                // loop has to end here.
                fDocuments.erase(at);
                return 1;
            }
        return 0;
    }

    std::vector<std::unique_ptr<TextDocument>> fDocuments;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    TextServer server(argv[1]);
    (void)!write(STDOUT_FILENO, "r", 1);
    while (DulDde::Dispatch(-1)) {
    }
    return 0;
}
