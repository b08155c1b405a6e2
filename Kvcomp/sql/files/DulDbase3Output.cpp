/*
 * Writes the parts of a dBASE III table that differ from dBASE II: 32-byte header and descriptors,
 * date fields, and texts in a declared code page. The base class walks the cells and pads the
 * fields, calling the overrides here for each format detail. WriteDescriptor counts the fields and
 * WriteHeader derives the header length from that count, so the header can be filled in only after
 * the descriptors and once the row count is final. dBASE IV changes just the accepted name
 * characters.
 */
#include "DulDbaseFile.h"

#include <mfc/CFile.h>

#include <algorithm>
#include <cstring>
#include <ctime>

DulDbase3OutputFile::DulDbase3OutputFile(CFile* file, DulReportCells* report, const CPtrArray& columns,
                                         int startingColumn, int endingColumn, SaveOptions options,
                                         unsigned char version)
    : DulDbase2OutputFile(file, report, columns, startingColumn, endingColumn, options, 1000000000, 128),
      fVersion(version), fCodePage(DulSheetCodePage::BiffCodePageName(DulSheetCodePage::BiffCodePage()))
{
    DulEditMask* mask = nullptr;
    // Without the mask fDateMask stays null and dates are written in the report's unmasked text.
    if (fMasks.AllocateMask(mask, "YYYYMMDD", DulEditMask::Date, "NULL", 0, "", "") == DulEditMaskManager::Done)
        SetDateMask(mask);
}

DulDbase4OutputFile::DulDbase4OutputFile(CFile* file, DulReportCells* report, const CPtrArray& columns,
                                         int startingColumn, int endingColumn, SaveOptions options)
    : DulDbase3OutputFile(file, report, columns, startingColumn, endingColumn, options, 3)
{
}

int DulDbase3OutputFile::IsValidChar(int c)
{
    // The range test comes first because isalnum is undefined for negative values other than EOF;
    // it also limits names to ASCII.
    return c >= 0 && c < 128 && isalnum(c);
}

int DulDbase4OutputFile::IsValidChar(int c)
{
    return c >= 34 && c <= 126 && !strchr("().[]`|", c);
}

namespace {
constexpr unsigned char kNumberLength = 19;
constexpr unsigned char kApproximateDecimals = 6;
} // namespace

// Numbers of more than 19 characters become text fields; dates are D.
DulDbaseField DulDbase3OutputFile::FieldOf(int column)
{
    DulDbaseField field = DulDbase2OutputFile::FieldOf(column);
    // The category is read from row 0, so an empty report keeps the base class's field.
    if (Report()->TotalDataRows() <= 0)
        return field;
    int category = Report()->CellTypeCategory(column, 0);
    if (category == DulData::CategoryNumeric && IsApproximate(Report()->ColumnDataType(column))) {
        // Floating values take the widest number field, with decimals so
        // that readers take them as fractions, not as integers.
        field.length = kNumberLength;
        field.decimals = kApproximateDecimals;
    } else if (category == DulData::CategoryNumeric && field.length > kNumberLength) {
        field.type = 'C';
        field.decimals = 0;
    } else if (category == DulData::CategoryDate) {
        field.type = 'D';
        // Eight bytes hold exactly the YYYYMMDD text of the date mask.
        field.length = 8;
    }
    return field;
}

// A character the code page lacks is written as "?".
std::string DulDbase3OutputFile::FieldBytes(const std::string& text, unsigned short width) const
{
    return fCodePage.FromUtf8(text.c_str(), width);
}

void DulDbase3OutputFile::WriteHeaderSpace()
{
    // Must be as long as the header that WriteHeader puts in its place.
    const char zeros[32] = {};
    Write(zeros, sizeof zeros);
}

void DulDbase3OutputFile::WriteDescriptor(const DulDbaseField& field)
{
    unsigned char bytes[32] = {};
    // The name must end before byte 11, where the type goes; 10 bytes at most leave a zero after
    // it.
    std::copy(field.name.begin(), field.name.end(), bytes);
    bytes[11] = static_cast<unsigned char>(field.type);
    bytes[16] = field.length;
    bytes[17] = field.decimals;
    Write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    ++fFields;
}

void DulDbase3OutputFile::WriteDescriptorsEnd()
{
    Write("\r", 1);
}

static void PutWord(unsigned char* p, unsigned long value)
{
    p[0] = static_cast<unsigned char>(value & 0xFF);
    p[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

void DulDbase3OutputFile::WriteHeader()
{
    time_t now = time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    unsigned char header[32] = {fVersion, static_cast<unsigned char>(local.tm_year % 100),
                                static_cast<unsigned char>(local.tm_mon + 1),
                                static_cast<unsigned char>(local.tm_mday)};
    // The row count goes out as two words, low one first: 70000 is stored as 4464 and 1.
    PutWord(header + 4, GetOutputRowCount() & 0xFFFF);
    PutWord(header + 6, GetOutputRowCount() >> 16);
    // 32 bytes of header, 32 for each descriptor and 1 for the closing CR: three fields give 129.
    PutWord(header + 8, 32 * fFields + 33);
    PutWord(header + 10, RecordLength());
    // Taken from the same BiffCodePage call as fCodePage, so the declared page matches the one
    // used for the texts.
    header[29] = DulDbaseLanguageByte(DulSheetCodePage::BiffCodePage());
    Write(reinterpret_cast<const char*>(header), sizeof header);
}
