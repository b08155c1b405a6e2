// The numeric edit mask: sections for positive, negative and zero values,
// digit placeholders, grouping, scaling commas, percent, currency and
// scientific notation.
#pragma once

#include "DulEditMask.h"

#include <string>

class KVSQL_EXPORT DulEditMaskNumeric : public DulEditMask {
    DECLARE_SERIAL(DulEditMaskNumeric)
public:
    enum PartKind { Unset = 0, Currency = 1, Scientific = 2, Percent = 3, Number = 4 };
    // A number as significant digits with the place of its point.
    struct Digits {
        std::string digits;
        int point = 0;
        bool negative = false;
    };

    DulEditMaskNumeric();
    // A non-zero internal takes text as the internal mask; otherwise it is
    // what the user typed and is converted first.
    DulEditMaskNumeric(const CString& text, int internal);
    void Serialize(CArchive& ar) override;

    Type GetType() override { return Numeric; }
    Status ApplyEditMask(CString& text, const DulData& data, long row, short width) override;
    // Reads the number a text shows; a text in the form of the negative
    // section is stored negative.
    Status RemoveEditMask(const CString& text, DulData& data, long row) override;
    void GetEditMaskForDisplay(CString& out, int plain) override;

    // A number as the mask shows it (the value of an approximate column).
    Status FormatDouble(CString& text, double value, short width);

protected:
    CString InternalizeEditMask(const CString& text) override;
    short InitEditMaskPart(short position, short part, short length) override;

private:
    struct Part {
        short digits = 0;     // placeholders before any exponent
        int hasPoint = 0;
        short decimals = 0;   // placeholders after the point
        short minDecimals = 0; // position of the last "0" after the point
        short scaling = 0;    // commas after the last placeholder
        int grouping = 0;     // a comma at or before the last placeholder
    };

    int SectionEnd(int part) const;
    int ChoosePart(bool zero, bool negative) const;
    int DecimalsOf(int part, bool fromDouble, unsigned short scale) const;
    Status FormatPart(CString& text, int part, Digits number, short width);
    Status FormatDecimalText(CString& text, const CString& cell, unsigned short scale, short width);
    Status FormatScientific(CString& text, int part, double value, short width);
    // No valid section: the number's own text with the decimal separator.
    bool IsPlain(int part) const { return fPartCount == 0 || fPartKind[part] == Unset; }
    void AppendNumber(std::string& text, Digits number, bool negative, bool grouping, int from, int to) const;
    void AppendScientific(std::string& text, Digits number, int part, int from) const;
    // The text before the first placeholder or point; end is where it stops.
    std::string Prefix(int part, int& end) const;
    bool ShowsNegative(const CString& text) const;
    int ScanPlaceholders(int part, int start, int end);
    bool ScanKinds(int part, int start, int end, int lastPlaceholder);

    Part fParts[kMaxParts];
};
