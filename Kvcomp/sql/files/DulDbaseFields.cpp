// The fields of a dBASE or fixed-width record, each exactly its width long.
#include "DulDbaseFile.h"
#include "DulTextChecks.h"

#include <DulString.h>

#include <charconv>

namespace {

void AppendPadded(std::string& record, const std::string& text, unsigned short width)
{
    size_t n = DulUtf8Cut(text, width);
    record.append(text, 0, n);
    record.append(width - n, ' ');
}

// The text of a floating value with as many significant digits as fit the
// width, in the C locale; empty when none fits.
std::string FittedText(double value, unsigned short width)
{
    char text[40];
    for (int digits = 15; digits > 0; --digits) {
        auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
        if (error == std::errc() && end - text <= width)
            return std::string(text, end);
    }
    return std::string();
}

} // namespace

bool DulDbase2OutputFile::IsApproximate(SqlDataType type)
{
    return type == SqlDouble || type == SqlFloat || type == SqlReal;
}

std::string DulDbase2OutputFile::FittedApproximate(int column, long row, unsigned short width)
{
    double value = 0.0;
    int isNull = 0;
    if (Report()->GetDataAt(column, row, value, isNull) != DulData::DataOk || isNull)
        return std::string();
    return FittedText(value, width);
}

void DulDbase2OutputFile::AppendRecord(std::string& record, long row)
{
    int position = 0;
    for (int c = GetStartingColumn(); c <= GetEndingColumn(); ++c)
        AppendField(record, c, row, GetColumnWidth(position++));
}

void DulDbase2OutputFile::AppendField(std::string& record, int column, long row, unsigned short width)
{
    switch (Report()->CellTypeCategory(column, row)) {
    case DulData::CategoryNumeric:
        AppendNumber(record, column, row, width);
        break;
    case 2:
        AppendLogical(record, column, row);
        record.append(width > 0 ? width - 1u : 0u, ' ');
        break;
    case DulData::CategoryDate:
        AppendText(record, column, row, width, fDateMask);
        break;
    default:
        AppendText(record, column, row, width, nullptr);
    }
}

// Right-aligned, with the column's decimals; a number wider than its field
// fills it with asterisks, so the record never shifts. A null number is
// blanks, as the readers take it, never 0.
void DulDbase2OutputFile::AppendNumber(std::string& record, int column, long row, unsigned short width)
{
    DulString cell(" ");
    cell.SetNull(1);
    std::string text;
    if (Report()->GetDataAt(column, row, cell, nullptr) == DulData::DataOk && !cell.IsNull())
        text = static_cast<const char*>(cell);
    size_t point = text.find('.');
    if (point != std::string::npos) {
        size_t decimals = text.size() - point - 1;
        if (decimals < Report()->ColumnScale(column))
            text.append(Report()->ColumnScale(column) - decimals, '0');
    }
    if (text.size() > width && IsApproximate(Report()->ColumnDataType(column)))
        text = FittedApproximate(column, row, width);
    if (text.size() > width)
        text.assign(width, '*');
    record.append(width - text.size(), ' ');
    record += text;
}

void DulDbase2OutputFile::AppendLogical(std::string& record, int column, long row)
{
    int value = 0;
    int isNull = 0;
    if (Report()->GetDataAt(column, row, value, isNull) != DulData::DataOk || isNull)
        record += ' ';
    else
        record += value ? 'T' : 'F';
}

// Left-aligned and cut to the width on a character boundary. A null cell
// is blanks, dates and times too (readers take zeros for a value); its text
// is asked for without the mask first, as a mask would give its own null text.
void DulDbase2OutputFile::AppendText(std::string& record, int column, long row, unsigned short width,
                                     DulEditMask* mask)
{
    DulString cell(" ");
    cell.SetNull(1);
    DulData::DataErrorStatus status = Report()->GetDataAt(column, row, cell, nullptr);
    if (status != DulData::DataOk || cell.IsNull()) {
        AppendPadded(record, std::string(), width);
        return;
    }
    if (mask && status == DulData::DataOk)
        status = Report()->GetDataAt(column, row, cell, mask);
    AppendPadded(record, status == DulData::DataOk ? FieldBytes(std::string(cell), width) : std::string(), width);
}
