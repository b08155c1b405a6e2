/*
 * Compares a document, read through the library's handle calls, with a JSON description, and loads
 * both from the fixture folder. ExpectDocumentAsDescribed checks the document-wide texts itself
 * and hands tables, queries, prompts, display and settings to one helper each. DbqGetItemList
 * takes no query index, so the query and prompt helpers first write currentQuery into the locked
 * document, which stays on the query set last. A failed ASSERT_ leaves only the function it stands
 * in, so the sections after a stopped helper are still compared.
 */
#include "DbqFixtures.h"

#include "DbqLayouts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// A missing or non-string value becomes an empty string, so a key left out of the description
// means that an empty text is expected.
std::string Text(const QJsonValue& value)
{
    return value.toString().toStdString();
}

// Splits strings packed one behind another, each with its terminator. An empty string ends the run
// early. For "ab\0c\0" and length 5 it takes "ab" at 0 and "c" at 3, then stops at 5.
std::vector<std::string> Strings(const char* text, int length)
{
    std::vector<std::string> strings;
    for (int at = 0; at < length && text[at];) {
        strings.emplace_back(text + at);
        at += static_cast<int>(strings.back().size()) + 1;
    }
    return strings;
}

// Each described item is a pair: element 0 holds the strings of the item, element 1 its type
// number.
void ExpectList(DBQHANDLE list, const QJsonArray& items, const std::string& where)
{
    ASSERT_EQ(DbqListCount(list), static_cast<uint32_t>(items.size())) << where;
    for (int i = 0; i < items.size(); ++i) {
        QJsonArray expected = items[i].toArray();
        char buffer[512];
        // Preset, so that a type the call does not write cannot pass on leftover stack content.
        int16_t type = -1;
        int32_t length = DbqListItemText(list, i, buffer, 0, sizeof buffer, &type);
        ASSERT_GT(length, 0) << where;
        std::vector<std::string> want;
        for (const QJsonValue& s : expected[0].toArray())
            want.push_back(Text(s));
        EXPECT_EQ(Strings(buffer, length), want) << where << " item " << i;
        EXPECT_EQ(type, expected[1].toInt()) << where << " item " << i;
    }
}

void ExpectTables(DBQHANDLE document, const QJsonArray& tables)
{
    ASSERT_EQ(DbqGetTableCount(document), tables.size());
    for (int i = 0; i < tables.size(); ++i) {
        QJsonObject table = tables[i].toObject();
        // The buffers have the sizes dbq.h sets for each text, because the calls below are given
        // no length.
        char name[DBQ_TABLE_NAME_MAX], description[DBQ_TABLE_DESCRIPTION_MAX], alias[DBQ_TABLE_ALIAS_MAX];
        // On success the call returns the index it was asked for, not 0 as many of the others do.
        ASSERT_EQ(DbqGetTable(document, i, name, description), i);
        EXPECT_EQ(name, Text(table["name"]));
        EXPECT_EQ(description, Text(table["description"]));
        // The result is 1 for a table with an alias and 0 without. The buffer is compared in both
        // cases, so it must hold an empty string when there is no alias.
        EXPECT_EQ(DbqGetTableAlias(document, i, alias), table["alias"].toString().isEmpty() ? 0 : 1);
        EXPECT_EQ(alias, Text(table["alias"]));
        // Columns are read from the blocks themselves: the document holds the handle of the tables
        // block, and each table entry the handle of its columns block.
        auto* doc = static_cast<DbqDocument*>(DbqLock(document, 0));
        auto* entries = static_cast<DbqTable*>(DbqLock(doc->tables, 0));
        QJsonArray columns = table["columns"].toArray();
        EXPECT_EQ(entries[i].columnCount, columns.size()) << name;
        auto* found = static_cast<DbqColumn*>(DbqLock(entries[i].columns, 0));
        // A wrong column count does not end the check, so the loop is bounded by both counts: with
        // 3 described and 2 held, 2 are compared. The pointer test covers a table whose columns
        // cannot be locked.
        for (int c = 0; found && c < columns.size() && c < entries[i].columnCount; ++c) {
            QJsonObject column = columns[c].toObject();
            EXPECT_EQ(found[c].name, Text(column["name"]));
            EXPECT_EQ(found[c].text, Text(column["text"]));
            EXPECT_EQ(found[c].typeName, Text(column["type"]));
            EXPECT_EQ(found[c].length, column["length"].toInt());
            EXPECT_EQ(found[c].decimals, column["decimals"].toInt());
        }
        // Unlocked from the inside out, since each handle is read from the block that is unlocked
        // after it.
        DbqUnlock(entries[i].columns);
        DbqUnlock(doc->tables);
        DbqUnlock(document);
    }
}

void ExpectQueries(DBQHANDLE document, const QJsonArray& queries, const QJsonArray& sort)
{
    auto* doc = static_cast<DbqDocument*>(DbqLock(document, 0));
    ASSERT_EQ(doc->queryCount, queries.size());
    for (int q = 0; q < queries.size(); ++q) {
        QJsonObject query = queries[q].toObject();
        EXPECT_EQ(DbqGetDistinct(document, q), static_cast<uint32_t>(query["distinct"].toInt()));
        EXPECT_EQ(DbqGetJoinType(document, q), static_cast<uint32_t>(query["join"].toInt()));
        EXPECT_EQ(DbqGetGroupFlag(document, q), static_cast<uint32_t>(query["group"].toInt()));
        auto* entries = static_cast<DbqQuery*>(DbqLock(doc->queries, 0));
        EXPECT_EQ(entries[q].unionType, query["union"].toInt());
        DbqUnlock(doc->queries);
        // Selects the query for DbqGetItemList below; DbqGetItemCount is given the index directly.
        doc->currentQuery = static_cast<int16_t>(q);
        // The description keys the lists by the kind as text, "1" to "4". A kind without a key
        // gives an empty array and so expects no items.
        for (int kind = 1; kind <= 4; ++kind) {
            QJsonArray items = query["lists"].toObject()[QString::number(kind)].toArray();
            EXPECT_EQ(DbqGetItemCount(document, q, kind), static_cast<uint32_t>(items.size()));
            DBQHANDLE list = 0;
            ASSERT_EQ(DbqGetItemList(document, kind, &list), 0);
            ExpectList(list, items, "query " + std::to_string(q) + " kind " + std::to_string(kind));
            DbqFreeItemList(&list);
        }
    }
    // Kind 5 is fetched once, after the loop, because the description has one sort list for the
    // whole document.
    DBQHANDLE list = 0;
    ASSERT_EQ(DbqGetItemList(document, 5, &list), 0);
    ExpectList(list, sort, "sort list");
    DbqFreeItemList(&list);
    DbqUnlock(document);
}

void ExpectPrompts(DBQHANDLE document, const QJsonArray& prompts)
{
    ASSERT_EQ(DbqGetPromptCount(document), static_cast<uint32_t>(prompts.size()));
    for (const QJsonValue& value : prompts) {
        QJsonObject p = value.toObject();
        auto* doc = static_cast<DbqDocument*>(DbqLock(document, 0));
        // The prompt's list is looked up in the current query, so this has to be set before
        // DbqGetItemList.
        doc->currentQuery = static_cast<int16_t>(p["query"].toInt());
        DbqUnlock(document);
        DBQHANDLE list = 0;
        ASSERT_EQ(DbqGetItemList(document, p["kind"].toInt(), &list), 0);
        DbqPrompt prompt{};
        // Success is reported by returning the requested part index, so the expected result
        // differs from prompt to prompt.
        ASSERT_EQ(DbqGetPrompt(list, -4, p["item"].toInt(), p["part"].toInt(), p["partIndex"].toInt(), &prompt),
                  p["partIndex"].toInt());
        EXPECT_EQ(prompt.text, Text(p["text"]));
        EXPECT_EQ(prompt.text5, Text(p["text5"]));
        QJsonArray values = p["values"].toArray();
        // Described values fill the four slots from the front and the rest must be 0: with two
        // values, slots 0 and 1 hold texts and slots 2 and 3 hold no handle.
        for (int i = 0; i < 4; ++i) {
            if (i < values.size()) {
                ASSERT_NE(prompt.values[i], 0u);
                EXPECT_STREQ(static_cast<char*>(DbqLock(prompt.values[i], 0)), Text(values[i]).c_str());
                DbqUnlock(prompt.values[i]);
            } else {
                EXPECT_EQ(prompt.values[i], 0u);
            }
            // The value blocks are the caller's to free, separately from the list.
            DbqFree(prompt.values[i]);
        }
        DbqFreeItemList(&list);
    }
}

void ExpectDisplay(DBQHANDLE document, const QJsonObject& display)
{
    // DbqGetDisplaySet fills a block named by its handle, so the set is allocated through the
    // library and not on the stack.
    DBQHANDLE block = DbqAlloc(0, sizeof(DbqDisplaySet), 0);
    ASSERT_EQ(DbqGetDisplaySet(document, 1, block), 0);
    auto* set = static_cast<DbqDisplaySet*>(DbqLock(block, 0));
    QJsonArray columns = display["columns"].toArray();
    EXPECT_EQ(set->columnCount, columns.size());
    auto* found = static_cast<DbqDisplayColumn*>(DbqLock(set->columns, 0));
    for (int i = 0; found && i < columns.size() && i < set->columnCount; ++i) {
        QJsonObject column = columns[i].toObject();
        EXPECT_EQ(found[i].number1, column["number1"].toInt());
        // Each described column needs three headings, as they are indexed without a size check.
        for (int line = 0; line < 3; ++line)
            EXPECT_EQ(found[i].heading[line], Text(column["headings"].toArray()[line])) << i << " line " << line;
        // The JSON double is narrowed to float before the exact comparison; a width such as 0.1
        // would otherwise differ from its stored float.
        EXPECT_EQ(found[i].width, static_cast<float>(column["width"].toDouble()));
        EXPECT_EQ(found[i].number5, column["number5"].toInt());
        EXPECT_EQ(found[i].number6, column["number6"].toInt());
        EXPECT_EQ(found[i].number8, column["number8"].toInt());
    }
    DbqUnlock(set->columns);
    QJsonArray items = display["items"].toArray();
    EXPECT_EQ(set->itemCount, items.size());
    auto* item = static_cast<DbqDisplayItem*>(DbqLock(set->items, 0));
    for (int i = 0; item && i < items.size() && i < set->itemCount; ++i) {
        EXPECT_EQ(item[i].inUse, 1);
        EXPECT_EQ(item[i].text, Text(items[i].toObject()["text"]));
        EXPECT_EQ(item[i].number1, items[i].toObject()["number1"].toInt());
        EXPECT_EQ(item[i].number3, items[i].toObject()["number3"].toInt());
    }
    DbqUnlock(set->items);
    EXPECT_EQ(set->textSetCount, display["textSets"].toInt());
    // The last read through set is done, so the block can be unlocked and then released through
    // the address of its handle.
    DbqUnlock(block);
    DbqFreeDisplaySet(&block);
}

void ExpectSettings(DBQHANDLE document, const QJsonObject& s)
{
    DbqSettings1 one{};
    DbqSettings2 two{};
    ASSERT_EQ(DbqGetSettings1(document, &one), 0);
    ASSERT_EQ(DbqGetSettings2(document, &two), 0);
    EXPECT_EQ(one.a, Text(s["a"]));
    // The arrays m, p and s must each hold four numbers in the description, since the loops index
    // them without a size check.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(one.m[i], s["m"].toArray()[i].toDouble());
    // One key stands for its group: c brings in d, and f brings in g, l, n and r. With c present
    // and d left out, d is expected to be 0.
    if (s.contains("c")) {
        EXPECT_EQ(one.c, s["c"].toInt());
        EXPECT_EQ(one.d, s["d"].toInt());
    }
    if (s.contains("f")) {
        EXPECT_EQ(one.f, s["f"].toInt());
        EXPECT_EQ(one.g, Text(s["g"]));
        EXPECT_EQ(one.l, s["l"].toInt());
        EXPECT_EQ(one.n, s["n"].toInt());
        EXPECT_EQ(two.r, Text(s["r"]));
    }
    EXPECT_EQ(two.q, Text(s["q"]));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(two.p[i], s["p"].toArray()[i].toInt());
        EXPECT_EQ(two.s[i], s["s"].toArray()[i].toInt());
    }
}

} // namespace

std::string FixturePath(const std::string& name)
{
    return std::string(KV_DBQ_FIXTURES) + "/" + name;
}

// A file that cannot be opened or does not hold a JSON object gives an empty object, which as a
// description expects empty texts and no tables, queries or prompts.
QJsonObject FixtureDescription(const std::string& name)
{
    QFile file(QString::fromStdString(FixturePath(name)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Failure gives an empty array, so a test that loops over it runs no cases and reports nothing
// unless it checks the size first.
QJsonArray FixtureList(const std::string& name)
{
    QFile file(QString::fromStdString(FixturePath(name)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

std::vector<std::uint8_t> FixtureBytes(const std::string& name)
{
    // Binary mode and the stream buffer iterator keep every byte, line ends and blanks included. A
    // file that cannot be opened yields an empty vector.
    std::ifstream in(FixturePath(name), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void ExpectDocumentAsDescribed(DBQHANDLE document, const QJsonObject& d)
{
    // Shared by three texts, so this size must also be enough for the system name and text4.
    char buffer[DBQ_TEXT2_MAX];
    ASSERT_EQ(DbqGetSystemName(document, buffer), 0);
    EXPECT_EQ(buffer, Text(d["systemName"]));
    ASSERT_EQ(DbqGetText2(document, buffer), 0);
    EXPECT_EQ(buffer, Text(d["text2"]));
    EXPECT_EQ(DbqGetDialect(document), static_cast<uint32_t>(d["dialect"].toInt()));
    ExpectTables(document, d["tables"].toArray());
    ExpectQueries(document, d["queries"].toArray(), d["sort"].toArray());
    ExpectPrompts(document, d["prompts"].toArray());
    // From here a missing key skips the check, whereas missing tables, queries or prompts above
    // mean that none are expected.
    if (d.contains("display"))
        ExpectDisplay(document, d["display"].toObject());
    if (d.contains("settings"))
        ExpectSettings(document, d["settings"].toObject());
    if (d.contains("attachment1")) {
        DBQHANDLE copy = DbqGetAttachment1(document, 1);
        ASSERT_NE(copy, 0u);
        // Built from the block size and not up to a terminator, so the block must be exactly as
        // long as the text, and zero bytes inside it count.
        EXPECT_EQ(std::string(static_cast<char*>(DbqLock(copy, 0)), DbqSize(copy)), Text(d["attachment1"]));
        DbqUnlock(copy);
        DbqFree(copy);
    }
    if (d.contains("attachment2")) {
        // Only the size is compared, and the handle is not freed here, unlike the copy above.
        EXPECT_EQ(DbqSize(DbqGetAttachment2(document)), static_cast<uint32_t>(d["attachment2"].toInt()));
    }
    ASSERT_EQ(DbqGetText4(document, buffer), 0);
    EXPECT_EQ(buffer, Text(d["text4"]));
}
