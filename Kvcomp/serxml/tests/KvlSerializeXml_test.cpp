/*
 * Checks how objects, properties, collections and references are built into a document and read
 * back. The tests start from an empty document, add to it through CreateObject and the setters,
 * then compare the written XML or what the getters return; SerializerGraph builds one linked tree
 * for the tests of lookups. Ids are given in creation order, so the expected _1, _2 and so on
 * depend on the order of the calls.
 */
#include "TestSerializer.h"

#include <gtest/gtest.h>

#include <string>

TEST(KvlSerializeXml, EmptyReportDocumentIsDeclarationCrcAndRoot)
{
    TestSerializer xml;
    IDOMElement* report = nullptr;
    xml.CreateObject(xml.DOMDocument(), report, KvlSerializeXml::kReport);
    EXPECT_EQ("<Report id=\"_1\"/>", Str(xml.GetDocumentRootXml()));
    // The root text above has neither declaration nor checksum. GetDocumentXml puts both in front,
    // and GetStoredCRC then finds the number it wrote.
    EXPECT_EQ("<?xml version='1.0' encoding='UTF-8'?><?CRC 1823419495?><Report id=\"_1\"/>",
              Str(xml.GetDocumentXml()));
    EXPECT_EQ(1823419495ul, xml.GetStoredCRC());
}

TEST(KvlSerializeXml, NestedSerialisersContinueTheIdSequence)
{
    TestSerializer outer;
    IDOMElement* a = nullptr;
    IDOMElement* b = nullptr;
    outer.CreateObject(outer.DOMDocument(), a, "A");
    outer.CreateObject(a, b, "B");
    {
        TestSerializer nested(&outer);
        IDOMElement* c = nullptr;
        nested.CreateObject(b, c, "C");
        EXPECT_EQ("_3", Str(nested.GetStringID(c)));
        EXPECT_EQ(nested.DOMDocument(), outer.DOMDocument());
    }
    // The outer serialiser goes on after _3, which the nested one gave out, so ids stay unique
    // once the nested one is gone.
    EXPECT_EQ("_4", Str(outer.NextID()));
    EXPECT_EQ("<A id=\"_1\"><B id=\"_2\"><C id=\"_3\"/></B></A>", Str(outer.GetDocumentRootXml()));
}

TEST(KvlSerializeXml, PropertiesAreWrittenAsTextAndReadWithDefaults)
{
    TestSerializer xml;
    IDOMElement* o = nullptr;
    xml.CreateObject(xml.DOMDocument(), o, "O");
    const CString text("value");
    xml.SetProperty(o, "S", "text");
    xml.SetProperty(o, "P", &text);
    xml.SetProperty(o, "L", -7L);
    // Above 2147483647, so a path through a signed 32-bit number would spoil it.
    xml.SetProperty(o, "U", 4000000000ul);
    xml.SetProperty(o, "I", 12);
    xml.SetProperty(o, "D", 2.5);
    xml.SetProperty(o, "Empty", "");
    // The casts pick the overload, as a bare nullptr would fit both pointer forms. Null and empty
    // values write no element, so reading them gives the caller's default.
    xml.SetProperty(o, "Null", static_cast<const char*>(nullptr));
    xml.SetProperty(o, "NullString", static_cast<const CString*>(nullptr));
    xml.SetName(o, "obj");
    EXPECT_EQ("<O id=\"_1\"><S>text</S><P>value</P><L>-7</L><U>4000000000</U><I>12</I><D>2.500000</D>"
              "<Name>obj</Name></O>",
              Str(xml.GetDocumentRootXml()));

    EXPECT_EQ("text", Str(xml.GetStringProperty(o, "S")));
    EXPECT_EQ("fallback", Str(xml.GetStringProperty(o, "Empty", "fallback")));
    EXPECT_EQ(-7L, xml.GetLongProperty(o, "L"));
    EXPECT_EQ(4000000000ul, xml.GetULongProperty(o, "U"));
    EXPECT_EQ(12, xml.GetIntegerProperty(o, "I"));
    EXPECT_EQ(12, xml.GetShortProperty(o, "I"));
    EXPECT_DOUBLE_EQ(2.5, xml.GetDoubleProperty(o, "D"));
    EXPECT_EQ(5, xml.GetIntegerProperty(o, "Null", 5));
    EXPECT_TRUE(xml.GetBooleanProperty(o, "Missing", true));
}

TEST(KvlSerializeXml, NumberReadersTakeLeadingDigits)
{
    struct Case { const char* text; int integer; bool boolean; };
    // The default 99 is for a missing property: abc is present and reads as 0, which also makes it
    // false despite the default true. A leading space is skipped, and digits end at the first
    // other character, so 12abc gives 12.
    const Case cases[] = {{"12abc", 12, true}, {"0", 0, false}, {"2", 2, true}, {"abc", 0, false}, {" -3", -3, true}};
    for (const Case& c : cases) {
        TestSerializer xml;
        IDOMElement* o = nullptr;
        xml.CreateObject(xml.DOMDocument(), o, "O");
        xml.SetProperty(o, "V", c.text);
        EXPECT_EQ(c.integer, xml.GetIntegerProperty(o, "V", 99)) << c.text;
        EXPECT_EQ(c.boolean, xml.GetBooleanProperty(o, "V", true)) << c.text;
    }
}

TEST(KvlSerializeXml, HugeDoublesAreWrittenInFull)
{
    TestSerializer xml;
    IDOMElement* o = nullptr;
    xml.CreateObject(xml.DOMDocument(), o, "O");
    xml.SetProperty(o, "D", 1e300);
    // 301 digits before the point, the point itself and 6 decimals make 308 characters; an
    // exponent form would be far shorter.
    EXPECT_EQ(308u, Str(xml.GetStringProperty(o, "D")).size());
    EXPECT_DOUBLE_EQ(1e300, xml.GetDoubleProperty(o, "D"));
}

class SerializerGraph : public ::testing::Test
{
protected:
    // Query _1 holds the collection Tables: a Table _2 named "T1", a text
    // node, a Table _3 named "T2"; Joins holds a reference _5 to _3 in a
    // Join _4; Column _6 sits in Uses with a reference _7 to _2.
    void SetUp() override
    {
        xml.CreateObject(xml.DOMDocument(), query, "Query");
        IDOMElement* tables = nullptr;
        xml.CreateCollection(query, tables, "Tables");
        xml.CreateObject(tables, t1, "Table");
        xml.SetName(t1, "T1");
        // A text node between the two tables gives counts and indexes something to skip.
        tables->AppendChild(xml.DOMDocument()->CreateTextNode(" "));
        // Created without a parent, t2 takes its id _3 at once but joins the tree only through
        // AddToCollection.
        xml.CreateObject(t2, "Table");
        xml.SetName(t2, "T2");
        xml.AddToCollection(tables, t2);

        IDOMElement* joins = nullptr;
        xml.CreateCollection(query, joins, "Joins");
        xml.CreateObject(joins, join, "Join");
        IDOMElement* refs = nullptr;
        xml.CreateCollection(join, refs, "Tables");
        xml.CreateObjectReference(refs, ref, "Table", xml.GetStringID(t2));

        IDOMElement* columns = nullptr;
        xml.CreateCollection(query, columns, "Columns");
        xml.CreateObject(columns, column, "Column");
        IDOMElement* uses = nullptr;
        xml.CreateCollection(column, uses, "Uses");
        // This form takes the id as a number: 2L is written as #_2, the same shape of href as from
        // a string id.
        xml.CreateObjectReference(uses, use, "Table", 2L);
    }

    TestSerializer xml;
    IDOMElement* query = nullptr;
    IDOMElement* t1 = nullptr;
    IDOMElement* t2 = nullptr;
    IDOMElement* join = nullptr;
    IDOMElement* ref = nullptr;
    IDOMElement* column = nullptr;
    IDOMElement* use = nullptr;
};

TEST_F(SerializerGraph, CollectionsCountElementsOnly)
{
    EXPECT_EQ(2, xml.NumberOfObjects(query, "Tables"));
    EXPECT_EQ(0, xml.NumberOfObjects(query, "Missing"));
    IDOMElement* out = nullptr;
    ASSERT_TRUE(xml.GetObjectAt(query, out, "Tables", 0));
    EXPECT_EQ(t1, out);
    ASSERT_TRUE(xml.GetObjectAt(query, out, "Tables", 1));
    EXPECT_EQ(t2, out);
    EXPECT_FALSE(xml.GetObjectAt(query, out, "Tables", 2));
    // A failed lookup also clears out, which still held t2.
    EXPECT_EQ(nullptr, out);
    EXPECT_FALSE(xml.GetObjectAt(query, out, "Tables", -1));
    EXPECT_FALSE(xml.GetObjectAt(query, out, "Missing", 0));

    IDOMElement* holder = nullptr;
    // The parent node of t2 is the Tables collection; its parent object is the one above that, the
    // query.
    ASSERT_TRUE(xml.GetParentObject(t2, holder));
    EXPECT_EQ(query, holder);
    EXPECT_FALSE(xml.GetParentObject(query, holder));
}

TEST_F(SerializerGraph, IdsNamesAndReferences)
{
    EXPECT_EQ("#_3", Str(xml.GetStringAttribute(ref, "href")));
    EXPECT_EQ("#_2", Str(xml.GetStringAttribute(use, "href")));
    EXPECT_EQ(5, xml.GetLongID(ref));
    EXPECT_EQ(0, xml.GetLongID(xml.DOMDocument()->CreateElement("NoId")));

    IDOMElement* out = nullptr;
    ASSERT_TRUE(xml.ResolveReference(ref, out));
    EXPECT_EQ(t2, out);
    ASSERT_TRUE(xml.FindReference(use, out, "Anything"));
    EXPECT_EQ(t1, out);
    EXPECT_FALSE(xml.ResolveReference(t1, out));
    // No element has the id 99, so the href is written but leads nowhere.
    xml.AddReference(column, 99L);
    EXPECT_FALSE(xml.ResolveReference(column, out));
    EXPECT_EQ(nullptr, out);

    auto* tables = static_cast<IDOMElement*>(t1->GetParentNode());
    ASSERT_TRUE(xml.FindNamedElement(tables, out, "T2"));
    EXPECT_EQ(t2, out);
    EXPECT_FALSE(xml.FindNamedElement(tables, out, "T3"));
    EXPECT_TRUE(xml.FindID(tables, out, 3L));
    EXPECT_EQ(t2, out);
    // Only direct children are searched: _3 is found under Tables but not from the query, which is
    // one level higher.
    EXPECT_FALSE(xml.FindID(query, out, "_3"));
    EXPECT_FALSE(xml.FindID(query, out, "_404"));
}

TEST_F(SerializerGraph, ReverseReferencesFindTheReferringObjects)
{
    EXPECT_EQ(1, xml.NumberOfReferingObjects(t2, "Tables"));
    EXPECT_EQ(1, xml.NumberOfReferingObjects(t1, "Uses"));
    // The name is that of the collection holding the reference. t1 itself sits in a collection
    // called Tables, but as an object and not by reference, so the count is 0.
    EXPECT_EQ(0, xml.NumberOfReferingObjects(t1, "Tables"));
    IDOMElement* out = nullptr;
    ASSERT_TRUE(xml.GetReferingObjectAt(t2, out, "Tables", 0));
    // The answer is join, the object whose collection holds the reference, and not ref itself.
    EXPECT_EQ(join, out);
    ASSERT_TRUE(xml.GetReferingObjectAt(t1, out, "Uses", 0));
    EXPECT_EQ(column, out);
    EXPECT_FALSE(xml.GetReferingObjectAt(t2, out, "Tables", 1));
    EXPECT_EQ(nullptr, out);
}

TEST(KvlSerializeXml, InstructionsGoAfterOrBeforeTheRoot)
{
    TestSerializer xml;
    IDOMElement* root = nullptr;
    xml.CreateObject(xml.DOMDocument(), root, "R");
    IDOMProcessingInstruction* after = nullptr;
    IDOMProcessingInstruction* before = nullptr;
    // Without a node as last argument the instruction goes after the root; with the root given it
    // goes in front of it.
    xml.CreateProcessingInstruction(after, "after", "1");
    xml.CreateProcessingInstruction(before, "before", "2", root);
    EXPECT_EQ(before, xml.DOMDocument()->GetFirstChild());
    EXPECT_EQ(after, root->GetNextSibling());
    IDOMNode* found = nullptr;
    ASSERT_TRUE(xml.FindProcessingInstruction(found, "after"));
    EXPECT_EQ(after, found);
    EXPECT_FALSE(xml.FindProcessingInstruction(found, "none"));
    // The checksum comes in when the whole document is written, which has not happened here.
    EXPECT_EQ(0ul, xml.GetStoredCRC());
}

TEST(KvlSerializeXml, NameConstants)
{
    // These strings are names used in the files, so a changed value would leave elements of
    // existing files unfound. Constant and text can differ: kEssMbrList is EssMemberList and
    // kVersion is ver.
    EXPECT_STREQ("Report", KvlSerializeXml::kReport);
    EXPECT_STREQ("FolianServicesSQL", KvlSerializeXml::kFolianServicesSQL);
    EXPECT_STREQ("CRC", KvlSerializeXml::kCRC);
    EXPECT_STREQ("ver", KvlSerializeXml::kVersion);
    EXPECT_STREQ("EssMemberList", KvlSerializeXml::kEssMbrList);
    EXPECT_STREQ("version='1.0' encoding='UTF-8'", KvlSerializeXml::kVersionEncoding);
    EXPECT_TRUE(KvlSerializeXml::LoadXmlParser());
}
