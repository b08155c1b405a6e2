/*
 * Checks the document store through both its C++ functions and the exports: what a new document
 * holds, how tables, items, prompts, queries, display sets and attachments are stored and handed
 * out, and which calls are refused. The fixture makes a fresh document for a test and afterwards
 * compares the count of live blocks, so a test must free the copies it was given, while what it
 * stored in the document goes with it. The last test frees its document itself and does without
 * the fixture.
 */
#include "DbqDocument.h"
#include "DbqItemList.h"
#include "dbq.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace dbq;

// Strings A, B ... as an item text: each zero-terminated, then an empty one.
std::string Item(std::initializer_list<const char*> strings)
{
    std::string text;
    for (const char* s : strings)
        text.append(s).push_back('\0');
    text.push_back('\0');
    return text;
}

class DbqDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Counted before the document exists, so its own blocks must be gone again in TearDown.
        before = LiveBlocks();
        doc = CreateDocument("/data/queries/Q1.DBQ");
        ASSERT_NE(doc, 0u);
    }
    void TearDown() override
    {
        if (doc) {
            EXPECT_EQ(DbqFreeDocument(&doc), 0);
        }
        EXPECT_EQ(doc, 0u);
        EXPECT_EQ(LiveBlocks(), before) << "every block of the document is freed";
    }
    int Insert(DbqHandle list, int position, std::initializer_list<const char*> strings, int type = 0)
    {
        std::string text = Item(strings);
        return InsertItem(list, position, text.data(), static_cast<std::uint32_t>(text.size()), type);
    }
    std::size_t before = 0;
    DbqHandle doc = 0;
};

TEST_F(DbqDocumentTest, ANewDocumentHasItsNamesDialectTwoAndOnlyASortList)
{
    DocView view(doc);
    EXPECT_STREQ(view->directory, "/data/queries/");
    EXPECT_STREQ(view->fileName, "Q1.DBQ");
    view.Release();
    EXPECT_EQ(DbqGetDialect(doc), 2u);
    DbqHandle list = 0;
    // Kind 1 hangs on a query and fails without one; kind 5 belongs to the document and is there
    // from the start.
    EXPECT_EQ(DbqGetItemList(doc, 1, &list), -1) << "no query";
    EXPECT_EQ(DbqGetItemList(doc, 5, &list), 0);
    EXPECT_EQ(DbqListCount(list), 0u);
    EXPECT_EQ(DbqFreeItemList(&list), 0);
    list = 77;
    EXPECT_EQ(DbqGetItemList(doc, 6, &list), -1);
    EXPECT_EQ(list, 0u);
    EXPECT_EQ(DbqGetItemCount(doc, -4, 1), 0u);
    EXPECT_EQ(DbqGetJoinType(doc, -3), 0u);
}

TEST_F(DbqDocumentTest, TextsAndSettingsSetTheModifiedFlagAsTheirKindSays)
{
    // Cleared so that the flag below shows just the calls in between; Text3 and the directory
    // leave it alone.
    SetModified(doc, 0);
    EXPECT_TRUE(SetText(doc, DocText::Text3, "three"));
    EXPECT_TRUE(SetText(doc, DocText::Directory, "/elsewhere"));
    EXPECT_EQ(DocView(doc)->modified, 0);
    // Eleven characters for a field of ten: the call answers false, yet the cut name is stored and
    // the document marked.
    EXPECT_FALSE(SetText(doc, DocText::SystemName, "ELEVENCHARS")) << "an over-long name is cut";
    EXPECT_EQ(DocView(doc)->modified, 1);
    char buffer[DBQ_TEXT2_MAX];
    ASSERT_EQ(DbqGetSystemName(doc, buffer), 0);
    EXPECT_STREQ(buffer, "ELEVENCHAR");
    EXPECT_STREQ(DocView(doc)->directory, "/elsewhere/");
    SetModified(doc, 0);
    ASSERT_EQ(DbqGetText4(doc, buffer), 0);
    EXPECT_EQ(DocView(doc)->modified, 1) << "reading Text4 marks the document";
    SetModified(doc, 0);
    // The system name ELEVENCHAR holds an A, so an answer of 0 shows that it is not searched.
    EXPECT_EQ(DbqReplaceText(doc, "A", "B"), 0);
    EXPECT_EQ(DocView(doc)->modified, 0) << "replacing nothing changes nothing";
}

TEST_F(DbqDocumentTest, TablesAreFoundByNameOrAliasAndColumnsByTheLastOfAName)
{
    EXPECT_EQ(AddTable(doc, "QGPL/ORDERS", "Orders"), 0);
    EXPECT_EQ(AddTable(doc, "QGPL/ITEMS", "Items"), 1);
    // A known name adds no table and gives the old position; further down an alias does the same,
    // so the count stays 2.
    EXPECT_EQ(AddTable(doc, "QGPL/ORDERS", "again"), 0);
    EXPECT_TRUE(SetTableAlias(doc, 1, "I"));
    EXPECT_EQ(AddTable(doc, "I", "by alias"), 1);
    DbqColumn column{};
    std::strcpy(column.name, "QTY");
    column.length = 5;
    // The second QTY does not fail, and the lookup finds it, with length 7, not the first.
    EXPECT_EQ(AppendColumn(doc, 0, column), 0);
    column.length = 7;
    EXPECT_EQ(AppendColumn(doc, 0, column), 0);
    EXPECT_EQ(AppendColumn(doc, 5, column), -1);
    DbqColumn found{};
    ASSERT_TRUE(FindColumn(doc, 0, "QTY", found));
    EXPECT_EQ(found.length, 7);
    EXPECT_EQ(DbqGetTableCount(doc), 2);
    char name[DBQ_TABLE_NAME_MAX], description[DBQ_TABLE_DESCRIPTION_MAX], alias[DBQ_TABLE_ALIAS_MAX];
    EXPECT_EQ(DbqGetTable(doc, 1, name, description), 1);
    EXPECT_STREQ(name, "QGPL/ITEMS");
    EXPECT_STREQ(description, "Items");
    EXPECT_EQ(DbqGetTableAlias(doc, 1, alias), 1);
    EXPECT_STREQ(alias, "I");
    EXPECT_EQ(DbqGetTableAlias(doc, 0, alias), 0);
    EXPECT_EQ(DbqGetTableAlias(doc, 9, alias), 0);
    EXPECT_EQ(DbqGetTable(doc, 2, name, description), -1);
}

TEST_F(DbqDocumentTest, ItemsInsertMovePromptsAndReadWithOrWithoutASeparator)
{
    ASSERT_EQ(AddQuery(doc, 1), 0);
    DbqHandle list = CopyCurrentList(doc, kWhere);
    ASSERT_NE(list, 0u);
    EXPECT_EQ(Insert(list, -2, {"QTY", "=", "?"}, 0), 0);
    DbqPrompt prompt{};
    std::strcpy(prompt.text, "Quantity");
    ASSERT_EQ(InsertPrompt(list, -4, 0, 3, 0, prompt), 0);
    EXPECT_EQ(InsertPrompt(list, -4, 0, 3, 0, prompt), -1) << "a key is held once";
    EXPECT_EQ(InsertPrompt(list, -4, 1, 3, 0, prompt), -1) << "no item 1";
    // Put in front, this item moves QTY from 0 to 1, and the prompt's item number must follow.
    EXPECT_EQ(Insert(list, 0, {"A", "B", "C"}, 2), 0);
    EXPECT_EQ(Insert(list, 5, {"X"}), -1);
    // The document takes the list over, so the test does not free it.
    ASSERT_TRUE(StoreList(doc, list));
    EXPECT_EQ(DbqGetPromptCount(doc), 1u);

    DbqHandle copy = 0;
    ASSERT_EQ(DbqGetItemList(doc, 3, &copy), 0);
    EXPECT_EQ(DbqListCount(copy), 2u);
    EXPECT_EQ(DbqCountPrompts(copy, -4, 1, -5), 1) << "the prompt moved with its item";
    EXPECT_EQ(DbqCountPrompts(copy, -4, 0, -5), 0);
    EXPECT_EQ(DbqCountPrompts(copy, -4, 2, -5), -1);
    DbqPrompt out{};
    // -5 stands for whatever part and part index there is, and comes back as the result.
    EXPECT_EQ(DbqGetPrompt(copy, -4, 1, -5, -5, &out), -5);
    EXPECT_STREQ(out.text, "Quantity");
    EXPECT_EQ(out.item, 1);
    EXPECT_EQ(DbqGetPromptAt(copy, 0, &out), 0);
    EXPECT_EQ(DbqGetPromptAt(copy, 1, &out), -1);

    char buffer[32];
    int16_t type = -1;
    // A, B and C with a zero byte after each make 6, and the closing zero byte makes 7; a size of
    // 6 is therefore one short.
    EXPECT_EQ(DbqListItemLength(copy, 0), 7);
    EXPECT_EQ(DbqListItemText(copy, 0, buffer, 0, 6, &type), -1) << "buffer too small";
    EXPECT_EQ(type, -1);
    ASSERT_EQ(DbqListItemText(copy, 0, buffer, ',', sizeof buffer, &type), 7);
    EXPECT_STREQ(buffer, "A,B,C");
    EXPECT_EQ(type, 2);
    ASSERT_EQ(DbqListItemText(copy, 0, buffer, 0, sizeof buffer, &type), 7);
    EXPECT_EQ(std::string(buffer, 7), Item({"A", "B", "C"}));
    EXPECT_EQ(DbqListItemType(copy, 9), 0xFFFFu);
    DBQHANDLE text = 0;
    // QTY, = and ? take 4 + 2 + 2 bytes and the closing zero one more. The handle stays the list's
    // and is not freed here.
    EXPECT_EQ(DbqListItemHandle(copy, 1, &text), 9);
    EXPECT_NE(text, 0u);

    const char* cursor = nullptr;
    int32_t length = -1;
    // Number 2 asks for the second string and sets the cursor; 0 then steps on from there, to C
    // and to the end.
    EXPECT_STREQ(DbqNextString(buffer, 2, &cursor, &length), "B");
    EXPECT_EQ(length, 1);
    EXPECT_STREQ(DbqNextString(buffer, 0, &cursor, &length), "C");
    EXPECT_EQ(DbqNextString(buffer, 0, &cursor, &length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(DbqFreeItemList(&copy), 0);
    EXPECT_EQ(copy, 0u);
    EXPECT_EQ(DbqFreeItemList(&copy), -1);
}

TEST_F(DbqDocumentTest, StoringOneListKeepsThePromptsOfTheOthers)
{
    ASSERT_EQ(AddQuery(doc, 0), 0);
    for (int kind : {kWhere, kHaving}) {
        DbqHandle list = CopyCurrentList(doc, kind);
        ASSERT_EQ(Insert(list, -2, {"X", "=", "?"}), 0);
        DbqPrompt prompt{};
        // The copied list brings the prompts already stored for WHERE, so the HAVING prompt lands
        // at position 1. Storing it must not lose the first.
        ASSERT_EQ(InsertPrompt(list, -4, 0, 3, 0, prompt), kind == kWhere ? 0 : 1);
        ASSERT_TRUE(StoreList(doc, list));
    }
    EXPECT_EQ(DbqGetPromptCount(doc), 2u);
    EXPECT_EQ(DbqGetItemCount(doc, 0, 4), 1u);
    EXPECT_EQ(DbqGetItemCount(doc, 1, 4), 0u);
}

TEST_F(DbqDocumentTest, QueriesCarryTheirFlagsAndTheLastIsCurrent)
{
    ASSERT_EQ(AddQuery(doc, 0), 0);
    ASSERT_EQ(AddQuery(doc, 1), 1);
    EXPECT_TRUE(SetQueryFlag(doc, 0, QueryFlag::JoinType, 1));
    // -4 is the current query, here the last one, so the flag shows on query 1 and not on query 0.
    EXPECT_TRUE(SetQueryFlag(doc, -4, QueryFlag::Distinct, 1));
    EXPECT_TRUE(SetQueryFlag(doc, 1, QueryFlag::GroupFlag, -1));
    EXPECT_FALSE(SetQueryFlag(doc, 2, QueryFlag::GroupFlag, 1));
    EXPECT_EQ(DbqGetJoinType(doc, 0), 1u);
    EXPECT_EQ(DbqGetDistinct(doc, 1), 1u);
    EXPECT_EQ(DbqGetDistinct(doc, 0), 0u);
    EXPECT_EQ(DbqGetGroupFlag(doc, -4), 0xFFFFu) << "a 16-bit result";
    EXPECT_EQ(DbqSetDialect(doc, 1), 0);
    EXPECT_EQ(DbqGetDialect(doc), 1u);
}

TEST_F(DbqDocumentTest, DisplaySetsAreHandedOutByValueOrDeepAndFreedWhole)
{
    DbqDisplaySet set{};
    DbqDisplayColumn column{};
    column.number1 = 1;
    ASSERT_TRUE(InsertDisplayColumn(set, -2, column));
    column.number1 = 0;
    // Inserted in front of the first column, so the one with number1 of 1 moves to position 1.
    ASSERT_TRUE(InsertDisplayColumn(set, 0, column));
    EXPECT_FALSE(InsertDisplayColumn(set, 3, column));
    DbqDisplayItem item{};
    item.number1 = 9;
    ASSERT_TRUE(AddDisplayItem(set, item));
    ASSERT_TRUE(ReplaceDisplaySet(doc, set));

    DBQHANDLE block = DbqAlloc(0, sizeof(DbqDisplaySet), 0);
    ASSERT_EQ(DbqGetDisplaySet(doc, 0, block), 0);
    {
        // The handles in this block are the document's own, so they are cleared before the block
        // is used for the deep copy.
        Locked<DbqDisplaySet> shallow(block);
        EXPECT_EQ(shallow->columns, set.columns);
        *shallow = DbqDisplaySet{};
        shallow->textSets = 0;
    }
    ASSERT_EQ(DbqGetDisplaySet(doc, 1, block), 0);
    {
        Locked<DbqDisplaySet> deep(block);
        EXPECT_NE(deep->columns, set.columns);
        EXPECT_EQ(deep->columnCount, 2);
        EXPECT_EQ(deep->itemCount, 1);
        EXPECT_EQ(deep->textSetCount, 0);
        Locked<DbqDisplayColumn> columns(deep->columns);
        EXPECT_EQ(columns[1].number1, 1);
        Locked<DbqDisplayItem> items(deep->items);
        EXPECT_EQ(items[0].inUse, 1);
    }
    EXPECT_EQ(DbqFreeDisplaySet(&block), 0);
    EXPECT_EQ(block, 0u);
}

TEST_F(DbqDocumentTest, AttachmentsComeBackOwnedOrCopied)
{
    EXPECT_EQ(DbqGetAttachment1(doc, 1), 0u);
    DbqHandle bytes = AllocCopy("abc", 3);
    // The document owns the bytes from here on; 0 hands out that very handle and 1 a new block,
    // which the test frees.
    ASSERT_TRUE(SetAttachment(doc, 1, bytes));
    EXPECT_EQ(DbqGetAttachment1(doc, 0), bytes);
    DBQHANDLE copy = DbqGetAttachment1(doc, 1);
    EXPECT_NE(copy, bytes);
    EXPECT_EQ(DbqSize(copy), 3u);
    DbqFree(copy);
    EXPECT_EQ(DbqGetAttachment2(doc), 0u);
    EXPECT_EQ(DbqGetAttachment1(0, 0), 0xFFFFFFFFu);
}

TEST(DbqDocumentHandles, AccessorsRefuseStaleAndForeignHandles)
{
    DbqHandle doc = CreateDocument("Q");
    // DbqFreeDocument clears the variable it is given, so the old number is kept apart to try it
    // again.
    DbqHandle stale = doc;
    ASSERT_EQ(DbqFreeDocument(&doc), 0);
    char buffer[DBQ_TEXT2_MAX];
    EXPECT_EQ(DbqGetText2(stale, buffer), -1);
    EXPECT_EQ(DbqFreeDocument(&stale), -1);
    DBQHANDLE small = DbqAlloc(0, 8, 0);
    EXPECT_EQ(DbqGetTableCount(small), -1) << "a block too small for a document";
    EXPECT_EQ(DbqListCount(small), 0xFFFFu);
    DbqFree(small);
}

} // namespace
