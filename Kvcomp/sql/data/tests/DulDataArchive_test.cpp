/*
 * Checks the current archive form of columns and of column information, by writing objects to
 * memory and reading them back. Store and LoadColumn carry the bytes both ways, and a refused
 * archive comes back as a null pointer. One test fixes the byte layout of a stored column, and the
 * damage test uses the same offsets to change one field at a time. The others cover columns whose
 * cells lie in shared buffers, which are stored without them, and the placeholder for missing
 * data.
 */
#include "DulApproximateData.h"
#include "DulCharacterData.h"
#include "DulColumnInformation.h"
#include "DulDataNotAvailable.h"
#include "DulDateTimeData.h"
#include "DulDecimalData.h"
#include "DulIntegerData.h"
#include "DulMemoryBuffer.h"

#include "SpillFolder.h"
#include "ValueText.h"

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The archive must be destroyed before the length is read, since only then has all of its buffer
// reached the file.
Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
    }
    Bytes bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Writing through the pointer stores the class along with the object, which lets LoadColumn create
// the right type from a plain DulData pointer.
Bytes StoreColumn(const DulData& column)
{
    return Store([&](CArchive& ar) { ar << &column; });
}

// The column read back, or null when the archive is refused.
std::unique_ptr<DulData> LoadColumn(Bytes bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    try {
        DulData* column = nullptr;
        ar >> column;
        // The archive creates the object, and the caller becomes its owner.
        return std::unique_ptr<DulData>(column);
    } catch (CException* error) {
        error->Delete();
        return nullptr;
    }
}

struct Filled {
    const char* name;
    std::function<DulData*()> make;
    std::vector<const char*> values; // null: a null cell
};

// One column of each type with at least one null, and with values near the limits of several
// types, where a lost digit or sign would show. The empty text in the VARCHAR column becomes a
// null, since that column is nullable.
std::vector<Filled> EveryType()
{
    return {
        {"CHAR", [] { return new DulCharData(8, TRUE, TRUE); }, {"abc", nullptr, "zz top"}},
        {"VARCHAR", [] { return new DulVarCharData(20, TRUE, TRUE); }, {"x", "", nullptr}},
        {"LONG VARCHAR", [] { return new DulLongVarCharData(5000, TRUE, TRUE); }, {"long text", nullptr}},
        {"DECIMAL", [] { return new DulDecimalData(2, 9, TRUE, TRUE); }, {"-12.50", nullptr, "1234567.89"}},
        {"NUMERIC", [] { return new DulNumericData(0, 5, TRUE, TRUE); }, {"99999", nullptr}},
        {"BIGINT", [] { return new DulBigIntData(TRUE, TRUE); }, {"-9223372036854775808", nullptr}},
        {"BIT", [] { return new DulBitData(TRUE, TRUE); }, {"1", nullptr, "0"}},
        {"TINYINT", [] { return new DulTinyIntData(TRUE, TRUE); }, {"127", nullptr}},
        {"SMALLINT", [] { return new DulSmallIntData(TRUE, TRUE); }, {"-32767", nullptr}},
        {"INTEGER", [] { return new DulIntegerData(TRUE, TRUE); }, {"2147483647", nullptr, "-1"}},
        {"REAL", [] { return new DulRealData(TRUE, TRUE); }, {"1.5", nullptr}},
        {"FLOAT", [] { return new DulFloatData(TRUE, TRUE); }, {"-2.25e10", nullptr}},
        {"DOUBLE", [] { return new DulDoubleData(TRUE, TRUE); }, {"3.125", nullptr}},
        {"DATE", [] { return new DulDateData(TRUE, TRUE); }, {"2024-02-29", nullptr, "0001-01-01"}},
        {"TIME", [] { return new DulTimeData(TRUE, TRUE); }, {"23:59:59", nullptr}},
        {"TIMESTAMP", [] { return new DulTimeStampData(6, 26, TRUE, TRUE); },
         {"9999-12-31 23:59:59.999999", nullptr}},
    };
}

// Each value is given as text and converted by the column. A value that a type refuses is reported
// here, before anything is archived.
std::unique_ptr<DulData> Fill(const Filled& kind)
{
    std::unique_ptr<DulData> column(kind.make());
    for (const char* value : kind.values) {
        auto status = value ? column->SetValueAt(value, -1) : column->SetNullValueAt(1, -1);
        EXPECT_EQ(DulData::DataOk, status) << kind.name << " " << (value ? value : "null");
    }
    return column;
}

class DulDataArchiveTest : public ::testing::Test {
protected:
    SpillFolder fFolder;
};

TEST_F(DulDataArchiveTest, EveryTypeRoundTripsWithItsNulls)
{
    for (const Filled& kind : EveryType()) {
        std::unique_ptr<DulData> column = Fill(kind);
        std::unique_ptr<DulData> loaded = LoadColumn(StoreColumn(*column));
        ASSERT_TRUE(loaded) << kind.name;
        // The class has to come back too: the pointer type alone would not show that a DECIMAL was
        // loaded as another column.
        EXPECT_STREQ(column->GetRuntimeClass()->m_lpszClassName, loaded->GetRuntimeClass()->m_lpszClassName);
        EXPECT_TRUE(column->IsEqual(*loaded)) << kind.name;
        for (long row = 0; row < column->GetRowCount(); ++row)
            EXPECT_EQ(ValueText(*column, row), ValueText(*loaded, row)) << kind.name << " row " << row;
        // The loaded column owns cells of its own and takes more rows.
        EXPECT_EQ(DulData::DataOk, loaded->SetNullValueAt(1, -1));
    }
}

TEST_F(DulDataArchiveTest, StoredFormIsTheAttributesAroundTheTwoBuffers)
{
    DulIntegerData column(TRUE, TRUE);
    column.SetValueAt(7L, -1);
    Bytes archive = StoreColumn(column);
    // After the class record: marker, scale, precision, length, display size,
    // row count, null-capable, owned.
    const unsigned char attributes[] = {0xFE, 0xFF, 0, 0, 10, 0, 0, 0, 4, 0, 0, 0, 11, 0, 0, 0, 1, 0, 0, 0, 1, 1};
    // The attributes take 22 bytes: marker and scale 2 each, precision, length, display size and
    // row count 4 each, and two flags of 1. Numbers are stored with the lowest byte first, so the
    // precision 10 reads 10, 0, 0, 0.
    auto at = std::search(archive.begin(), archive.end(), std::begin(attributes), std::end(attributes));
    ASSERT_NE(archive.end(), at);
    // The tail: cell width, column offset, row count.
    const unsigned char tail[] = {6, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(tail), std::end(tail), archive.end() - sizeof tail));

    // An older marker 0xFFFF has one more word before the scale.
    Bytes older(archive.begin(), at);
    older.insert(older.end(), {0xFF, 0xFF, 0x34, 0x12});
    // Copying goes on at at + 2, behind the marker FE FF that FF FF and the extra word have
    // replaced.
    older.insert(older.end(), at + 2, archive.end());
    std::unique_ptr<DulData> loaded = LoadColumn(older);
    ASSERT_TRUE(loaded);
    EXPECT_EQ("7", ValueText(*loaded, 0));
}

TEST_F(DulDataArchiveTest, ADamagedArchiveIsRefused)
{
    DulVarCharData column(10, TRUE, TRUE);
    column.SetValueAt("first", -1);
    column.SetValueAt("second", -1);
    Bytes archive = StoreColumn(column);
    size_t tail = archive.size() - 12;
    // The data buffer's bytes start after the attributes and its 12-byte head.
    const unsigned char head[] = {0xFE, 0xFF};
    size_t attributes = std::search(archive.begin(), archive.end(), std::begin(head), std::end(head)) - archive.begin();
    // The 22 attribute bytes and the buffer's 12-byte head come before the first cell. A cell
    // takes 10 bytes here: the indicator in 2, then the text's length and its offset in 4 each.
    // The second row therefore starts at cells + 10, with its length at cells + 12 and its offset
    // at cells + 16. A length of 7 is one more than "second" has.
    size_t cells = attributes + 22 + 12;
    struct Damage {
        const char* what;
        size_t at;
        uint32_t value;
    } damages[] = {
        {"cell width not the type's", tail, 6},
        {"precision not the declared length", attributes + 4, 11},
        {"negative column offset", tail + 4, 0xFFFFFFFFu},
        {"column offset past the cells", tail + 4, 8},
        {"negative row count", tail + 8, 0xFFFFFFFFu},
        {"more rows than cells", tail + 8, 3},
        {"text past the variable buffer", cells + 12, 7},
        {"text offset negative", cells + 16, 0xFFFFFFF0u},
        {"unknown indicator", cells, 0x00000013u},
    };
    for (const Damage& damage : damages) {
        // Each damage starts from a fresh copy, so a refusal can come only from the one field
        // changed.
        Bytes bad = archive;
        std::memcpy(bad.data() + damage.at, &damage.value, 4);
        EXPECT_FALSE(LoadColumn(bad)) << damage.what;
    }
    // Without this check the refusals would prove nothing, as they could come from a fault common
    // to all the archives.
    EXPECT_TRUE(LoadColumn(archive)) << "the undamaged archive";
    // Cuts at 1, 8, 15 and so on fall into each part in turn: class record, attributes, buffers
    // and tail.
    for (size_t cut = 1; cut < archive.size(); cut += 7)
        EXPECT_FALSE(LoadColumn(Bytes(archive.begin(), archive.begin() + cut))) << "cut at " << cut;
    // A stored object that is no column is refused, not taken for one.
    DulColumnInformation information;
    EXPECT_FALSE(LoadColumn(Store([&](CArchive& ar) { ar << &information; })));
}

TEST_F(DulDataArchiveTest, ASharedColumnStoresNoCells)
{
    // The buffers and the row width are declared before the columns that get their addresses, so
    // they are destroyed after them.
    DulMemoryBuffer data, variable;
    long rowWidth = 10;
    DulVarCharData model(10, TRUE, TRUE);
    std::unique_ptr<DulData> shared(model.CopySharedObject(0, &rowWidth, &data, &variable));
    shared->SetValueAt("cell", -1);
    Bytes archive = StoreColumn(*shared);
    // The model has no rows, so each of its two buffers is stored as a bare 12-byte head. The
    // shared column leaves both out and is 24 bytes shorter.
    EXPECT_EQ(StoreColumn(model).size() - 2 * 12, archive.size()); // no buffer forms
    std::unique_ptr<DulData> loaded = LoadColumn(archive);
    ASSERT_TRUE(loaded);
    // The row count is stored even though the cells are not, so the column knows of a row that it
    // cannot read until it is given the buffers.
    EXPECT_EQ(1, loaded->GetRowCount());
    EXPECT_TRUE(loaded->IsNull(0)) << "no cells until its container attaches them";
    loaded->SetBufferInfo(-1, &rowWidth, &data, &variable);
    EXPECT_EQ("cell", ValueText(*loaded, 0));
}

TEST_F(DulDataArchiveTest, ColumnInformationKeepsAllElevenFields)
{
    DulColumnInformation information(OdbcCDouble, "PRICE", "net price", "Price", 0, 1, "DECIMAL",
                                     UpdateWrite, 1, 1, SearchAllExceptLike);
    Bytes archive = Store([&](CArchive& ar) { ar << &information; });
    CMemFile file(archive.data(), static_cast<UINT>(archive.size()));
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<CObject> object(ar.ReadOwnedObject(RUNTIME_CLASS(DulColumnInformation)));
    auto* loaded = static_cast<DulColumnInformation*>(object.get());
    CString typeName;
    loaded->ColumnDataTypeName(typeName);
    EXPECT_EQ(OdbcCDouble, loaded->BindType());
    EXPECT_STREQ("PRICE", loaded->Name());
    EXPECT_STREQ("net price", loaded->Remarks());
    EXPECT_STREQ("Price", loaded->ColumnHeading());
    EXPECT_STREQ("DECIMAL", typeName);
    EXPECT_EQ(0, loaded->ColumnUnsigned());
    EXPECT_EQ(1, loaded->ColumnIsMoney());
    EXPECT_EQ(UpdateWrite, loaded->ColumnUpdatable());
    EXPECT_EQ(1, loaded->ColumnAutoIncrementCapable());
    EXPECT_EQ(1, loaded->ColumnCaseSensitive());
    EXPECT_EQ(SearchAllExceptLike, loaded->ColumnSearchCapability());

    // Bind type, unsigned flag, updatability and search capability start with values other than
    // those stored above. A load that skipped one of these would have failed its check.
    DulColumnInformation created;
    EXPECT_EQ(OdbcCNoType, created.BindType());
    EXPECT_EQ(1, created.ColumnUnsigned());
    EXPECT_EQ(UpdateUnknown, created.ColumnUpdatable());
    EXPECT_EQ(SearchSearchable, created.ColumnSearchCapability());

    // A bind type outside its enumeration is damage.
    Bytes bad = archive;
    // This offset counts back from the end and depends on the order in which the fields are
    // stored, so a change to that order has to change it too.
    size_t bindType = archive.size() - 10;
    bad[bindType] = 13;
    CMemFile badFile(bad.data(), static_cast<UINT>(bad.size()));
    CArchive badAr(&badFile, CArchive::load);
    // The exception arrives as a pointer that must be released, so the handler frees it and throws
    // an int for the macro to see. Should the load succeed, delete frees the object.
    EXPECT_THROW(
        try { delete badAr.ReadOwnedObject(RUNTIME_CLASS(DulColumnInformation)); } catch (CException* error) {
            error->Delete();
            throw 1;
        },
        int);
}

TEST_F(DulDataArchiveTest, APlaceholderLoadsAsAnUntypedOne)
{
    DulDataNotAvailable missing(SqlDecimal, 12, 2);
    std::unique_ptr<DulData> loaded = LoadColumn(StoreColumn(missing));
    ASSERT_TRUE(loaded);
    // Neither the decimal type nor the sizes 12 and 2 come back: the copy is a text type of length
    // 0.
    std::unique_ptr<DulData> copy(loaded->CopyObject());
    EXPECT_EQ(SqlVarChar, copy->GetSqlDataType());
    EXPECT_EQ(0u, copy->GetLength());
}

} // namespace
