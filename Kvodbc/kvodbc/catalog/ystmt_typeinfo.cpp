// SQLGetTypeInfo: the fixed local result of the data types the driver
// offers, built without a server request as the statement's current result.
#include "ystmt.h"

#include "yconnect.h"
#include "yenv.h"
#include "ynumeric.h"
#include "ytext.h"
#include "yxlate.h"

#include <memory>
#include <optional>

namespace {

// Builds the list of data types in memory and installs it as the statement's open result.
// GetTypeInfo refuses an open cursor, clears the old result and calls BuildTypeInfoResult, which
// fills one scratch row for each matching entry of kTypeRows and appends it to the record it
// returns. The enumerators are positions in kColumns counted from 1, so both lists and the literal
// 15 used as the record size have to change together.
enum TypeInfoColumn : int16_t {
    kTypeName = 1, kDataType, kPrecision, kLiteralPrefix, kLiteralSuffix, kCreateParams, kNullable,
    kCaseSensitive, kSearchable, kUnsigned, kMoney, kAutoIncrement, kLocalTypeName, kMinimumScale, kMaximumScale,
};

// One data type as the result shows it. An empty optional becomes NULL, which differs from a
// stored 0: NUMERIC has minimum scale 0, while INTEGER has none.
struct TypeRow {
    const char* name;
    int16_t dataType;
    int32_t precision;
    const char* prefix;
    const char* suffix;
    const char* createParams;
    int16_t caseSensitive;
    int16_t searchable;
    std::optional<int16_t> unsignedAttribute;  // also AUTO_INCREMENT
    std::optional<int16_t> minimumScale;
    std::optional<int16_t> maximumScale;
};

constexpr int16_t kLength = 128;

// In ascending DATA_TYPE order; a null text is NULL.
const TypeRow kTypeRows[] = {
    {"VARBINARY", -3, 32739, "0x", nullptr, "MAX LENGTH", 0, 3, std::nullopt, std::nullopt, std::nullopt},
    {"BINARY", -2, 32740, "0x", nullptr, "MAX LENGTH", 0, 3, std::nullopt, std::nullopt, std::nullopt},
    {"CHAR", 1, 32740, "'", "'", "MAX LENGTH", 1, 3, std::nullopt, std::nullopt, std::nullopt},
    {"NUMERIC", 2, 31, nullptr, nullptr, "PRECISION, SCALE", 0, 2, 0, 0, 31},
    {"DECIMAL", 3, 31, nullptr, nullptr, "PRECISION, SCALE", 0, 2, 0, 0, 31},
    {"INTEGER", 4, 10, nullptr, nullptr, nullptr, 0, 2, 0, std::nullopt, std::nullopt},
    {"SMALLINT", 5, 5, nullptr, nullptr, nullptr, 0, 2, 0, std::nullopt, std::nullopt},
    {"REAL", 7, 7, nullptr, nullptr, nullptr, 0, 2, 0, std::nullopt, std::nullopt},
    {"DOUBLE PRECISION", 8, 15, nullptr, nullptr, nullptr, 0, 2, 0, std::nullopt, std::nullopt},
    {"DATE", 9, 10, "'", "'", nullptr, 0, 2, std::nullopt, std::nullopt, std::nullopt},
    {"TIME", 10, 8, "'", "'", nullptr, 0, 2, std::nullopt, std::nullopt, std::nullopt},
    {"TIMESTAMP", 11, 26, "'", "'", nullptr, 0, 2, std::nullopt, 0, 6},
    {"VARCHAR", 12, 32739, "'", "'", "MAX LENGTH", 1, 3, std::nullopt, std::nullopt, std::nullopt},
};

struct ResultColumnShape {
    const char* name;
    char kind;  // T text, S 16-bit, L 32-bit
    bool nullable;
};

const ResultColumnShape kColumns[] = {
    {"TYPE_NAME", 'T', true},          {"DATA_TYPE", 'S', false},      {"PRECISION", 'L', true},
    {"LITERAL_PREFIX", 'T', true},     {"LITERAL_SUFFIX", 'T', true},  {"CREATE_PARAMS", 'T', true},
    {"NULLABLE", 'S', false},          {"CASE_SENSITIVE", 'S', false}, {"SEARCHABLE", 'S', false},
    {"UNSIGNED_ATTRIBUTE", 'S', true}, {"MONEY", 'S', false},          {"AUTO_INCREMENT", 'S', true},
    {"LOCAL_TYPE_NAME", 'T', true},    {"MINIMUM_SCALE", 'S', true},   {"MAXIMUM_SCALE", 'S', true},
};

// The caller owns the new field until a record accepts it. Any kind other than T or S makes a
// 32-bit field.
YField* NewTypeInfoField(const ResultColumnShape& column, YXlate* xlate)
{
    YField* field = nullptr;
    if (column.kind == 'T')
        field = new YEbcdic(kLength, nullptr, column.nullable, true);
    else if (column.kind == 'S')
        field = new YShort(kTypeHostNumber, 5, 0, nullptr, column.nullable);
    else
        field = new YLong(kTypeHostNumber, 10, 0, nullptr, column.nullable);
    field->SetXlate(xlate);
    return field;
}

bool BuildRowRecord(YRecord& row, YXlate* xlate)
{
    for (const ResultColumnShape& column : kColumns) {
        YField* field = NewTypeInfoField(column, xlate);
        // SetField answers 0 when it does not take the field, which then still belongs here and
        // must be deleted. Fields go in by kColumns order, which gives them their column numbers.
        if (row.SetField(field) == 0) {
            delete field;
            return false;
        }
        field->SetName(column.name);
    }
    return true;
}

// The null flag is written both ways because the row is reused: VARBINARY sets the suffix to NULL,
// and CHAR, two rows later, has to clear it again.
void SetText(YRecord& row, int16_t column, const char* text)
{
    YField* field = row.Field(column);
    if (text)
        field->SetString(text);
    field->SetNull(text == nullptr);
}

// A missing value is stored as 0 and then marked NULL, where the column allows NULL.
void SetShort(YRecord& row, int16_t column, std::optional<int16_t> value)
{
    YField* field = row.Field(column);
    field->SetShort(value.value_or(0));
    if (field->IsNullCapable())
        field->SetNull(!value);
}

// Writes all 15 columns on each call, so nothing of the previous type is left in the shared row.
void FillRow(YRecord& row, const TypeRow& t)
{
    SetText(row, kTypeName, t.name);
    SetShort(row, kDataType, t.dataType);
    row.Field(kPrecision)->SetLong(t.precision);
    row.Field(kPrecision)->SetNull(false);
    SetText(row, kLiteralPrefix, t.prefix);
    SetText(row, kLiteralSuffix, t.suffix);
    SetText(row, kCreateParams, t.createParams);
    SetShort(row, kNullable, 1);
    SetShort(row, kCaseSensitive, t.caseSensitive);
    SetShort(row, kSearchable, t.searchable);
    SetShort(row, kUnsigned, t.unsignedAttribute);
    SetShort(row, kMoney, 0);
    SetShort(row, kAutoIncrement, t.unsignedAttribute);
    SetText(row, kLocalTypeName, t.name);
    SetShort(row, kMinimumScale, t.minimumScale);
    SetShort(row, kMaximumScale, t.maximumScale);
}

// The rows the argument asks for: all (SQL_ALL_TYPES) or the one of its
// type; nullptr when memory runs short.
YRecord* BuildTypeInfoResult(int16_t sqlType, YXlate* xlate)
{
    // The scratch row carries the layout and the values of one type at a time; the result collects
    // copies of it through AppendRow.
    YRecord row(15);
    auto result = std::make_unique<YRecord>(15);
    if (!BuildRowRecord(row, xlate))
        return nullptr;
    bool appended = false;
    for (const TypeRow& t : kTypeRows) {
        if (sqlType != 0 && sqlType != t.dataType)
            continue;
        FillRow(row, t);
        if (result->AppendRow(row) == 0)
            return nullptr;
        appended = true;
        // Each DATA_TYPE occurs once in the table, so a request for a single type is finished at
        // its first match.
        if (sqlType != 0)
            break;
    }
    // A type that is not in the table, such as 6, still gives a result with columns but no rows:
    // the layout is then copied from the scratch row, as no append has brought it. Otherwise the
    // rows are counted from the bytes used.
    if (!appended ? !result->CopyLayout(row) : !result->CountRows(result->BytesUsed()))
        return nullptr;
    // The names are set on the result itself; column i takes its name from entry i - 1.
    for (int16_t i = 1; i <= 15; ++i)
        result->SetFieldName(i, kColumns[i - 1].name);
    return result.release();
}

} // namespace

SQLRETURN YStmt::GetTypeInfo(int16_t sqlType)
{
    functionId = kFnGetTypeInfo;
    // Tested before anything is released, so a refused call leaves the open result as it was.
    if (state & kCursorOpen) {
        env_->PostError(2046, 1, false, 0, Log(), 0);
        return SQL_ERROR;
    }
    env_->SetVariableById(127, 0, false);
    CloseCursor();
    ReleaseServerStatement();
    // The old result is gone before the new one is built, so after a memory error the statement
    // has no result at all.
    DropResults();
    YXlate* xlate = connection_->Translator() ? connection_->Translator() : YDefaultXlate();
    currentResult = BuildTypeInfoResult(sqlType, xlate);
    if (!currentResult) {
        env_->PostError(2096, 1, false, 0, Log(), 0);
        return SQL_ERROR;
    }
    // Marks the local record like the result of an executed procedure. ColAttributes, for one,
    // answers only when kResultDescribed is set.
    state |= kPrepared | kExecuted | kCursorOpen | kResultDescribed | kRowCurrent | kProcedureResult;
    return SQL_SUCCESS;
}
