// Published-metadata documents: reading them with and without a namespace
// prefix, building them, setting an element's text, malformed text, and the
// one-element helpers over a document's text.
#include "KvlMetaDataXml.h"
#include "PVAPIKeys.h"

#include <gtest/gtest.h>

namespace {

const char* const kDocument = "<prop><title>Sales</title><author>Ann</author>"
                              "<keyWordList><keyword>q1</keyword><keyword>north</keyword></keyWordList></prop>";
// The same kind of document with its elements under a declared prefix; callers still ask for plain
// names.
const char* const kPrefixed = "<x:prop xmlns:x='urn:k'><x:title>Sales</x:title>"
                              "<x:keyWordList><x:keyword>q1</x:keyword></x:keyWordList></x:prop>";

TEST(MetaDataXml, ElementsAreFoundWithTheDocumentsPrefix)
{
    for (const char* text : {kDocument, kPrefixed}) {
        KvlMetaDataXml xml;
        ASSERT_TRUE(xml.ParseXml(text)) << text;
        EXPECT_TRUE(xml.HasMetadata());
        IDOMElement* container = nullptr;
        // A null parent starts the search at the document itself.
        ASSERT_TRUE(xml.FindContainer(container, KvlMetaDataXml::kMetadata, nullptr)) << text;
        EXPECT_STREQ("Sales", xml.GetMetadata(container, PVAPIKeys::SMUG_TITLE_ELEM)) << text;
        IDOMElement* keyword = nullptr;
        // Given the list's name, this returns the entry at the index inside it, not the list: the
        // tag checked next is keyword with the document's prefix.
        ASSERT_TRUE(xml.FindMetadataObject(container, keyword, PVAPIKeys::SMUG_KEYWORD_LIST_ELEM, 0)) << text;
        EXPECT_EQ(CString(xml.Prefix()) + "keyword", keyword->GetTagName());
        EXPECT_FALSE(xml.FindMetadataObject(container, keyword, PVAPIKeys::SMUG_ABSTRACT_ELEM, 0));
    }
    KvlMetaDataXml xml;
    ASSERT_TRUE(xml.ParseXml(kPrefixed));
    EXPECT_STREQ("x:", xml.Prefix());
    // The title is never closed, so the text is not well formed.
    EXPECT_FALSE(xml.ParseXml("<prop><title>cut</prop>"));
    EXPECT_STREQ("x:", xml.Prefix()) << "a failed parse keeps the prefix";
}

TEST(MetaDataXml, DocumentsAreBuiltAndSet)
{
    KvlMetaDataXml xml;
    // Creates the empty prop root, without which FindContainer would have nothing to return.
    xml.PrepareToAdd();
    IDOMElement* container = nullptr;
    ASSERT_TRUE(xml.FindContainer(container, KvlMetaDataXml::kMetadata, nullptr));
    // The last argument becomes the dt attribute. The next call passes an empty type and an empty
    // value, which gives neither attribute nor text child, hence the bare abstract element in the
    // expected text.
    xml.AddMetadata(container, PVAPIKeys::SMUG_TITLE_ELEM, "Stock", "string");
    xml.AddMetadata(container, PVAPIKeys::SMUG_ABSTRACT_ELEM, "", "");
    IDOMElement* list = nullptr;
    xml.AddContainer(container, list, PVAPIKeys::SMUG_KEYWORD_LIST_ELEM);
    EXPECT_EQ("<?xml version='1.0' encoding='UTF-8'?><prop><title dt=\"string\">Stock</title><abstract/>"
              "<keyWordList/></prop>",
              std::string(xml.GetDocumentXml()));

    // True does not mean that the text was written: a value that differs only in case counts as
    // equal and the old one stays. Stock 2004 differs in more and is stored.
    EXPECT_TRUE(xml.SetMetadata(container, PVAPIKeys::SMUG_TITLE_ELEM, "STOCK"));
    EXPECT_STREQ("Stock", xml.GetMetadata(container, PVAPIKeys::SMUG_TITLE_ELEM)) << "differs only in case";
    EXPECT_TRUE(xml.SetMetadata(container, PVAPIKeys::SMUG_TITLE_ELEM, "Stock 2004"));
    EXPECT_STREQ("Stock 2004", xml.GetMetadata(container, PVAPIKeys::SMUG_TITLE_ELEM));
    // Setting replaces an existing text and adds nothing, so it fails both for an element without
    // text and for one that is absent, such as author.
    EXPECT_FALSE(xml.SetMetadata(container, PVAPIKeys::SMUG_ABSTRACT_ELEM, "x")) << "no text child";
    EXPECT_FALSE(xml.SetMetadata(container, PVAPIKeys::SMUG_AUTHOR_ELEM, "x"));

    // Taken before Initialize empties the source; the two must serialize to the same text.
    KvlMetaDataXml copy(xml);
    EXPECT_EQ(std::string(xml.GetDocumentXml()), std::string(copy.GetDocumentXml()));
    xml.Initialize();
    EXPECT_FALSE(xml.HasMetadata());
}

TEST(MetaDataXml, OneElementOfATextIsReadOrReplaced)
{
    // An absent element and a text that does not parse both give an empty string, so a caller
    // cannot tell them apart, nor from an element that is empty.
    EXPECT_STREQ("Ann", GetFromXML(kDocument, "author"));
    EXPECT_STREQ("", GetFromXML(kDocument, "abstract"));
    EXPECT_STREQ("", GetFromXML("<prop><title>", "title"));

    CString text = kDocument;
    // The ampersand has to be escaped on writing and restored on reading; left raw, it would make
    // the new text malformed and the next read would return an empty string.
    ASSERT_TRUE(ReplaceXmlElementValue(text, "author", "Bo & Co"));
    EXPECT_STREQ("Bo & Co", GetFromXML(text, "author"));
    // kDocument has no XML declaration, so finding one at position 0 shows that the whole document
    // was written anew, not just the one element.
    EXPECT_EQ(0, text.Find("<?xml version='1.0' encoding='UTF-8'?><prop>"));
    CString unchanged = kDocument;
    EXPECT_FALSE(ReplaceXmlElementValue(unchanged, "abstract", "x"));
    // On failure the text is not even rewritten: it still has no declaration.
    EXPECT_STREQ(kDocument, unchanged);
}

} // namespace
