/*
 * Recognizes dBASE II, III and IV tables by their first bytes and loads dBASE II and III tables
 * into a data container. One reader serves both: a Layout gives the sizes and the data offset, and
 * the dBASE III class replaces the functions that decode the header and the descriptors.
 * PrepareForInput has to run first, because it fills the field list, record length, code page and
 * start position that ReadInputData works from. ReadInputData then fetches records in blocks, and
 * each record is cut into values by the field widths.
 */
#include "DulDbaseFile.h"
#include "DulTextChecks.h"

#include <mfc/CFile.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned char kDescriptorsEnd = 0x0D;
constexpr unsigned kRecordsPerRead = 256;

// Numbers in the file are stored low byte first, so the bytes 0x34 0x12 give 0x1234 on any
// machine.
unsigned Word(const unsigned char* p)
{
    return p[0] | (p[1] << 8);
}

unsigned long DoubleWord(const unsigned char* p)
{
    return Word(p) | (static_cast<unsigned long>(Word(p + 2)) << 16);
}

// The first n bytes of the file, or false when it is shorter.
bool ReadStart(CFile* file, unsigned char* bytes, unsigned n)
{
    file->Seek(0, CFile::begin);
    return file->Read(bytes, n) == n;
}

} // namespace

// The data offset follows from the other two sizes: 8 bytes of header, room for 32 descriptors of
// 16 bytes and one end mark make 521.
DulDbase2InputFile::DulDbase2InputFile(CFile* file, DulDataContainer* container, ReadOptions options)
    : DulDbase2InputFile(file, container, options, Layout{8, 16, 521})
{
}

DulDbase2InputFile::DulDbase2InputFile(CFile* file, DulDataContainer* container, ReadOptions options,
                                       const Layout& layout)
    : DulInputFile(file, container, options), fLayout(layout)
{
}

// A data offset of 0 means that the file's own header length tells where the data starts.
DulDbase3InputFile::DulDbase3InputFile(CFile* file, DulDataContainer* container, ReadOptions options)
    : DulDbase2InputFile(file, container, options, Layout{32, 32, 0})
{
}

int DulDbase2InputFile::IsFileFormat(CFile* file)
{
    unsigned char header[8];
    return ReadStart(file, header, sizeof header) && header[0] == 2;
}

int DulDbase3InputFile::IsFileFormat(CFile* file)
{
    unsigned char header[32];
    return ReadStart(file, header, sizeof header) && header[0] == 3;
}

// The month of the last update must also be plausible, because 0x43 is the letter C: a text
// beginning with "Code" has 'd', 100, at offset 2 and is refused.
int DulDbase4InputFile::IsFileFormat(CFile* file)
{
    unsigned char header[32];
    return ReadStart(file, header, sizeof header) && (header[0] == 0x8B || header[0] == 0x43) &&
           header[2] >= 1 && header[2] <= 12;
}

// Any letter other than L and N, dates included, is read as text.
SqlDataType DulDbase2InputFile::ConvertDataType(char type)
{
    if (type == 'L')
        return SqlBit;
    return type == 'N' ? SqlDouble : SqlVarChar;
}

// The header has no length of its own to report; the 0 is not used, since the layout's fixed data
// offset takes precedence wherever fHeaderLength is consulted.
void DulDbase2InputFile::ReadHeader(const unsigned char* header, unsigned long& records, unsigned& headerLength,
                                    unsigned& recordLength) const
{
    records = Word(header + 1);
    headerLength = 0;
    recordLength = Word(header + 6);
}

void DulDbase3InputFile::ReadHeader(const unsigned char* header, unsigned long& records, unsigned& headerLength,
                                    unsigned& recordLength) const
{
    records = DoubleWord(header + 4);
    headerLength = Word(header + 8);
    recordLength = Word(header + 10);
}

unsigned DulDbase3InputFile::DeclaredCodePage(const unsigned char* header) const
{
    return DulDbaseCodePage(header[29]);
}

// The name ends at its first zero byte, within its 11 bytes.
static std::string FieldName(const unsigned char* descriptor)
{
    const char* name = reinterpret_cast<const char*>(descriptor);
    return std::string(name, strnlen(name, 11));
}

// Width and decimals are single bytes, at 12 and 15 here and at 16 and 17 in dBASE III. No field
// is therefore wider than 255, which the buffer in SetValueToDataContainer depends on.
DulDbaseField DulDbase2InputFile::ReadDescriptor(const unsigned char* descriptor) const
{
    return DulDbaseField{FieldName(descriptor), static_cast<char>(descriptor[11]), descriptor[12], descriptor[15]};
}

DulDbaseField DulDbase3InputFile::ReadDescriptor(const unsigned char* descriptor) const
{
    return DulDbaseField{FieldName(descriptor), static_cast<char>(descriptor[11]), descriptor[16], descriptor[17]};
}

// Descriptors up to their terminator, all within limit (the header's end).
bool DulDbase2InputFile::ReadDescriptors(unsigned long limit)
{
    // Without this test the unsigned subtraction below would wrap round to a huge size when the
    // header is declared too short.
    if (limit <= fLayout.headerSize)
        return false;
    std::vector<unsigned char> bytes(limit - fLayout.headerSize);
    File()->Seek(static_cast<LONG>(fLayout.headerSize), CFile::begin);
    if (File()->Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size())
        return false;
    for (size_t at = 0; at < bytes.size(); at += fLayout.descriptorSize) {
        // The end mark is looked for before a whole descriptor is required, because it is a single
        // byte: after 32 dBASE II fields it is the last of the 513 bytes read.
        if (bytes[at] == kDescriptorsEnd)
            return true;
        if (at + fLayout.descriptorSize > bytes.size())
            return false;
        fFields.push_back(ReadDescriptor(&bytes[at]));
    }
    return false;
}

// Every field has a width, the widths make up the record, and the data
// starts after the descriptors within the file.
bool DulDbase2InputFile::LayoutIsSound(unsigned long fileSize) const
{
    // The 1 stands for the status byte in front of each record, so fields of 10 and 5 need a
    // record length of 16. A match also proves that fRecordLength is not zero, and PrepareForInput
    // divides by it.
    unsigned long widths = 1;
    for (const DulDbaseField& field : fFields) {
        if (field.length == 0)
            return false;
        widths += field.length;
    }
    // The 1 is the end mark: two dBASE III fields give 32 + 2 * 32 + 1 = 97 as the lowest possible
    // start of the data.
    unsigned long descriptorsEnd = fLayout.headerSize + fFields.size() * fLayout.descriptorSize + 1;
    unsigned long dataStart = fLayout.dataStart ? fLayout.dataStart : fHeaderLength;
    return !fFields.empty() && widths == fRecordLength && dataStart >= descriptorsEnd && dataStart <= fileSize;
}

void DulDbase2InputFile::SetColumnInfo(const DulDbaseField& field)
{
    CString name(field.name.c_str());
    Container()->AddColumn(ConvertDataType(field.type), OdbcCNoType, name, "", name, field.length, field.length,
                           0, field.type == 'N' ? field.decimals : 0, 1, 1, 0, "", UpdateUnknown, 0, 0,
                           SearchSearchable);
}

// Columns are added only after the header, descriptors and layout have passed, so a refused file
// adds none to the container.
int DulDbase2InputFile::PrepareForInput()
{
    unsigned long fileSize = File()->GetLength();
    unsigned char header[32];
    if (!ReadStart(File(), header, fLayout.headerSize))
        return 0;
    ReadHeader(header, fRecords, fHeaderLength, fRecordLength);
    // Without a declared code page, a text that is not UTF-8 is read in the
    // user's code page.
    const unsigned codePage = DeclaredCodePage(header);
    fTextsDeclared = codePage != 0;
    fCodePage = std::make_unique<DulSheetCodePage>(
        DulSheetCodePage::BiffCodePageName(codePage ? codePage : DulSheetCodePage::BiffCodePage()));
    // Cutting the limit to the file size keeps a false header length from causing a large
    // allocation. LayoutIsSound still compares the uncut value and refuses such a file.
    unsigned long limit = std::min<unsigned long>(fLayout.dataStart ? fLayout.dataStart : fHeaderLength, fileSize);
    if (!ReadDescriptors(limit) || !LayoutIsSound(fileSize))
        return 0;
    for (const DulDbaseField& field : fFields)
        SetColumnInfo(field);
    unsigned long dataStart = fLayout.dataStart ? fLayout.dataStart : fHeaderLength;
    // Only whole records count: with 200 bytes, data from 97 and records of 16, 103 / 16 gives 6.
    fRecordsPresent = (fileSize - dataStart) / fRecordLength;
    SetStartingRow(0);
    SetEndingRow(fRecords - 1);
    SetStartingColumn(0);
    SetEndingColumn(static_cast<int>(fFields.size()) - 1);
    SetStartPosition(dataStart);
    return 1;
}

// The next field follows directly in the record, so the value is copied out to get a terminating
// zero.
void DulDbase2InputFile::SetValueToDataContainer(int column, const char* buffer, unsigned length)
{
    char work[256];
    memcpy(work, buffer, length);
    work[length] = '\0';
    char type = fFields[static_cast<size_t>(column)].type;
    if (type != 'N' && type != 'L') {
        SetDataValue(TextOf(work).c_str(), column);
        return;
    }
    // Writers store a null number or logical as blanks.
    std::string text(work);
    // For an all-blank value this search gives npos and everything is erased. The search below
    // then gives npos too, and npos + 1 is 0, so the text stays empty and becomes null.
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    if (text.empty() || (type == 'L' && text == "?"))
        SetDataNull(column);
    else if (type == 'L' && text.size() == 1 && strchr("TtYyFfNn", text[0]))
        SetDataValue(static_cast<short>(strchr("TtYy", text[0]) ? 1 : 0), column);
    else
        SetDataValue(text.c_str(), column);
}

std::string DulDbase2InputFile::TextOf(const char* bytes) const
{
    // Each value is judged by itself, so one file may mix UTF-8 values with values in the user's
    // code page. Complete refuses a value that ends in the middle of a character.
    DulUtf8TextCheck check;
    size_t length = std::strlen(bytes);
    if (!fTextsDeclared && check.Take(bytes, length) && check.Complete())
        return bytes;
    return fCodePage->ToUtf8(bytes, length);
}

void DulDbase2InputFile::ReadRecord(const std::string& record)
{
    // Starts behind the status byte, which belongs to no field.
    size_t at = 1;
    for (size_t i = 0; i < fFields.size(); ++i) {
        SetValueToDataContainer(static_cast<int>(i), record.data() + at, fFields[i].length);
        at += fFields[i].length;
    }
    RowCompleted();
}

// Reads the records the file holds; a count past them is a cut file.
int DulDbase2InputFile::ReadInputData()
{
    // The whole records of a cut file are still delivered before the result 0 reports the loss.
    unsigned long wanted = std::min(fRecords, fRecordsPresent);
    File()->Seek(static_cast<LONG>(StartPosition()), CFile::begin);
    std::string block;
    for (unsigned long done = 0; done < wanted;) {
        unsigned long n = std::min<unsigned long>(kRecordsPerRead, wanted - done);
        // The last block is shorter: 600 records are read as 256, 256 and 88.
        block.resize(n * fRecordLength);
        if (File()->Read(block.data(), static_cast<UINT>(block.size())) != block.size())
            return 0;
        for (unsigned long i = 0; i < n; ++i)
            ReadRecord(block.substr(i * fRecordLength, fRecordLength));
        done += n;
    }
    return fRecords <= fRecordsPresent;
}
