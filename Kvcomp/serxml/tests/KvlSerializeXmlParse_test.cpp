/*
 * Checks that reading serialised XML restores a document, notices changes by checksum and refuses
 * bad input. BuildDocument writes a sample through a TestSerializer; the tests alter or pad its
 * text, and Parse feeds it to ParseXml and turns a thrown archive exception into its cause. A
 * refusal is then explained by GetParseError, a success by the DOM, CRCMatches and the text
 * written again. GeneratedFile serves the inputs that are too large to build as strings.
 */
#include "TestSerializer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A memory file that counts the reads made of it.
class CountingFile : public CMemFile
{
public:
    explicit CountingFile(const std::string& bytes)
    {
        Write(bytes.data(), static_cast<UINT>(bytes.size()));
        // Write leaves the position at the end, so without this the parser would find nothing to
        // read.
        SeekToBegin();
    }
    UINT Read(void* buffer, UINT count) override
    {
        ++reads;
        return CMemFile::Read(buffer, count);
    }
    int reads = 0;
};

// Parses bytes into xml; the cause of the archive exception, or -1.
int Parse(KvlSerializeXml& xml, const std::string& bytes)
{
    CountingFile file(bytes);
    try {
        xml.ParseXml(file);
    } catch (CArchiveException* e) {
        // Copied first because Delete releases the exception. MFC causes start at 0, which leaves
        // -1 free to mean that nothing was thrown.
        const int cause = e->m_cause;
        EXPECT_TRUE(e->m_strFileName.IsEmpty());
        e->Delete();
        return cause;
    }
    return -1;
}

// Everything a parser would not read back if written as it stands, and a
// character beyond U+FFFF.
const char kQuoted[] = "say \"hi\" & <go>\t\r\n\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 ]]> end";

// The body property as it reads back: a control character, a malformed
// four-byte form, U+FFFE and U+FFFF each replaced.
const char kBodyReadBack[] = "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                             "\xEF\xBF\xBD\xEF\xBF\xBD";

// Little-endian UTF-16 of ASCII text.
std::string Wide(const std::string& ascii)
{
    // Low byte first, then a zero high byte. No byte order mark is added; a caller that wants one
    // puts it in front.
    std::string wide;
    for (char c : ascii) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

// A document with properties, an attribute, collections and a reference.
std::string BuildDocument(TestSerializer& xml, const std::string& padding = "")
{
    IDOMElement* query = nullptr;
    // Objects take ids in the order they are created: the query is _1, the table _2 and the
    // reference _3, while collections take none. Moving a call changes the ids and with them the
    // checksum.
    xml.CreateObject(xml.DOMDocument(), query, KvlSerializeXml::kQuery);
    xml.SetAttribute(query, KvlSerializeXml::kVersion, kQuoted);
    xml.SetName(query, "Sales");
    xml.SetProperty(query, KvlSerializeXml::kDisplaySQL, kQuoted);
    xml.SetProperty(query, KvlSerializeXml::kRowLimit, 250L);
    // Seven replacements come back: one for the control character, one for each of the four bytes
    // F4 90 80 80, which would lie above U+10FFFF, and one each for U+FFFE and U+FFFF. The literal
    // is split after \x01 because the b would otherwise be read as a hex digit.
    xml.SetProperty(query, KvlSerializeXml::kBody, "a\x01" "b\xF4\x90\x80\x80" "\xEF\xBF\xBE\xEF\xBF\xBF");
    if (!padding.empty())
        xml.SetProperty(query, "Padding", padding.c_str());
    IDOMElement* tables = nullptr;
    xml.CreateCollection(query, tables, KvlSerializeXml::kElements);
    IDOMElement* table = nullptr;
    xml.CreateObject(tables, table, KvlSerializeXml::kTable);
    xml.SetName(table, "ORDERS");
    IDOMElement* uses = nullptr;
    xml.CreateCollection(query, uses, KvlSerializeXml::kTableAliases);
    IDOMElement* ref = nullptr;
    xml.CreateObjectReference(uses, ref, KvlSerializeXml::kTable, xml.GetStringID(table));
    return Str(xml.GetDocumentXml());
}

} // namespace

TEST(KvlSerializeXmlParse, WrittenParsedAndWrittenAgainIsByteIdentical)
{
    TestSerializer original;
    const std::string text = BuildDocument(original);

    TestSerializer read;
    ASSERT_EQ(-1, Parse(read, text));
    EXPECT_TRUE(read.CRCMatches());
    EXPECT_EQ(text, Str(read.GetDocumentXml()));

    IDOMElement* query = read.DOMDocument()->GetDocumentElement();
    ASSERT_NE(nullptr, query);
    // A parser turns a literal tab or line break in an attribute into a space, and folds CR LF in
    // element text into one LF. Both comparisons hold only if the writer used character
    // references.
    EXPECT_EQ(kQuoted, Str(read.GetStringAttribute(query, KvlSerializeXml::kVersion)));
    EXPECT_EQ(kQuoted, Str(read.GetStringProperty(query, KvlSerializeXml::kDisplaySQL)));
    EXPECT_EQ(250, read.GetLongProperty(query, KvlSerializeXml::kRowLimit));
    // What XML cannot hold comes back replaced, and the file stays readable.
    EXPECT_EQ(kBodyReadBack, Str(read.GetStringProperty(query, KvlSerializeXml::kBody)));
    IDOMElement* ref = nullptr;
    ASSERT_TRUE(read.GetObjectAt(query, ref, KvlSerializeXml::kTableAliases, 0));
    IDOMElement* table = nullptr;
    ASSERT_TRUE(read.ResolveReference(ref, table));
    EXPECT_EQ("ORDERS", Str(read.GetStringProperty(table, KvlSerializeXml::kName)));
    EXPECT_EQ(1, read.NumberOfReferingObjects(table, KvlSerializeXml::kTableAliases));
}

TEST(KvlSerializeXmlParse, ChecksumDetectsChangedFiles)
{
    TestSerializer original;
    const std::string text = BuildDocument(original);
    const size_t root = text.find("<Query");
    ASSERT_NE(std::string::npos, root);

    std::string changed = text;
    // ORDERS becomes BRDERS: still well-formed and equally long, so only the checksum can tell.
    changed[text.find("ORDERS")] = 'B';
    std::string header = text;
    // Replaces the declaration up to its closing ?>, with double quotes for single ones. The
    // checksum does not cover it, so this case still matches.
    header.replace(0, header.find("?>"), "<?xml version=\"1.0\" encoding=\"UTF-8\"");
    std::string noCrc = text;
    noCrc.erase(text.find("<?CRC"), root - text.find("<?CRC"));

    struct Case { std::string bytes; bool matches; };
    // The added line feed lies outside the root and yet breaks the match, so bytes after the root
    // count as well.
    const Case cases[] = {{text, true}, {changed, false}, {text + "\n", false}, {header, true}, {noCrc, false}};
    for (const Case& c : cases) {
        TestSerializer read;
        ASSERT_EQ(-1, Parse(read, c.bytes)) << c.bytes;
        EXPECT_EQ(c.matches, read.CRCMatches()) << c.bytes;
    }
    TestSerializer read;
    Parse(read, noCrc);
    EXPECT_EQ(0ul, read.GetStoredCRC());
}

TEST(KvlSerializeXmlParse, MalformedInputThrowsArchiveBadIndex)
{
    TestSerializer original;
    const std::string text = BuildDocument(original);
    std::string withNul = text;
    // The zero has markup after it, so it cannot pass as padding at the end of the file.
    withNul[text.find("ORDERS")] = '\0';
    const std::string cases[] = {
        "", "not xml", "<a>", "<a></b>", "<a x='1' x='2'/>", "<a/><b/>", "<a>&undefined;</a>", "<\xF0\x9F\x98\x80/>",
        text.substr(0, text.size() - 3), withNul,
    };
    for (const std::string& bytes : cases) {
        TestSerializer read;
        EXPECT_EQ(CArchiveException::badIndex, Parse(read, bytes)) << bytes;
        EXPECT_FALSE(read.GetParseError().IsEmpty()) << bytes;
    }
    TestSerializer read;
    Parse(read, "<a>\n</b>");
    // Lines count from 1 and columns from 0: in </b> the name starts at column 2.
    EXPECT_EQ("line 2, column 2: mismatched tag", Str(read.GetParseError()));
    // The same object parses again, and a success must clear the earlier message.
    Parse(read, "<a/>");
    EXPECT_EQ("", Str(read.GetParseError()));
}

TEST(KvlSerializeXmlParse, HostileDocumentsAreRefusedWithLineAndCause)
{
    // Each of lol1 to lol9 holds ten references to the one before it, so &lol9; would expand to
    // 10^9 copies of lol.
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol0 \"lol\">";
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            laughs += "&lol" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><lolz>&lol9;</lolz>";
    // The limit strikes at the 1001st start tag: 1000 tags of three bytes put it at column 3000.
    // End tags are not needed, as parsing stops long before them.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<e>";
    const std::string dtd =
        "a document type declaration (DTD) is not accepted: no entity is expanded and no outside file read";
    struct Case { const char* name; std::string bytes; std::string error; };
    // The columns show how early the parser stops. The entity expansion fails at column 36, the
    // opening bracket after 21 characters of declaration and 15 of document type, before an entity
    // is declared. Strings with a NUL pass their length, 13 and 18, since a plain literal would
    // end at the zero. The cut UTF-16 file keeps 49 of 50 bytes, so its last character is half
    // missing.
    const Case cases[] = {
        {"entity expansion", laughs, "line 1, column 36: " + dtd},
        {"external entity", "<!DOCTYPE r [<!ENTITY x SYSTEM \"/etc/passwd\">]><r>&x;</r>", "line 1, column 12: " + dtd},
        {"parameter entity", "<!DOCTYPE r [\n<!ENTITY % p SYSTEM \"/etc/passwd\"> %p;]><r/>", "line 1, column 12: " + dtd},
        {"external subset", "<?xml version='1.0'?>\n<!DOCTYPE r SYSTEM \"/etc/passwd\"><r/>", "line 2, column 32: " + dtd},
        {"100,000 levels", deep, "line 1, column 3000: elements nested deeper than the limit of 1000 levels"},
        {"unknown encoding", "<?xml version='1.0' encoding='KOI9-X'?><r/>", "line 1, column 30: unknown encoding"},
        {"declared encoding not the file's", "\xFF\xFE" + Wide("<?xml version='1.0' encoding='UTF-8'?><r/>"),
         "line 1, column 31: encoding specified in XML declaration is incorrect"},
        {"invalid UTF-8", "<r>\nab\xC3\x28</r>", "line 2, column 2: not well-formed (invalid token)"},
        {"byte beyond US-ASCII", "<?xml version='1.0' encoding='US-ASCII'?><r>\xE9</r>",
         "line 1, column 44: not well-formed (invalid token)"},
        {"NUL byte", std::string("<r>\nab\0cd</r>", 13), "line 2, column 2: a NUL character inside the file"},
        {"NUL in a tag", std::string("<r><a x='1\0'/></r>", 18), "line 1, column 10: a NUL character inside the file"},
        {"cut file", "<r>\n<a>text", "line 2, column 7: no element found"},
        {"cut UTF-16 file", Wide("<?xml version='1.0'?><r/>").substr(0, 49), "line 1, column 21: unclosed token"},
    };
    for (const Case& c : cases) {
        TestSerializer read;
        EXPECT_EQ(CArchiveException::badIndex, Parse(read, c.bytes)) << c.name;
        EXPECT_EQ(c.error, Str(read.GetParseError())) << c.name;
    }
}

namespace {

// A file of a head, count filler bytes and a tail, made as it is read, so
// that a test can offer far more than it could hold and see how far the
// parser read.
class GeneratedFile : public CFile
{
public:
    GeneratedFile(std::string head, unsigned long long count, char filler, std::string tail)
        : m_head(std::move(head)), m_count(count), m_filler(filler), m_tail(std::move(tail))
    {
    }
    UINT Read(void* buffer, UINT count) override
    {
        char* out = static_cast<char*>(buffer);
        UINT n = 0;
        // m_read is the position in the whole file and goes on from call to call, so one chunk may
        // span head, filler and tail. Once it reaches the sum of the three lengths, the loop does
        // not run and the result 0 marks the end.
        for (; n < count && m_read < m_head.size() + m_count + m_tail.size(); ++n, ++m_read) {
            if (m_read < m_head.size())
                out[n] = m_head[m_read];
            else if (m_read < m_head.size() + m_count)
                out[n] = m_filler;
            else
                out[n] = m_tail[m_read - m_head.size() - m_count];
        }
        return n;
    }
    // Public so that a test can see how far the parser went. Nothing resets it, so an object
    // serves one parse.
    unsigned long long m_read = 0;

private:
    std::string m_head;
    unsigned long long m_count;
    char m_filler;
    std::string m_tail;
};

} // namespace

TEST(KvlSerializeXmlParse, OversizedTextsAreRefusedAsTheyStreamIn)
{
    const unsigned long long mb = 1ull << 20;
    struct Case { const char* name; GeneratedFile file; std::string error; unsigned long long readAtMost; };
    // Not const, because reading moves m_read. A parser that collected a whole text before
    // checking its length would pass readAtMost; even the comment's file is 14 bytes of markup
    // longer than its bound.
    Case cases[] = {
        {"100 MB attribute", {"<r>\n<a x='", 100 * mb, 'x', "'/></r>"},
         "line 2, column 0: a tag, comment or instruction longer than the limit of 1 MB", 2 * mb},
        {"2 MB comment", {"<r><!--", 2 * mb, 'c', "--></r>"},
         "line 1, column 3: a tag, comment or instruction longer than the limit of 1 MB", 2 * mb},
        {"100 MB text", {"<r>", 100 * mb, 't', "</r>"},
         "line 1, column 3: a text longer than the limit of 16 MB", 17 * mb},
    };
    for (Case& c : cases) {
        TestSerializer read;
        try {
            read.ParseXml(c.file);
            ADD_FAILURE() << c.name;
        } catch (CArchiveException* e) {
            EXPECT_EQ(CArchiveException::badIndex, e->m_cause) << c.name;
            e->Delete();
        }
        EXPECT_EQ(c.error, Str(read.GetParseError())) << c.name;
        EXPECT_LT(c.file.m_read, c.readAtMost) << c.name;
    }
    // Just under each limit reads whole.
    TestSerializer read;
    // The text is one byte short of 16 MB. The instruction takes 5 + (1 MB - 8) + 2 bytes, also
    // one short of its limit.
    GeneratedFile text("<r><a x='1'/>", 16 * mb - 1, 't', "<?pi " + std::string(mb - 8, 'p') + "?></r>");
    read.ParseXml(text);
    IDOMNode* node = read.DOMDocument()->GetDocumentElement()->GetFirstChild()->GetNextSibling();
    EXPECT_EQ(16 * mb - 1, static_cast<unsigned long long>(node->GetNodeValue().GetLength()));
    EXPECT_EQ("pi", Str(node->GetNextSibling()->GetNodeName()));
}

TEST(KvlSerializeXmlParse, ZerosAfterTheEndArePaddingButANulBeforeDataIsRefused)
{
    TestSerializer original;
    const std::string text = BuildDocument(original);
    struct Case { std::string bytes; int cause; };
    // 40,000 zeros span more than one chunk of 16382 bytes, so the parser must remember across
    // reads that padding has begun. Even a space after a zero is refused, though white space may
    // follow a root.
    const Case cases[] = {
        {text + std::string(3, '\0'), -1},
        {text + std::string(40000, '\0'), -1},
        {text + std::string(40000, '\0') + "<x/>", CArchiveException::badIndex},
        {text + std::string(1, '\0') + " ", CArchiveException::badIndex},
    };
    for (const Case& c : cases) {
        TestSerializer read;
        EXPECT_EQ(c.cause, Parse(read, c.bytes)) << c.bytes.size();
        // Padding stays out of the checksum, unlike the line feed added in
        // ChecksumDetectsChangedFiles.
        if (c.cause == -1)
            EXPECT_TRUE(read.CRCMatches());
        else
            EXPECT_EQ("a NUL character inside the file", Str(read.GetParseError()).substr(
                                                              Str(read.GetParseError()).find(": ") + 2));
    }
}

TEST(KvlSerializeXmlParse, ManyLinesBecomeOneTextAndManySiblings)
{
    // 40,000 lines of text in one element, then 40,000 elements each
    // followed by a line break.
    std::string lines;
    for (int i = 0; i < 40000; ++i)
        lines += "line " + std::to_string(i) + "\n";
    std::string text = "<r><t>" + lines + "</t>";
    for (int i = 0; i < 40000; ++i)
        text += "<e/>\n";
    text += "</r>";

    TestSerializer read;
    ASSERT_EQ(-1, Parse(read, text));
    IDOMElement* root = read.DOMDocument()->GetDocumentElement();
    ASSERT_NE(nullptr, root);
    IDOMNode* t = root->GetFirstChild();
    ASSERT_NE(nullptr, t);
    ASSERT_NE(nullptr, t->GetFirstChild());
    // However the lines reach the tree, they must be joined into one text node and not left as
    // neighbours.
    EXPECT_EQ(nullptr, t->GetFirstChild()->GetNextSibling());
    EXPECT_EQ(lines, Str(t->GetFirstChild()->GetNodeValue()));
    int elements = 0;
    int breaks = 0;
    for (IDOMNode* node = t->GetNextSibling(); node; node = node->GetNextSibling()) {
        if (node->GetNodeType() == IDOMNode::ELEMENT_NODE)
            ++elements;
        else if (node->GetNodeValue() == "\n")
            ++breaks;
    }
    EXPECT_EQ(40000, elements);
    EXPECT_EQ(40000, breaks);
    EXPECT_EQ(text, Str(read.GetDocumentRootXml()));
}

TEST(KvlSerializeXmlParse, WrittenFileIsReadByAnOutsideParser)
{
    TestSerializer original;
    const std::string text = BuildDocument(original);
    // Per process: test runs of several builds share the temporary folder.
    const std::string path =
        ::testing::TempDir() + "outside_reader." + std::to_string(getpid()) + ".xml";
    {
        // The inner block closes the stream, so the whole text is in the file before xmllint opens
        // it.
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    // Error output is merged into the answer, so a failing xmllint explains itself in the message
    // printed with body.
    const std::string command = "xmllint --xpath 'string(/Query/Body)' " + path + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    std::string body;
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        body.append(buffer, n);
    EXPECT_EQ(0, pclose(pipe)) << body;
    EXPECT_EQ(kBodyReadBack + std::string("\n"), body); // xmllint ends its answer with a line feed
    std::remove(path.c_str());
}

TEST(KvlSerializeXmlParse, UnknownElementsAndDanglingReferencesReadAsAbsent)
{
    // Well-formed, but from another writer: no checksum, an element nobody
    // knows, and references that lead nowhere.
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Query id=\"_1\"><Surprise><Deeper>x</Deeper></Surprise><RowLimit>25</RowLimit>"
        "<Uses><Table href=\"#_99\"/><Table href=\"_1\"/><Table href=\"#\"/><Table href=\"\"/><Table/></Uses>"
        "</Query>";
    TestSerializer read;
    ASSERT_EQ(-1, Parse(read, text));
    EXPECT_FALSE(read.CRCMatches());
    IDOMElement* query = read.DOMDocument()->GetDocumentElement();
    ASSERT_NE(nullptr, query);
    EXPECT_EQ(25, read.GetLongProperty(query, "RowLimit"));
    EXPECT_EQ(7, read.GetLongProperty(query, "Missing", 7));
    ASSERT_EQ(5, read.NumberOfObjects(query, "Uses"));
    for (int i = 0; i < 5; ++i) {
        IDOMElement* ref = nullptr;
        ASSERT_TRUE(read.GetObjectAt(query, ref, "Uses", i));
        // Starts non-null, so the check below proves that a failed lookup clears it.
        IDOMElement* target = query;
        // In order: an id that no element has, an id without its #, a # without an id, an empty
        // href and no href at all.
        EXPECT_FALSE(read.ResolveReference(ref, target)) << i;
        EXPECT_EQ(nullptr, target) << i;
    }
    // One href is _1, the query's own id, but it lacks the # and so does not count as a reference.
    EXPECT_EQ(0, read.NumberOfReferingObjects(query, "Uses"));
}

TEST(KvlSerializeXmlParse, ReadsInChunksAcrossBoundaries)
{
    // Sized so that the whole file is exactly one full chunk; the CRC's
    // decimal digits vary in number, so the filler varies too.
    TestSerializer probe;
    // The length with one padding character, less that one, is what everything but the padding
    // takes.
    const size_t base = BuildDocument(probe, "x").size() - 1;
    std::string text;
    for (char fill = 'a'; fill <= 'z' && text.size() != 16382; ++fill) {
        // Two either way makes up for a checksum with fewer or more digits than the probe's: one
        // digit less needs one more padding character. If none of the five lengths fits, the next
        // letter gives other checksums.
        for (size_t pad = 16382 - base - 2; pad <= 16382 - base + 2 && text.size() != 16382; ++pad) {
            TestSerializer exact;
            text = BuildDocument(exact, std::string(pad, fill));
        }
    }
    ASSERT_EQ(16382u, text.size());
    TestSerializer read;
    CountingFile file(text);
    read.ParseXml(file);
    // One read fills the chunk and a second finds the end.
    EXPECT_EQ(2, file.reads);
    EXPECT_TRUE(read.CRCMatches());

    // Multi-byte characters cut by chunk boundaries.
    std::string padding;
    // The pattern is 6 bytes long and 16382 leaves 2 when divided by 6, so successive chunk ends
    // fall on different bytes of it. Of three in a row, at least one cuts a character.
    while (padding.size() < 50000)
        padding += "\xE2\x82\xAC\xC3\xA9z";
    TestSerializer large;
    const std::string largeText = BuildDocument(large, padding);
    TestSerializer readLarge;
    ASSERT_EQ(-1, Parse(readLarge, largeText));
    EXPECT_TRUE(readLarge.CRCMatches());
    EXPECT_EQ(largeText, Str(readLarge.GetDocumentXml()));
}

TEST(KvlSerializeXmlParse, Utf16FileParsesButDoesNotMatch)
{
    const std::string ascii = "<?xml version='1.0' encoding='UTF-16'?><?CRC 1823419495?><Report id=\"_1\"/>";
    std::string wide = "\xFF\xFE";
    for (char c : ascii) {
        wide += c;
        wide += '\0';
    }
    TestSerializer read;
    ASSERT_EQ(-1, Parse(read, wide));
    // The stored number is the one this root carries in UTF-8, yet the match fails, while the
    // number and the tree can still be read.
    EXPECT_FALSE(read.CRCMatches());
    EXPECT_EQ(1823419495ul, read.GetStoredCRC());
    IDOMElement* root = read.DOMDocument()->GetDocumentElement();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ("_1", Str(read.GetStringID(root)));
}

TEST(KvlSerializeXmlParse, ParsesThroughAnArchiveAfterWhatItHasRead)
{
    TestSerializer original;
    const std::string text = BuildDocument(original);
    CMemFile file;
    const DWORD header = 0x4B564C31;
    file.Write(&header, sizeof header);
    file.Write(text.data(), static_cast<UINT>(text.size()));
    file.SeekToBegin();
    // The archive reads ahead into its buffer, so once the header is taken the file's own position
    // is already further on. ParseXml must get the rest from the archive, and the header must stay
    // out of the checksum.
    CArchive ar(&file, CArchive::load);
    DWORD readHeader = 0;
    ar >> readHeader;
    EXPECT_EQ(header, readHeader);
    TestSerializer read;
    read.ParseXml(ar);
    EXPECT_TRUE(read.CRCMatches());
    EXPECT_EQ(text, Str(read.GetDocumentXml()));
}
