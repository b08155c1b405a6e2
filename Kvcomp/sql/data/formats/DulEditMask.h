// The edit mask base: a picture text in internal, locale-independent form,
// split into up to three sections, that turns one cell into display text and
// display text back into a cell; and the final layout pass (literals,
// spacing, fill and width) that every mask type shares.
#pragma once

#include "DulData.h"
#include "KvsqlExport.h"

#include <mfc/CObject.h>
#include <mfc/CString.h>

#include <string>

class KVSQL_EXPORT DulEditMask : public CObject {
    DECLARE_SERIAL(DulEditMask)
public:
    enum Type { General = 0, Numeric = 1, Character = 2, Date = 3, Time = 4, TimeStamp = 5 };
    enum Status { Done = 0, Invalid = 1, Truncated = 2, Failed = 3 };
    static constexpr int kMaxParts = 3;

    DulEditMask();
    ~DulEditMask() override;
    void Serialize(CArchive& ar) override;

    virtual Status GetStatus() const { return fStatus; }
    virtual Type GetType() { return General; }
    // The cell of row as text, filled up to the width where the mask has a
    // fill and never cut; a negative width is the mask's length plus the
    // column's display size, width 0 an empty text.
    virtual Status ApplyEditMask(CString& text, const DulData& data, long row, short width);
    // Stores a displayed text into the cell of row.
    virtual Status RemoveEditMask(const CString& text, DulData& data, long row);
    virtual void GetEditMaskForDisplay(CString& out, int plain);
    virtual void SetNullValueReplacementText(const CString& text);
    virtual void SetStringLiteralReplacementText(const CString& literal, const CString& replacement);

    const CString& InternalEditMask() const { return fInternalMask; }
    CString GetNullValueReplacementText() const { return fNullText; }
    void GetMaskReplacementTextInfo(CString& nullText, int& literalFlag, CString& literal,
                                    CString& replacement) const;
    void SetUserDefined(int userDefined) { fUserDefined = userDefined; }
    int UserDefined() const { return fUserDefined; }
    void SetDeleted(int deleted) { fDeleted = deleted; }
    int Deleted() const { return fDeleted; }
    short PartCount() const { return fPartCount; }

    // Parses text as a value of a date (3), time (4) or timestamp (5)
    // column through the default mask of the type, else the column's own
    // reading; 1 on success.
    static int ConvertStringToTimeStamp(const CString& text, Type type, TIMESTAMP_STRUCT& value,
                                        unsigned short scale, unsigned long precision, int);


protected:
    explicit DulEditMask(const CString& internalMask);

    virtual CString InternalizeEditMask(const CString& text);
    // Scans the section starting at position; returns where the next begins.
    virtual short InitEditMaskPart(short position, short part, short length);
    void SetEditMask();
    void FinalizeFormat(CString& text, short width) const;
    // The same pass over a text made elsewhere, into text.
    void FinalizeFormat(const std::string& source, CString& text, short width) const;
    // The width a negative width stands for.
    short ResolveWidth(const DulData& data, short width) const;
    // The cell's text without a mask, trailing blanks removed; false when it
    // cannot be read.
    static bool ReadCellText(const DulData& data, long row, CString& text, int& isNull);
    // A non-empty literal equal to text, ignoring case.
    bool MatchesLiteral(const CString& text) const;
    // The text shown as it stands, whatever picture characters it holds.
    static CString QuotedText(const CString& text);
    // Shows a cell that the mask does not picture: its plain text laid out.
    Status ApplyPlainText(CString& text, const DulData& data, long row, short width);
    void SerializeBase(CArchive& ar);
    // Refuses a loaded count above what the internal mask can hold.
    void CheckLoadedCount(long count, long limit) const;

    static CString ChangeProfile(const CString& name);
    static void RestoreProfile(const CString& name);

    Status fStatus = Done;
    CString fInternalMask;
    short fPartCount = 0;
    int fPartKind[kMaxParts] = {0, 0, 0};
    short fPartStart[kMaxParts] = {0, 0, 0};
    CString fNullText = "NULL";
    CString fLiteral;
    CString fLiteralReplacement;
    int fUserDefined = 0;
    int fDeleted = 0;
};

// The cell through mask: 0, or 6 (not valid for the column) when the mask
// reports a status above 0. The typed columns answer a masked read with it.
KVSQL_EXPORT DulData::DataErrorStatus ApplyMaskToData(CString& text, const DulData& data, long row,
                                                      DulEditMask* mask, short width);
