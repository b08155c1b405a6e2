// The published-properties fields without a window: documents read into the
// general and security fields and written back, the lists the root metadata
// offers, the folder-permission merge, and documents of any shape.
#include "MetadataFields.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

using namespace filedlg;

// The general fields are saved before the security fields, and that order is the order of the
// elements in the expected documents.
std::string Written(const GeneralFields& general, const SecurityFields& security)
{
    KvlMetaDataXml doc;
    doc.PrepareToAdd();
    general.SaveToXml(doc);
    security.SaveToXml(doc);
    return static_cast<const char*>(doc.GetDocumentRootXml());
}

struct Read {
    GeneralFields general;
    SecurityFields security;
};

// The result of ParseXml is ignored on purpose of the "no XML" case: text that does not parse must
// still give fields, with their defaults.
Read ReadText(const char* text)
{
    KvlMetaDataXml doc;
    doc.ParseXml(text);
    Read read;
    read.general.LoadFromXml(doc);
    read.security.LoadFromXml(doc);
    return read;
}

// Formats in local time, so the expected text does not depend on the zone as long as the expiry
// was computed from a local date too. The value is copied to a time_t first because localtime_r
// takes a pointer to one.
std::string Date(unsigned time)
{
    const time_t at = time;
    tm local{};
    localtime_r(&at, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

TEST(MetadataFields, DocumentsToFieldsToDocuments)
{
    // The written text is often not the text read. "NEVER" comes out as "never", the line break in
    // the abstract becomes a carriage return, written as &#13;, and a line feed, and the x: prefix
    // is dropped. With type "parent" the group Sales is lost, as groups are written only for
    // "custom". Elements the document lacks are written empty, with the expiry "never", read
    // "everyone" and write "publisher".
    const struct {
        const char* name;
        const char* document;
        const char* written;
    } cases[] = {
        {"everyone and the publisher, never",
         "<prop><title>Q1</title><author>Ann</author><language-code>en</language-code>"
         "<keyWordList><keyword>a</keyword><keyword>b</keyword></keyWordList><abstract>x\ny</abstract>"
         "<expiration time=\"NEVER\"/><permission><read type=\"everyone\"/><write type=\"publisher\"/></permission></prop>",
         "<prop><title>Q1</title><author>Ann</author><language-code>en</language-code>"
         "<keyWordList><keyword>a</keyword><keyword>b</keyword></keyWordList><abstract>x&#13;\ny</abstract>"
         "<expiration time=\"never\"/><permission><read type=\"everyone\"/><write type=\"publisher\"/></permission></prop>"},
        {"parent, a date",
         "<prop><expDate expiration-date-day=\"1\" expiration-date-month=\"0\" expiration-date-year=\"2005\"/>"
         "<permission><read type=\"parent\"><group>Sales</group></read><write type=\"parent\"/></permission></prop>",
         "<prop><title/><author/><language-code/><keyWordList/><abstract/>"
         "<expDate expiration-date-day=\"1\" expiration-date-month=\"0\" expiration-date-year=\"2005\"/>"
         "<permission><read type=\"parent\"/><write type=\"parent\"/></permission></prop>"},
        {"custom groups, a period",
         "<prop><expiration dt=\"int\" time=\"months\">3</expiration><permission><read type=\"custom\"><group>A</group>"
         "<group>B</group></read><write type=\"custom\"><group>A</group></write></permission></prop>",
         "<prop><title/><author/><language-code/><keyWordList/><abstract/><expiration dt=\"int\" time=\"months\">3</expiration>"
         "<permission><read type=\"custom\"><group>A</group><group>B</group></read>"
         "<write type=\"custom\"><group>A</group></write></permission></prop>"},
        {"unknown types read as the first choice",
         "<prop><permission><read type=\"odd\"/><write type=\"odd\"/></permission></prop>",
         "<prop><title/><author/><language-code/><keyWordList/><abstract/><expiration time=\"never\"/>"
         "<permission><read type=\"everyone\"/><write type=\"publisher\"/></permission></prop>"},
        {"a prefix", "<x:prop><x:title>P</x:title></x:prop>",
         "<prop><title>P</title><author/><language-code/><keyWordList/><abstract/><expiration time=\"never\"/>"
         "<permission><read type=\"everyone\"/><write type=\"publisher\"/></permission></prop>"},
        {"no XML", "title: none",
         "<prop><title/><author/><language-code/><keyWordList/><abstract/><expiration time=\"never\"/>"
         "<permission><read type=\"everyone\"/><write type=\"publisher\"/></permission></prop>"},
    };
    for (const auto& c : cases) {
        const Read read = ReadText(c.document);
        EXPECT_EQ(c.written, Written(read.general, read.security)) << c.name;
    }
}

TEST(MetadataFields, ExpiryDatesCountMonthsFromZeroAndMalformedOnesDoNoHarm)
{
    // Month 0 is January, so day 1, month 0, year 2005 is the first of January; days and years
    // count as written.
    EXPECT_EQ("2005-01-01 00:00", Date(ReadText("<prop><expDate expiration-date-day=\"1\" expiration-date-month=\"0\" "
                                                "expiration-date-year=\"2005\"/></prop>")
                                           .general.expiryTime));
    // An empty day means that no date was given, and the expiry falls back to never.
    EXPECT_EQ(kExpiresNever, ReadText("<prop><expDate expiration-date-day=\"\"/></prop>").general.expiryKind);
    // One value is not a number, one is negative and one does not fit 32 bits. Each still reads as
    // an expiry on a date; which date comes out is left open.
    for (const char* value : {"abc", "-1", "99999999999"}) {
        const std::string document = std::string("<prop><expDate expiration-date-day=\"") + value +
                                     "\" expiration-date-month=\"" + value + "\" expiration-date-year=\"" + value +
                                     "\"/></prop>";
        const Read read = ReadText(document.c_str());
        EXPECT_EQ(kExpiresOnDate, read.general.expiryKind) << value;
        // Called only to show that such a date can be saved without a crash; the text it returns
        // is not looked at.
        Written(read.general, read.security);
    }
}

// The typed text is split at semicolons, and the last one may be left out. An empty keyword ends
// the list, so "a;;b;" keeps a and loses b.
TEST(MetadataFields, KeywordsEndAtTheFirstEmptyOne)
{
    const struct {
        const char* typed;
        const char* list;
    } cases[] = {
        {"a;b;", "<keyWordList><keyword>a</keyword><keyword>b</keyword></keyWordList>"},
        {"a;;b;", "<keyWordList><keyword>a</keyword></keyWordList>"},
        {"a;b", "<keyWordList><keyword>a</keyword><keyword>b</keyword></keyWordList>"},
        {"", "<keyWordList/>"},
    };
    for (const auto& c : cases) {
        GeneralFields general;
        general.keywords = c.typed;
        // Only the keyword element is searched for, so the other fields can stay at their
        // defaults.
        EXPECT_NE(std::string::npos, Written(general, {}).find(c.list)) << c.typed;
    }
}

// A file is offered all the groups of the root metadata. A folder is offered what the folder above
// it permits, after MergeFolderPermission has put that permission together with the root's lists.
TEST(MetadataFields, ListsComeFromTheRootOrTheFolderAbove)
{
    const char* root = "<prop><allgroups><group>A</group><group>B</group><group>World</group></allgroups>"
                       "<getsystemkeywords><keyword>k1</keyword></getsystemkeywords>"
                       "<defaultlanguage>de</defaultlanguage><getworldgroup>World</getworldgroup></prop>";
    KvlMetaDataXml rootDoc;
    ASSERT_TRUE(rootDoc.ParseXml(root));
    GeneralFields general;
    std::vector<CString> keywords;
    general.FillLists(rootDoc, keywords);
    // The fields started without a language, so the root's default is taken.
    EXPECT_STREQ("de", general.language);
    ASSERT_EQ(1u, keywords.size());

    std::vector<CString> readList, writeList;
    SecurityFields file;
    file.FillLists(rootDoc, false, readList, writeList);
    // With the flag false the groups are those of the root: A, B and World.
    EXPECT_EQ(3u, readList.size());

    // World in the permission above opens the whole list, so the first row offers 3 groups for
    // reading, while its write permission names B alone and offers 1. The second row offers A for
    // reading and, with no write element, nothing for writing.
    const struct {
        const char* folderAbove;
        size_t readOffered, writeOffered;
    } cases[] = {
        {"<prop><permission><read type=\"custom\"><group>World</group></read>"
         "<write type=\"custom\"><group>B</group></write></permission></prop>", 3, 1},
        {"<prop><permission><read type=\"custom\"><group>A</group></read></permission></prop>", 1, 0},
    };
    for (const auto& c : cases) {
        KvlMetaDataXml merged;
        // The merged text must itself parse, as FillLists reads both the root's lists and the
        // folder's permission from this one document.
        ASSERT_TRUE(merged.ParseXml(MergeFolderPermission(c.folderAbove, true, root)));
        SecurityFields folder;
        folder.FillLists(merged, true, readList, writeList);
        EXPECT_EQ(c.readOffered, readList.size()) << c.folderAbove;
        EXPECT_EQ(c.writeOffered, writeList.size()) << c.folderAbove;
        // The folder's own groups stay as the permission names them. World widens what is offered
        // to 3 but is still one group here, so both rows expect 1.
        EXPECT_EQ(folder.readGroups.size(), c.readOffered == 3 ? 1u : c.readOffered) << "the folder's groups";
    }
    // A folder document that does not parse gives the root back unchanged. With the flag false
    // nothing is merged, and the first document comes back as it was.
    EXPECT_STREQ(root, MergeFolderPermission("not xml", true, root));
    EXPECT_STREQ("<prop/>", MergeFolderPermission("<prop/>", false, root));
}

// Guards against a fixed limit on the length of a list, with 10000 keywords and 5000 groups in one
// document.
TEST(MetadataFields, LongListsAreReadWhole)
{
    std::string document = "<prop><keyWordList>";
    for (int i = 0; i < 10000; ++i)
        document += "<keyword>k" + std::to_string(i) + "</keyword>";
    document += "</keyWordList><permission><read type=\"custom\">";
    for (int i = 0; i < 5000; ++i)
        document += "<group>g" + std::to_string(i) + "</group>";
    document += "</read></permission></prop>";
    const Read read = ReadText(document.c_str());
    EXPECT_EQ(5000u, read.security.readGroups.size());
    // Keywords are joined into one text with a semicolon after each, so the last six characters
    // are "k9999;" only if reading got to the end of the list.
    EXPECT_EQ("k9999;", std::string(read.general.keywords.Right(6)));
}

} // namespace
