/*
 * Turns the named ranges of a worksheet into query 0 of a document. ReadWorksheet first builds an
 * index over the file's bytes, then one SheetReader pass fills the document in a fixed order:
 * query and settings, tables, columns, then the select, join, condition and sort lists. Columns
 * are attached to tables added before them, and column widths and prompts look up columns stored
 * before them, so the order matters. A list is filled as a copy and stored at the end, or freed
 * when a condition or sort row is incomplete.
 */
#include "DbqWorksheetReader.h"

#include "DbqDocument.h"
#include "DbqItemList.h"
#include "DbqRecordReader.h"
#include "DbqSheetValues.h"
#include "DbqText.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>

namespace dbq {
namespace {

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string TrimRight(std::string text)
{
    // A text of blanks gives npos, and npos + 1 wraps to 0, so the whole text is erased.
    return text.erase(text.find_last_not_of(' ') + 1);
}

// "QTY       ORDERS" (the column padded to 10) as ORDERS.QTY; short texts give nothing.
std::string QualifiedColumn(const std::string& reference)
{
    if (reference.size() <= 12)
        return "";
    return reference.substr(10) + "." + TrimRight(reference.substr(0, 10));
}

// Packs strings as a list item: a zero byte after each and one more at the end, so {"A", "=", "B"}
// becomes 7 bytes. The text holds zeros inside and must be passed on with its size.
std::string Item(std::initializer_list<std::string> strings)
{
    std::string text;
    for (const std::string& s : strings)
        text.append(s).push_back('\0');
    text.push_back('\0');
    return text;
}

std::string Applied(const std::string& function, const std::string& column)
{
    return function.empty() ? column : function + "(" + column + ")";
}

struct ColumnInfo {
    std::int16_t typeIndex = 0, length = 0, decimals = 0;
};

class SheetReader {
public:
    SheetReader(const SheetIndex& index, DbqHandle document) : fCells(index), fDoc(document) {}
    bool Read(ReadReport& report);

private:
    void Tables();
    void Columns();
    void Select();
    void Joins();
    void Conditions(int kind, const char* name);
    void Sort();
    int Connector(int row, int column) const;
    ColumnInfo Lookup(const std::string& qualified) const;
    bool Insert(DbqHandle list, const std::string& text, int type);

    SheetValues fCells;
    DbqHandle fDoc;
};

bool SheetReader::Read(ReadReport& report)
{
    fCells.NameText("_VERSION_", 32);
    DbqSettings2 settings{};
    settings.s[1] = 1;
    if (AddQuery(fDoc, 0) != 0 || !SetSettings2(fDoc, settings)) {
        report.result = ReadResult::OutOfMemory;
        return false;
    }
    std::optional<std::string> system = fCells.NameText("_SYSNAME_", 10);
    // A missing name fails the read, while a name that is there without usable text goes on with
    // no system name set.
    if (!fCells.HasName("_SYSNAME_")) {
        report.result = ReadResult::NoSystemName;
        return false;
    }
    if (system && *system != " " && system->size() < 11)
        SetText(fDoc, DocText::SystemName, *system);
    // Clamped first, since converting a double outside the 16-bit range is undefined: 40000.7
    // becomes 32767. Select writes this flag again when there is a SELRANGE.
    if (std::optional<double> group = fCells.NameNumber("GRPFLG"))
        SetQueryFlag(fDoc, 0, QueryFlag::GroupFlag, static_cast<std::int16_t>(std::trunc(std::clamp(*group, -32768.0, 32767.0))));
    if (std::optional<double> join = fCells.NameNumber("JOINTYPE"))
        SetQueryFlag(fDoc, 0, QueryFlag::JoinType, static_cast<std::int16_t>(std::trunc(std::clamp(*join, -32768.0, 32767.0))));
    Tables();
    Columns();
    Select();
    Joins();
    Conditions(kWhere, "WHERERANGE");
    Conditions(kHaving, "HAVINGRANGE");
    Sort();
    return true;
}

void SheetReader::Tables()
{
    int columns = 0;
    std::vector<std::string> values = fCells.NameArray("QRYTBL", columns);
    // The third value of a row is read below, hence more than two columns, and a partial last row
    // is left out: 7 values in 3 columns give two rows.
    for (std::size_t row = 0; columns > 2 && (row + 1) * columns <= values.size(); ++row) {
        const std::string& name = values[row * columns];
        const std::string& description = values[row * columns + 2];
        // A name that fits its field only in Windows-1252 is no table name.
        if (!name.empty() && name.size() <= 34)
            AddTable(fDoc, name, description.substr(0, CutLength(description, 48)));
    }
}

// Brings the sheet's type names to the SQL names that Lookup compares with. BIN and FLOAT are told
// apart by the code, so BIN with 2 is SMALLINT and with 4 INTEGER; other names pass through in
// capitals.
std::string TypeName(const std::string& name, int code)
{
    std::string upper = Upper(name);
    if (upper == "PACK")
        return "DECIMAL";
    if (upper == "ZONED")
        return "NUMERIC";
    if (upper == "BIN")
        return code == 2 ? "SMALLINT" : "INTEGER";
    if (upper == "FLOAT")
        return code == 4 ? "REAL" : "FLOAT";
    return upper;
}

void SheetReader::Columns()
{
    std::optional<SheetValues::Reference> range = fCells.NameReference("COLRANGE");
    if (!range)
        return;
    int c = range->firstColumn;
    for (int row = range->firstRow; row <= range->lastRow; ++row) {
        std::string reference = fCells.CellText(row, c, 47);
        // A reference without a table part names no table.
        if (reference.size() <= 10)
            continue;
        std::string table = reference.substr(10);
        // A table that Tables did not add ends the range here: columns already appended stay and
        // later rows are not read.
        int position = FindTable(fDoc, table);
        if (position < 0)
            return;
        DbqColumn column{};
        std::string length = fCells.CellText(row, c + 2, 11);
        // "9.2" gives length 9 and decimals 2; "9" has no dot, so the whole text is the length and
        // decimals are 0.
        std::size_t dot = length.find('.');
        column.length = static_cast<std::int16_t>(std::atoi(length.substr(0, dot).c_str()));
        column.decimals = dot == std::string::npos ? 0 : static_cast<std::int16_t>(std::atoi(length.c_str() + dot + 1));
        column.typeCode = static_cast<std::int16_t>(fCells.CellInteger(row, c + 4, 5));
        // A name or type name that CopyToField refuses skips the column; the result for the
        // description is not checked, so that one cannot.
        if (!CopyToField(column.name, sizeof column.name, TrimRight(reference.substr(0, 10))) ||
            !CopyToField(column.typeName, sizeof column.typeName,
                         TypeName(fCells.CellText(row, c + 3, 20), column.typeCode)))
            continue;
        CopyToField(column.text, sizeof column.text, fCells.CellText(row, c + 1, 50));
        AppendColumn(fDoc, position, column);
    }
}

ColumnInfo SheetReader::Lookup(const std::string& qualified) const
{
    static const char* const kTypes[] = {"CHAR", "SMALLINT", "INTEGER", "NUMERIC", "DECIMAL", "REAL", "FLOAT", "VARYING"};
    ColumnInfo info;
    // Split at the last dot, so a table part may hold dots itself: LIB.ORDERS.QTY is column QTY of
    // table LIB.ORDERS.
    std::size_t dot = qualified.rfind('.');
    DbqColumn column{};
    if (dot == std::string::npos || !FindColumn(fDoc, FindTable(fDoc, qualified.substr(0, dot)), qualified.substr(dot + 1), column))
        return info;
    // The position in kTypes is the stored number, DECIMAL giving 4; a name not in the table keeps
    // 0.
    for (int i = 0; i < 8; ++i) {
        if (FieldText(column.typeName, sizeof column.typeName) == kTypes[i])
            info.typeIndex = static_cast<std::int16_t>(i);
    }
    info.length = column.length;
    info.decimals = column.decimals;
    return info;
}

bool SheetReader::Insert(DbqHandle list, const std::string& text, int type)
{
    return InsertItem(list, -2, text.data(), static_cast<std::uint32_t>(text.size()), static_cast<std::int16_t>(type)) >= 0;
}

void SheetReader::Select()
{
    std::optional<SheetValues::Reference> range = fCells.NameReference("SELRANGE");
    DbqHandle list = range ? CopyCurrentList(fDoc, kSelect) : 0;
    if (!list)
        return;
    DbqDisplaySet set{};
    bool grouped = false;
    int c = range->firstColumn;
    for (int row = range->firstRow; row <= range->lastRow; ++row) {
        std::string column = QualifiedColumn(fCells.CellText(row, c, 47));
        if (column.empty())
            continue;
        std::string function = fCells.CellText(row, c + 1, 10, true);
        std::string item = Applied(function, column);
        grouped = grouped || !function.empty();
        Insert(list, Item({item}), function.empty() ? 0 : 8);
        DbqDisplayColumn display{};
        display.number1 = display.number2 = display.number4 = -1;
        SplitHeading(item, display.heading);
        // Wide enough for the item text plus 2 or for the column, whichever is more:
        // SUM(ORDERS.QTY) with length 9 gives 17.
        display.width = static_cast<float>(std::max<int>(static_cast<int>(item.size()) + 2, Lookup(column).length));
        InsertDisplayColumn(set, -2, display);
    }
    // One function in the list is enough to set the flag, and a GRPFLG value set earlier is
    // overwritten.
    SetQueryFlag(fDoc, 0, QueryFlag::GroupFlag, grouped ? 1 : 0);
    StoreList(fDoc, list);
    // The document takes over the set's arrays; on refusal they are still ours to free.
    if (!ReplaceDisplaySet(fDoc, set))
        FreeDisplayArrays(set);
}

void SheetReader::Joins()
{
    std::optional<SheetValues::Reference> range = fCells.NameReference("JOINRANGE");
    DbqHandle list = range ? CopyCurrentList(fDoc, kJoin) : 0;
    if (!list)
        return;
    int c = range->firstColumn;
    for (int row = range->firstRow; row <= range->lastRow; ++row) {
        std::string left = QualifiedColumn(fCells.CellText(row, c, 47));
        std::string op = fCells.CellText(row, c + 1, 4);
        std::string right = QualifiedColumn(fCells.CellText(row, c + 2, 47));
        // An incomplete join row is skipped and the rest kept. Type 2 is the number Connector
        // gives AND.
        if (!left.empty() && !op.empty() && !right.empty())
            Insert(list, Item({left, op, right}), row == range->firstRow ? 0 : 2);
    }
    StoreList(fDoc, list);
}

// Reads an optional NOT and an AND or OR from two neighbouring cells, ignoring case. OR is 1, AND
// 2, and NOT adds 4, so NOT with OR is 5 and NOT alone 4; 0 means the cells hold no connector.
int SheetReader::Connector(int row, int column) const
{
    std::string first = Upper(fCells.CellText(row, column, 10, true));
    std::string second = Upper(fCells.CellText(row, column + 1, 10, true));
    bool negated = first == "NOT";
    if (second == "AND")
        return negated ? 6 : 2;
    if (second == "OR")
        return negated ? 5 : 1;
    return negated ? 4 : 0;
}

int OperatorClass(const std::string& op)
{
    std::string upper = Upper(op);
    return upper == "BETWEEN" ? 2 : upper == "LIKE" ? 4 : upper == "EXISTS" ? 8 : upper == "IN" ? 16 : 1;
}

// Rows come in groups separated by rows that hold just a connector, and a group becomes one
// parenthesis. With X = 1, then AND Y = 2, then a row OR, then Z = 3, the items are (X = 1 of type
// 0, Y = 2) of type 2 and (Z = 3) of type 1. HAVING rows have function cells, which shift their
// left column and what follows by one cell.
void SheetReader::Conditions(int kind, const char* name)
{
    std::optional<SheetValues::Reference> range = fCells.NameReference(name);
    DbqHandle list = range ? CopyCurrentList(fDoc, kind) : 0;
    if (!list)
        return;
    bool where = kind == kWhere;
    int c = range->firstColumn, nextType = 0;
    bool opens = true;
    for (int row = range->firstRow; row <= range->lastRow; ++row) {
        int connector = Connector(row, c);
        if (connector != 0) {
            nextType = connector;
            opens = true;
            continue;
        }
        // Looks one row ahead, as the closing parenthesis belongs to the last condition of the
        // group.
        bool closes = row == range->lastRow || Connector(row + 1, c) != 0;
        std::string function = where ? "" : fCells.CellText(row, c + 4, 10, true);
        std::string left = QualifiedColumn(fCells.CellText(row, c + (where ? 4 : 5), 47));
        std::string op = fCells.CellText(row, c + (where ? 5 : 6), 10, true);
        std::string value = fCells.CellText(row, c + (where ? 6 : 7), 65536);
        std::string right = QualifiedColumn(fCells.CellText(row, c + (where ? 7 : 8), 47));
        std::string prompt = where ? fCells.CellText(row, c + 10, 128) : "";
        if (left.empty() || op.empty() || (value.empty() && right.empty() && prompt.empty())) {
            FreeList(list); // a row that lacks them drops the whole list
            return;
        }
        if (!where)
            right = Applied(fCells.CellText(row, c + 9, 10, true), right);
        std::string leftSide = (opens ? "(" : "") + Applied(function, left);
        // A prompt wins over a value and a value over a column; with a prompt the value goes into
        // the prompt's entry instead.
        std::string rightSide = (!prompt.empty() ? "?" : !value.empty() ? value : right) + (closes ? ")" : "");
        int type = row == range->firstRow ? 0 : opens ? nextType : Connector(row, c + 2);
        int item = InsertItem(list, -2, Item({leftSide, op, rightSide}).data(),
                              static_cast<std::uint32_t>(Item({leftSide, op, rightSide}).size()),
                              static_cast<std::int16_t>(type));
        if (!prompt.empty() && item >= 0) {
            DbqPrompt entry{};
            entry.operatorClass = static_cast<std::int16_t>(OperatorClass(op));
            entry.number6 = 1;
            CopyToField(entry.text, sizeof entry.text, prompt);
            ColumnInfo info = Lookup(left);
            entry.typeIndex = info.typeIndex;
            entry.length = info.length;
            entry.decimals = info.decimals;
            // BETWEEN takes two values: "10 AND 20" gives 10 and 20, the 5 skipping " AND ".
            // Without that separator both stay empty.
            std::size_t cut = value.find(" AND ");
            std::string values[2] = {value, ""};
            if (entry.operatorClass == 2)
                values[0] = cut == std::string::npos ? "" : value.substr(0, cut),
                values[1] = cut == std::string::npos ? "" : value.substr(cut + 5);
            for (int v = 0; v < 2; ++v) {
                if (!values[v].empty())
                    entry.values[v] = AllocCopy(values[v].c_str(), static_cast<std::uint32_t>(values[v].size() + 1));
            }
            // The list owns the copied values once the prompt is in; otherwise they are freed
            // here.
            if (InsertPrompt(list, 0, item, 3, 0, entry) < 0)
                FreePromptValues(entry);
        }
        opens = false;
    }
    StoreList(fDoc, list);
}

void SheetReader::Sort()
{
    std::optional<SheetValues::Reference> range = fCells.NameReference("ORDERBYRANGE");
    DbqHandle list = range ? CopyCurrentList(fDoc, kSort) : 0;
    if (!list)
        return;
    int c = range->firstColumn;
    for (int row = range->firstRow; row <= range->lastRow; ++row) {
        std::string column = QualifiedColumn(fCells.CellText(row, c, 47));
        std::string function = fCells.CellText(row, c + 1, 10, true);
        std::string direction = fCells.CellText(row, c + 2, 10, true);
        // Unlike in Joins, one incomplete row drops the list, and the document keeps the one it
        // had.
        if (column.empty() || direction.empty()) {
            FreeList(list);
            return;
        }
        Insert(list, Item({Applied(function, column), direction}), 0);
    }
    StoreList(fDoc, list);
}

} // namespace

bool ReadWorksheet(const std::uint8_t* file, std::size_t size, DbqHandle document, ReadReport& report)
{
    // The index lives through the whole read. On false the document may already hold the query and
    // settings, and freeing it is left to the caller.
    SheetIndex index(file, size);
    if (!index.Build(report))
        return false;
    return SheetReader(index, document).Read(report);
}

} // namespace dbq
