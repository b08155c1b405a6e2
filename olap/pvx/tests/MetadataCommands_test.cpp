// Published metadata end to end on kvanalysis through a connection: documents
// stored and read back in the old and the new layout, the root's document,
// and what the server refuses with nothing stored.
#include "CommandsFixture.h"

#include <KvlMetaDataXml.h>

#include <string>

namespace {

using pvxtest::Commands;

class MetadataCommands : public Commands {
protected:
    // Both outcomes come back as one string, so a single comparison covers them: the text when
    // GetMetadata gives 0, otherwise "refused " and the result's number.
    std::string Read(const char* path, std::initializer_list<const char*> names)
    {
        CStringArray asked;
        for (const char* name : names)
            asked.Add(name);
        CString text;
        const int result = server->GetMetadata(path, text, asked);
        return result == 0 ? std::string(text) : "refused " + std::to_string(result);
    }
};

TEST_F(MetadataCommands, DocumentsAreStoredAndReadBackInEitherLayout)
{
    // 4.10 compares below 4.5.21 byte by byte: it takes the old layout.
    for (const char* version : {"4.4", "4.10", "4.5.21"}) {
        LoginAt(version);
        // The version goes into the title, so every round stores a different document and a read
        // cannot pass on what the round before left behind.
        const std::string title = std::string("Q1 of ") + version;
        const std::string document = "<prop><title>" + title + "</title><author>Ann &amp; Bob</author></prop>";
        EXPECT_EQ(0, server->UpdateMetadata("/Reports/q1.pdf", 1, document.c_str())) << version;
        // The author was stored too but is not among the names asked for, so the reply must hold
        // the title alone.
        EXPECT_EQ("<prop><title>" + title + "</title></prop>", Read("/Reports/q1.pdf", {"title"})) << version;
        EXPECT_EQ(0, server->UpdateMetadata("/Reports/", 1, "<prop><abstract>Folder</abstract></prop>")) << version;
        // An empty list names no element, and the stored abstract still comes back.
        EXPECT_EQ("<prop><abstract>Folder</abstract></prop>", Read("/Reports/", {})) << version;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MetadataCommands, TheRootsDocumentGivesTheServersLists)
{
    CString text;
    ASSERT_TRUE(server->GetRootMetadata(text, nullptr));
    KvlMetaDataXml root;
    ASSERT_TRUE(root.ParseXml(text));
    // The root's reply opens with an XML declaration and ends in a line break, unlike the
    // documents read back from files above.
    EXPECT_EQ("<?xml version=\"1.0\"?>\n<prop><defaultlanguage>en-US</defaultlanguage>"
              "<getworldgroup>World</getworldgroup></prop>\n",
              Read("/", {"defaultlanguage", "getworldgroup"}));
    EXPECT_NE(std::string::npos, std::string(text).find("<group>Finance</group><group>Sales</group>"));
    EXPECT_NE(std::string::npos, std::string(text).find("<templatename>Standard</templatename>"));
}

TEST_F(MetadataCommands, RefusedUpdatesStoreNothing)
{
    // This title is the mark: if a refused update below stored anything for the file, the read at
    // the end would not give "Kept".
    ASSERT_EQ(0, server->UpdateMetadata("/Reports/stock.rpt", 1, "<prop><title>Kept</title></prop>"));
    const struct {
        const char* version;
        const char* path;
        const char* document;
        const char* why;
    } cases[] = {
        {"4.5.21", "/Reports/stock.rpt", "<prop><title>Cut</prop>", "not well-formed"},
        {"4.4", "/Reports/stock.rpt", "<prop><title>Cut</prop>", "not well-formed, old layout"},
        {"4.5.21", "/Reports/none.rpt", "<prop/>", "no such file"},
        {"4.5.21", "/", "<prop/>", "the root's document is the server's"},
        {"4.5.21", "/Private/secret.txt", "<prop/>", "no write right"},
        {"4.4", "/Private/secret.txt", "<prop/>", "no write right, old layout"},
    };
    for (const auto& c : cases) {
        LoginAt(c.version);
        // Emptied after the login and before the update, so that the count of one belongs to this
        // update; without it the second round would count two.
        boxes.clear();
        EXPECT_NE(0, server->UpdateMetadata(c.path, 1, c.document)) << c.why;
        EXPECT_EQ(1u, boxes.size()) << c.why;
    }
    EXPECT_EQ("<prop><title>Kept</title></prop>", Read("/Reports/stock.rpt", {"title"}));
    // The first seven characters are compared, which leaves the number of the result open.
    EXPECT_EQ("refused", Read("/Private/secret.txt", {}).substr(0, 7));
}

TEST_F(MetadataCommands, TheOldLayoutNeverSendsADocumentHoldingTheSeparator)
{
    LoginAt("4.4");
    // The literal is split after the separator because a hex escape takes every hex digit that
    // follows, and the 1 would become part of it.
    EXPECT_EQ(-1, server->UpdateMetadata("/Reports/q1.pdf", 1, "<prop><title>a\x1D" "1</title></prop>"));
    EXPECT_EQ(std::string::npos, Last91().find("<title>a")) << "no record carried the document";
}

} // namespace
