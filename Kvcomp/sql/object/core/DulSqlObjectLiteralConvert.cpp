// DulSqlObject: date, time and timestamp literals between the user's
// regional form (through the edit masks) and the ODBC form of the typed
// column data.
#include "DulSqlObject.h"

#include "DulDateTimeData.h"
#include "DulShortDateFormat.h"
#include "DulSqlError.h"

#include <cctype>
#include <cstring>
#include <memory>

namespace {

// An empty one-row column of the type; null for other types.
std::unique_ptr<DulData> NewTimeColumn(DulEditMask::Type type, short scale, long precision)
{
    switch (type) {
    case DulEditMask::Date:
        return std::make_unique<DulDateData>(TRUE, TRUE);
    case DulEditMask::Time:
        return std::make_unique<DulTimeData>(TRUE, TRUE);
    case DulEditMask::TimeStamp:
        return std::make_unique<DulTimeStampData>(static_cast<unsigned short>(scale),
                                                  static_cast<unsigned long>(precision), TRUE, TRUE);
    default:
        return nullptr;
    }
}

// The mask a regional literal of the type is written with: dates always
// with a four-digit year.
DulEditMaskManager::Status RegionalMask(DulEditMaskManager& masks, DulEditMask::Type type, DulEditMask*& mask)
{
    if (type != DulEditMask::Date)
        return masks.AllocateMask(mask, type);
    CString format;
    GetExtendedWinIniShortDateFormat(format);
    mask = masks.AllocateInternalMask(format, type);
    return mask ? DulEditMaskManager::Done : DulEditMaskManager::NotFound;
}

// The masks read any run of digits as the next field; a text with other
// signs than a date or time display holds (quotes, equals signs, brackets)
// is no date, whatever digits it carries.
bool IsTimeDisplayText(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c < 0x80 && (c == 0 || !std::strchr(" ./-:,", c)))
            return false;
    }
    return true;
}

// Reads the text into row 0 through the user's mask of the type.
DulEditMask::Status ReadThroughMask(DulEditMask* mask, const CString& text, DulData& column)
{
    if (!mask || !IsTimeDisplayText(text))
        return DulEditMask::Invalid;
    return mask->RemoveEditMask(text, column, 0);
}

} // namespace

int DulSqlObject::ConvertLiteralToODBC(DulEditMask::Type type, const CString& in, CString& out, DulSqlError& error,
                                       short scale, long precision) const
{
    CString text = in;
    UnquoteLiteral(text);
    if (std::unique_ptr<DulData> column = NewTimeColumn(type, scale, precision)) {
        DulEditMaskManager masks;
        DulEditMask* mask = nullptr;
        if (!SetMaskManagerError(masks.AllocateMask(mask, type), error)) {
            // A text the mask does not read may still be in the ODBC form.
            const DulEditMask::Status read = ReadThroughMask(mask, text, *column);
            if (read != DulEditMask::Done && column->SetValueAt(static_cast<const char*>(text), 0) != DulData::DataOk)
                SetMaskingError(read, in, error);
        }
        if (!error.HasError()) {
            char buffer[64] = {};
            int isNull = 0;
            if (!SetDataError(column->GetCData(buffer, sizeof buffer, isNull, 0), in, error))
                out = buffer;
        }
    }
    QuoteLiteral(out);
    return error.HasError() ? 0 : 1;
}

// The ODBC form is read first; a literal the user typed in the regional
// form is read through the user's mask.
int DulSqlObject::ConvertLiteralToWinIni(DulEditMask::Type type, const CString& in, CString& out, DulSqlError& error,
                                         short scale, long precision) const
{
    CString text = in;
    UnquoteLiteral(text);
    if (std::unique_ptr<DulData> column = NewTimeColumn(type, scale, precision)) {
        DulEditMaskManager masks;
        DulEditMask* reader = nullptr;
        DulData::DataErrorStatus stored = column->SetValueAt(static_cast<const char*>(text), 0);
        if (stored != DulData::DataOk && masks.AllocateMask(reader, type) == DulEditMaskManager::Done &&
            ReadThroughMask(reader, text, *column) == DulEditMask::Done)
            stored = DulData::DataOk;
        DulEditMask* mask = nullptr;
        if (!SetDataError(stored, in, error) && !SetMaskManagerError(RegionalMask(masks, type, mask), error) && mask) {
            CString formatted;
            if (!SetMaskingError(mask->ApplyEditMask(formatted, *column, 0, -1), in, error))
                out = formatted;
        }
    }
    QuoteLiteral(out);
    return error.HasError() ? 0 : 1;
}

int DulSqlObject::ConvertLiteral(DulEditMask::Type type, const CString& in, CString& out, DulSqlError& error,
                                 LiteralFormat format, int keep, short scale, long precision) const
{
    if (format == OdbcEscapeLiterals) {
        if (!keep)
            return ConvertLiteralToODBC(type, in, out, error, scale, precision);
        out = in;
        return 1;
    }
    if (format == RegionalLiterals)
        return ConvertLiteralToWinIni(type, in, out, error, scale, precision);
    return error.HasError() ? 0 : 1;
}
