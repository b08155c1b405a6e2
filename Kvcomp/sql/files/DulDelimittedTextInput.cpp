/*
 * Reads delimited text into a data container, with every column as text. The file is passed over
 * up to three times: ChooseEncoding settles the code page, CountColumns finds the widest line, and
 * the last pass takes the optional headings and then the rows. The last two passes feed bytes from
 * one shared block buffer to DulDelimitedFields, so Rewind is needed between them. PrepareForInput
 * must come before ReadInputData, which carries on from where the headings ended.
 */
#include "DulDelimitedFields.h"
#include "DulDelimittedTextFile.h"
#include "DulSheetText.h"
#include "DulTextChecks.h"

#include "DulProfileInfo.h"

#include <mfc/CFile.h>

#include <algorithm>

namespace {
constexpr unsigned kBlockSize = 65536;
constexpr long kFieldLength = 32767;

// Reads on to the end of the next field or line, or to a stop mark;
// Continue when the input runs out first.
template <class Reader>
DulDelimitedFields::Event NextField(DulDelimitedFields& fields, Reader read)
{
    // The field is left uncleared on return, so that the caller can still take its text and must
    // clear it before the next call.
    char c;
    while (read(c)) {
        DulDelimitedFields::Event event = fields.Take(c);
        if (event != DulDelimitedFields::Continue)
            return event;
    }
    return DulDelimitedFields::Continue;
}

// Whether the file from its current position is well-formed UTF-8 text.
bool IsUtf8Text(CFile* file)
{
    // The check lives across the blocks, so a character split between two of them is judged as a
    // whole.
    DulUtf8TextCheck check;
    std::string block(kBlockSize, '\0');
    for (;;) {
        UINT n = file->Read(block.data(), kBlockSize);
        if (!check.Take(block.data(), n))
            return false;
        // A short block is the end of the file. A file of exactly 65536 bytes takes a second read,
        // which returns 0 bytes.
        if (n < kBlockSize)
            return check.Complete();
    }
}
} // namespace

int DulDelimittedTextInputFile::IsFileFormat(CFile* file)
{
    file->Seek(0, CFile::begin);
    DulCodePageTextCheck check;
    std::string block(kBlockSize, '\0');
    for (;;) {
        UINT n = file->Read(block.data(), kBlockSize);
        if (!check.Take(block.data(), n))
            return 0;
        if (n < kBlockSize)
            return 1;
    }
}

DulDelimittedTextInputFile::DulDelimittedTextInputFile(CFile* file, DulDataContainer* container,
                                                       ReadOptions options, char delimiter)
    : DulInputFile(file, container, options), fDelimiter(delimiter)
{
}

DulDelimittedTextInputFile::~DulDelimittedTextInputFile() = default;

// Only the first character of the profile's list separator is used.
DulCsvInputFile::DulCsvInputFile(CFile* file, DulDataContainer* container, ReadOptions options)
    : DulDelimittedTextInputFile(file, container, options, DulProfileInfo::ListSeparator()[0])
{
}

DulTextInputFile::DulTextInputFile(CFile* file, DulDataContainer* container, ReadOptions options)
    : DulDelimittedTextInputFile(file, container, options, '\t')
{
}

unsigned DulDelimittedTextInputFile::ReadNextCharacter(char& c)
{
    // The block shrinks to the bytes really read, so an empty block means the end of the file, and
    // further calls keep returning 0.
    if (fBlockPosition == fBlock.size()) {
        fBlock.resize(kBlockSize);
        fBlock.resize(File()->Read(fBlock.data(), kBlockSize));
        fBlockPosition = 0;
        if (fBlock.empty())
            return 0;
    }
    c = fBlock[fBlockPosition++];
    return 1;
}

void DulDelimittedTextInputFile::Rewind()
{
    // The buffered bytes belong to the old position and have to go along with the seek, or the
    // next pass would begin with them.
    File()->Seek(static_cast<LONG>(StartPosition()), CFile::begin);
    fBlock.clear();
    fBlockPosition = 0;
}

// The first pass: the widest line gives the number of columns.
int DulDelimittedTextInputFile::CountColumns()
{
    // Delimiters are counted, not fields, so the result is the highest column index: "a,b,c" gives
    // 2 and stands for three columns. The heading line is counted like the others.
    DulDelimitedFields fields(fDelimiter);
    int count = 0;
    char c;
    while (ReadNextCharacter(c)) {
        DulDelimitedFields::Event event = fields.Take(c);
        if (event == DulDelimitedFields::Stop)
            break;
        if (event == DulDelimitedFields::FieldEnd) {
            ++count;
        } else if (event == DulDelimitedFields::LineEnd) {
            fHighestIndex = std::max(fHighestIndex, count);
            count = 0;
        }
        // Clearing also forgets a quote met in the field; otherwise a quote opening the next field
        // would be taken for a doubled one.
        if (event != DulDelimitedFields::Continue)
            fields.Clear();
    }
    // Takes in a last line that has no line feed.
    return std::max(fHighestIndex, count);
}

void DulDelimittedTextInputFile::AddColumns()
{
    // The bound is included because fHighestIndex is an index; even an empty file gets one column.
    for (int i = 0; i <= fHighestIndex; ++i)
        Container()->AddColumn(SqlVarChar, OdbcCNoType, "", "", "", kFieldLength, kFieldLength,
                               0, 0, 1, 1, 0, "", UpdateUnknown, 0, 0,
                               SearchSearchable);
}

// A file that is not UTF-8 is text in the user's code page; a UTF-8 mark
// at the start is no part of the first field.
void DulDelimittedTextInputFile::ChooseEncoding()
{
    char mark[kDulUtf8MarkLength] = {};
    File()->Seek(static_cast<LONG>(StartPosition()), CFile::begin);
    // Moving the start position makes Rewind skip the mark in every later pass.
    if (File()->Read(mark, sizeof mark) == sizeof mark && std::equal(mark, mark + sizeof mark, kDulUtf8Mark))
        SetStartPosition(StartPosition() + kDulUtf8MarkLength);
    // The test for the mark has moved the file position, so the check must be put back to the
    // first byte of text.
    File()->Seek(static_cast<LONG>(StartPosition()), CFile::begin);
    if (!IsUtf8Text(File()))
        fCodePage = std::make_unique<DulSheetCodePage>(
            DulSheetCodePage::BiffCodePageName(DulSheetCodePage::BiffCodePage()));
    Rewind();
}

// Fields are split on the file's own bytes and converted only here, when their text is handed on.
std::string DulDelimittedTextInputFile::FieldText(const DulDelimitedFields& fields) const
{
    return fCodePage ? fCodePage->ToUtf8(fields.Text().data(), fields.Text().size()) : fields.Text();
}

int DulDelimittedTextInputFile::PrepareForInput()
{
    // Has to come first, since it may move the start position that the passes below begin from.
    ChooseEncoding();
    fHighestIndex = CountColumns();
    // Counting has used up the input. There is no such call after ReadHeadings, so that the rows
    // begin on the line after the headings.
    Rewind();
    AddColumns();
    SetStartingRow(0);
    SetStartingColumn(0);
    SetEndingColumn(fHighestIndex);
    return (Options() & DulDataContainer::FirstRowHeadings) ? ReadHeadings() : 1;
}

// The heading line names the columns from 0 upward; a line cut off inside
// quotes is no heading line.
int DulDelimittedTextInputFile::ReadHeadings()
{
    DulDelimitedFields fields(fDelimiter);
    int column = 0;
    const auto read = [this](char& c) { return ReadNextCharacter(c); };
    DulDelimitedFields::Event event;
    // Continue can only mean that the input has run out, since NextField returns on every other
    // event.
    while ((event = NextField(fields, read)) != DulDelimitedFields::Continue) {
        if (event == DulDelimitedFields::Stop)
            return 1;
        if (column <= fHighestIndex)
            Container()->SetColumnHeading(column++, FieldText(fields).c_str());
        fields.Clear();
        if (event == DulDelimitedFields::LineEnd)
            return 1;
    }
    if (fields.InQuotes())
        return 0;
    // A heading line without a line feed still has its last heading pending here.
    if (fields.Started() && column <= fHighestIndex)
        Container()->SetColumnHeading(column, FieldText(fields).c_str());
    return 1;
}

void DulDelimittedTextInputFile::StoreField(DulDelimitedFields& fields, int column)
{
    // Both passes share the field rules, so a line never has more fields
    // than there are columns; the test keeps a surplus out all the same.
    if (column > fHighestIndex)
        return;
    // A quoted empty field has no text either, so both a,,b and a,"",b give null in the middle.
    if (fields.Text().empty())
        SetDataNull(column);
    else
        SetDataValue(FieldText(fields).c_str(), column);
}

void DulDelimittedTextInputFile::FinishLine(DulDelimitedFields& fields, int column)
{
    // The field before the line feed has had no delimiter, so it is stored here. With four
    // columns, the line "a,b" gets b in column 1 and nulls in columns 2 and 3; an empty line
    // becomes a row of nulls.
    StoreField(fields, column);
    for (int c = column + 1; c <= fHighestIndex; ++c)
        SetDataNull(c);
    RowCompleted();
}

int DulDelimittedTextInputFile::ReadInputData()
{
    DulDelimitedFields fields(fDelimiter);
    int column = 0;
    const auto read = [this](char& c) { return ReadNextCharacter(c); };
    DulDelimitedFields::Event event;
    while ((event = NextField(fields, read)) != DulDelimitedFields::Continue) {
        if (event == DulDelimitedFields::Stop)
            return 1;
        if (event == DulDelimitedFields::FieldEnd) {
            StoreField(fields, column++);
        } else {
            FinishLine(fields, column);
            column = 0;
        }
        fields.Clear();
    }
    // A quoted field never closed cuts the last record off.
    if (fields.InQuotes())
        return 0;
    // Completes a last line without a line feed. "a," at the end counts because column is already
    // 1, while a file ending in a line feed adds no further row.
    if (column > 0 || fields.Started())
        FinishLine(fields, column);
    return 1;
}
