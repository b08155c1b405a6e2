/*
 * Exercises the DOM tree through its public calls: a document creates nodes, the test links them,
 * and the result is checked as written XML or by walking siblings. Creating a node does not place
 * it in the tree; that takes AppendChild or InsertBefore. Lookup by id is separate from the tree,
 * so the id tests never link their elements. The remaining tests cover text merging, tag-name
 * lists, the encoded output forms and very deep trees.
 */
#include "IDOMDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The length is passed along so that the whole string is compared, not just the part before a NUL.
std::string Xml(const IDOMNode* node)
{
    CString out;
    node->GetXml(out);
    return std::string(out, out.GetLength());
}

// Children's node names, in order.
std::vector<std::string> ChildNames(const IDOMNode* node)
{
    // Text nodes are listed by value instead of name, so a merged run shows its content among the
    // element names.
    std::vector<std::string> names;
    for (IDOMNode* child = node->GetFirstChild(); child; child = child->GetNextSibling())
        names.emplace_back(child->GetNodeType() == IDOMNode::TEXT_NODE ? CString(child->GetNodeValue())
                                                                      : child->GetNodeName());
    return names;
}

} // namespace

TEST(IDOMDocument, WritesElementsTextAndInstructionsWithoutWhiteSpace)
{
    IDOMDocument doc;
    IDOMElement* report = doc.CreateElement("Report");
    doc.AppendChild(report);
    EXPECT_EQ("<Report/>", Xml(report));

    report->SetAttribute("id", "_1");
    EXPECT_EQ("<Report id=\"_1\"/>", Xml(report));

    IDOMElement* name = doc.CreateElement("Name");
    name->AppendChild(doc.CreateTextNode("a<b&c>d"));
    report->AppendChild(name);
    IDOMElement* empty = doc.CreateElement("Empty");
    // An empty text node still counts as a child, so this element is written as a start and an end
    // tag, while the childless Last becomes "<Last/>".
    empty->AppendChild(doc.CreateTextNode(""));
    report->AppendChild(empty);
    report->AppendChild(doc.CreateElement("Last"));
    doc.InsertBefore(doc.CreateProcessingInstruction("t", "d"), report);

    // The ">" in "c>d" stays as it is, because only one that follows "]]" is escaped.
    const std::string body = "<Report id=\"_1\"><Name>a&lt;b&amp;c>d</Name><Empty></Empty><Last/></Report>";
    EXPECT_EQ(body, Xml(report));
    // The document itself writes nothing of its own.
    EXPECT_EQ("<?t d?>" + body, Xml(&doc));
    EXPECT_EQ("<Name>a&lt;b&amp;c>d</Name>", Xml(name));
}

TEST(IDOMDocument, EscapesWhatAParserWouldNotReadBack)
{
    IDOMDocument doc;
    IDOMElement* e = doc.CreateElement("e");
    e->SetAttribute("v", "say \"hi\" & <go>\t\n\r");
    e->AppendChild(doc.CreateTextNode("x]]>y\r\nz>"));
    // The same characters differ by place: a line feed becomes "&#10;" in the attribute but stays
    // raw in the text. The carriage return is a reference in both.
    EXPECT_EQ("<e v=\"say &quot;hi&quot; &amp; &lt;go>&#9;&#10;&#13;\">x]]&gt;y&#13;\nz></e>", Xml(e));

    // Beyond U+FFFF as a reference; control characters, U+FFFE, U+FFFF and
    // malformed four-byte forms have no reference, and are replaced.
    IDOMElement* f = doc.CreateElement("f");
    // F0 9F 98 80 decodes to 0x1F600, which is 128512 in decimal. The two characters after it
    // become one U+FFFD each.
    f->SetAttribute("v", "\xF0\x9F\x98\x80\x01\xEF\xBF\xBE");
    // F4 90 80 80 would decode to 0x110000, just past the last code point, so no reference is made
    // and its four bytes reach this output unchanged. The closing EF BF BD is U+FFFD itself and is
    // copied through.
    f->AppendChild(doc.CreateTextNode("a\x02\x1F\xF4\x90\x80\x80\xEF\xBF\xBF\xEF\xBF\xBD"));
    EXPECT_EQ("<f v=\"&#128512;\xEF\xBF\xBD\xEF\xBF\xBD\">"
              "a\xEF\xBF\xBD\xEF\xBF\xBD\xF4\x90\x80\x80\xEF\xBF\xBD\xEF\xBF\xBD</f>",
              Xml(f));
}

TEST(IDOMDocument, AttributesAndTheIdMap)
{
    IDOMDocument doc;
    IDOMElement* first = doc.CreateElement("a");
    first->SetAttribute("id", "_1");
    first->SetAttribute("id", "_2");
    // A repeated SetAttribute adds a second attribute instead of replacing the first. GetAttribute
    // returns the earlier value, yet both ids lead to the element.
    EXPECT_EQ("_1", std::string(first->GetAttribute("id")));
    EXPECT_EQ(first, doc.NodeFromId("_1"));
    EXPECT_EQ(first, doc.NodeFromId("_2"));
    EXPECT_EQ("<a id=\"_1\" id=\"_2\"/>", Xml(first));

    IDOMElement* capital = doc.CreateElement("b");
    capital->SetAttribute("ID", "_3");
    // The id map accepts "ID" as well as "id", whereas GetAttribute matches the case exactly.
    EXPECT_EQ(capital, doc.NodeFromId("_3"));
    EXPECT_TRUE(capital->GetAttribute("id").IsEmpty());
    EXPECT_EQ("_3", std::string(capital->GetAttribute("ID")));

    IDOMElement* later = doc.CreateElement("c");
    later->SetAttribute("id", "_1");
    // The element that set an id last owns the entry, so "_1" no longer leads to first.
    EXPECT_EQ(later, doc.NodeFromId("_1"));
    EXPECT_EQ(nullptr, doc.NodeFromId("_9"));
    // Set twice before any lookup: the later element still takes the entry.
    IDOMElement* x = doc.CreateElement("x");
    IDOMElement* y = doc.CreateElement("y");
    x->SetAttribute("id", "_5");
    y->SetAttribute("id", "_5");
    EXPECT_EQ(y, doc.NodeFromId("_5"));
    EXPECT_TRUE(later->GetAttribute("missing").IsEmpty());
}

TEST(IDOMDocument, InsertBeforeLinksOnlyInFrontOfOwnChildren)
{
    IDOMDocument doc;
    IDOMElement* parent = doc.CreateElement("p");
    IDOMElement* b = doc.CreateElement("b");
    parent->AppendChild(b);
    parent->InsertBefore(doc.CreateElement("a"), b);
    // A null reference node means append.
    parent->InsertBefore(doc.CreateElement("d"), nullptr);
    // The children are a, b, d at this point, so the reference is d and c lands in front of it.
    parent->InsertBefore(doc.CreateElement("c"), parent->GetFirstChild()->GetNextSibling()->GetNextSibling());
    IDOMElement* stranger = doc.CreateElement("x");
    IDOMElement* orphan = doc.CreateElement("o");
    // The reference is no child of parent, so nothing is linked and orphan keeps a null parent.
    parent->InsertBefore(orphan, stranger);

    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d"}), ChildNames(parent));
    EXPECT_EQ(nullptr, orphan->GetParentNode());
    EXPECT_EQ(parent, b->GetParentNode());
}

TEST(IDOMDocument, NormalizeMergesRunsOfText)
{
    IDOMDocument doc;
    IDOMElement* parent = doc.CreateElement("p");
    for (const char* text : {"a", "b"})
        parent->AppendChild(doc.CreateTextNode(text));
    parent->AppendChild(doc.CreateElement("e"));
    for (const char* text : {"c", "d", "e"})
        parent->AppendChild(doc.CreateTextNode(text));
    // Element e separates the two runs, so they merge independently and text never moves across
    // it.
    parent->Normalize();
    EXPECT_EQ((std::vector<std::string>{"ab", "e", "cde"}), ChildNames(parent));
    // The run merged at the end is the last child that later ones follow.
    parent->AppendChild(doc.CreateElement("z"));
    EXPECT_EQ((std::vector<std::string>{"ab", "e", "cde", "z"}), ChildNames(parent));
}

TEST(IDOMDocument, ElementsByTagNameInDocumentOrder)
{
    IDOMDocument doc;
    IDOMElement* root = doc.CreateElement("x");
    doc.AppendChild(root);
    IDOMElement* inner = doc.CreateElement("y");
    root->AppendChild(inner);
    IDOMElement* deep = doc.CreateElement("x");
    inner->AppendChild(deep);
    IDOMElement* after = doc.CreateElement("x");
    root->AppendChild(after);
    IDOMElement* leaf = doc.CreateElement("x");
    inner->AppendChild(leaf);

    // The tree is x(y(x, x), x). leaf was created last but precedes after, which shows that the
    // order comes from position and not from creation.
    IDOMNodeList* fromDoc = doc.GetElementsByTagName("x");
    ASSERT_EQ(4, fromDoc->GetLength());
    EXPECT_EQ(root, fromDoc->Item(0));
    EXPECT_EQ(deep, fromDoc->Item(1));
    EXPECT_EQ(leaf, fromDoc->Item(2));
    EXPECT_EQ(after, fromDoc->Item(3));
    EXPECT_EQ(nullptr, fromDoc->Item(4));
    EXPECT_EQ(nullptr, fromDoc->Item(-1));

    // An element is not part of its own list: root finds three of the four, and leaf finds none.
    EXPECT_EQ(3, root->GetElementsByTagName("x")->GetLength());
    EXPECT_EQ(0, leaf->GetElementsByTagName("x")->GetLength());
    EXPECT_EQ(root, doc.GetDocumentElement());
}

TEST(IDOMDocument, DocumentElementSkipsInstructions)
{
    IDOMDocument doc;
    EXPECT_EQ(nullptr, doc.GetDocumentElement());
    doc.AppendChild(doc.CreateProcessingInstruction("CRC", "1"));
    EXPECT_EQ(nullptr, doc.GetDocumentElement());
    IDOMElement* root = doc.CreateElement("r");
    doc.AppendChild(root);
    EXPECT_EQ(root, doc.GetDocumentElement());
    EXPECT_EQ(&doc, root->GetOwnerDocument());
    // The document names itself as its owner, unlike the W3C DOM, where a document's owner is
    // null.
    EXPECT_EQ(&doc, doc.GetOwnerDocument());
}

TEST(IDOMDocument, Utf8AndWideForms)
{
    IDOMDocument doc;
    IDOMElement* a = doc.CreateElement("a");
    CString utf8;
    a->GetUTF8Xml(utf8);
    // The length includes the terminating NUL: four characters plus one.
    ASSERT_EQ(5, utf8.GetLength());
    EXPECT_EQ(std::string("<a/>", 5), std::string(utf8, 5));

    a->AppendChild(doc.CreateTextNode("\xC3\xA9\xE2\x82\xAC"));
    unsigned int bytes = 0;
    unsigned short* wide = a->GetWideXml(bytes);
    const std::vector<unsigned short> expected = {'<', 'a', '>', 0xE9, 0x20AC, '<', '/', 'a', '>', 0};
    // Here the byte count leaves the terminator out: nine units make 18 bytes, though the array
    // holds ten. The caller frees it with delete[].
    EXPECT_EQ((expected.size() - 1) * 2, bytes);
    EXPECT_EQ(expected, std::vector<unsigned short>(wide, wide + expected.size()));
    delete[] wide;
}

TEST(IDOMText, ReplaceTextA)
{
    struct Case { const char* in; const char* find; const char* with; const char* out; };
    // Several replacements contain the search text themselves. Inserted text must not be searched
    // again, or "&" to "&&" would never end.
    const Case cases[] = {
        {"abc", "&", "&amp;", "abc"},
        {"a&b&&", "&", "&amp;", "a&amp;b&amp;&amp;"},
        {"&", "&", "&&", "&&"},
        {"line\nnext\n", "\n", "\r\n", "line\r\nnext\r\n"},
        {"", "<", "&lt;", ""},
    };
    for (const Case& c : cases) {
        CString s(c.in);
        IDOMText::ReplaceTextA(s, c.find, c.with);
        EXPECT_EQ(c.out, std::string(s)) << c.in;
    }
}

TEST(IDOMDocument, DeepTreesAreWalkedWithoutRecursion)
{
    IDOMDocument doc;
    IDOMNode* node = &doc;
    // Each element goes inside the previous one, giving a chain 200000 levels deep, where one
    // stack frame per level could exhaust the stack.
    for (int i = 0; i < 200000; ++i) {
        IDOMElement* child = doc.CreateElement("d");
        node->AppendChild(child);
        node = child;
    }
    EXPECT_EQ(200000, doc.GetElementsByTagName("d")->GetLength());
    // Each outer element writes "<d></d>", seven characters, and the innermost "<d/>", four, hence
    // the 3 taken off.
    EXPECT_EQ(200000u * 7 - 3, Xml(&doc).size());
}
