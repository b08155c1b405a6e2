// Column summaries: the total, maximum, minimum, count or average of one
// result column over the rows of a break group, appended at each break to the
// group's summary-values container and read back, with a label, when the
// break report shows the summary row.
#pragma once

#include "DulReportEnums.h"

#include <DulDataContainer.h>
#include <KvsqlExport.h>

class DulDoubleData;
class DulEditMask;

class KVSQL_EXPORT DulColumnSummary : public CObject {
    DECLARE_DYNAMIC(DulColumnSummary)
public:
    enum Types { kSum = 0, kMaximum = 1, kMinimum = 2, kCount = 3, kAverage = 4 };

    // A summary of that kind, or null for a type outside 0 to 4.
    static DulColumnSummary* NewSummary(Types type, int column, const char* text, NullValues nulls);

    ~DulColumnSummary() override;
    DulColumnSummary& operator=(const DulColumnSummary& source);
    DulColumnSummary* Copy() const { return static_cast<DulColumnSummary*>(VirtualCopyCtor()); }
    // Version, column (16 bits), null values (16 bits), text.
    void Serialize(CArchive& ar) override;

    virtual Types Type() const = 0;
    // The kind's label ("Total" and so on) once a summary of it was made.
    virtual const CString& DefaultText() const = 0;
    // The value of break row of column column in values, as text with mask.
    virtual DulData::DataErrorStatus GetSummaryValueAt(const DulDataContainer* values, long row, int column,
                                                       CString& value, CString& text, int& isNull,
                                                       DulEditMask* mask) const;
    // Appends this break's value to column SummaryOffset() of values.
    virtual DulData::DataErrorStatus OnBreak(DulDataContainer* values, long rows, const DulData* minimum,
                                             const DulData* maximum, long nullCount, const DulDoubleData* sum) = 0;

    // The column of this summary's values in its group's container.
    int& SummaryOffset() { return fSummaryOffset; }
    CString& Text() { return fText; }
    const CString& Text() const { return fText; }
    int& ColumnPosition() { return fColumn; }
    int ColumnPosition() const { return fColumn; }
    NullValues Nulls() const { return fNulls; }
    DulColumnSummary& operator=(NullValues nulls);

protected:
    DulColumnSummary();
    // The text is left empty: each kind's constructor chooses it.
    DulColumnSummary(int column, const char* text, NullValues nulls);
    DulColumnSummary(const DulColumnSummary& source);
    virtual CObject* VirtualCopyCtor() const { return nullptr; }
    virtual void VirtualAssignOp(const void* source);
    // The given text; without one the kind's default text and ":  " when the
    // profile's Options/UseDefaultText is set, else empty.
    void ChooseText(const char* text);
    // Loads defaultText from host string id while it is empty.
    static void LoadDefaultText(CString& defaultText, unsigned id);
    // Appends row 0 of source (null when there is none).
    DulData::DataErrorStatus AppendCopy(DulDataContainer* values, const DulData* source);

private:
    CString fText;
    int fColumn = 0;
    NullValues fNulls = kNullsLeftOut;
    int fSummaryOffset = 0;
};

inline bool operator==(const DulColumnSummary& s, NullValues v) { return s.Nulls() == v; }
inline bool operator==(NullValues v, const DulColumnSummary& s) { return s.Nulls() == v; }
inline bool operator!=(const DulColumnSummary& s, NullValues v) { return s.Nulls() != v; }
inline bool operator!=(NullValues v, const DulColumnSummary& s) { return s.Nulls() != v; }

// The total of the numeric values, as a double.
class KVSQL_EXPORT DulSumSummary : public DulColumnSummary {
    DECLARE_SERIAL(DulSumSummary)
public:
    DulSumSummary();
    DulSumSummary(int column, const char* text, NullValues nulls);
    DulSumSummary(const DulSumSummary& source);
    DulSumSummary& operator=(const DulSumSummary& source);
    Types Type() const override;
    const CString& DefaultText() const override { return fDefaultText; }
    DulData::DataErrorStatus OnBreak(DulDataContainer* values, long rows, const DulData* minimum,
                                     const DulData* maximum, long nullCount, const DulDoubleData* sum) override;

protected:
    CObject* VirtualCopyCtor() const override { return new DulSumSummary(*this); }
    void VirtualAssignOp(const void* source) override;

private:
    static CString fDefaultText;
};

// The largest value, in the column's own type.
class KVSQL_EXPORT DulMaxSummary : public DulColumnSummary {
    DECLARE_SERIAL(DulMaxSummary)
public:
    DulMaxSummary();
    DulMaxSummary(int column, const char* text, NullValues nulls);
    DulMaxSummary(const DulMaxSummary& source);
    DulMaxSummary& operator=(const DulMaxSummary& source);
    Types Type() const override;
    const CString& DefaultText() const override { return fDefaultText; }
    DulData::DataErrorStatus OnBreak(DulDataContainer* values, long rows, const DulData* minimum,
                                     const DulData* maximum, long nullCount, const DulDoubleData* sum) override;

protected:
    CObject* VirtualCopyCtor() const override { return new DulMaxSummary(*this); }
    void VirtualAssignOp(const void* source) override;

private:
    static CString fDefaultText;
};

// The smallest value, in the column's own type.
class KVSQL_EXPORT DulMinSummary : public DulColumnSummary {
    DECLARE_SERIAL(DulMinSummary)
public:
    DulMinSummary();
    DulMinSummary(int column, const char* text, NullValues nulls);
    DulMinSummary(const DulMinSummary& source);
    DulMinSummary& operator=(const DulMinSummary& source);
    Types Type() const override;
    const CString& DefaultText() const override { return fDefaultText; }
    DulData::DataErrorStatus OnBreak(DulDataContainer* values, long rows, const DulData* minimum,
                                     const DulData* maximum, long nullCount, const DulDoubleData* sum) override;

protected:
    CObject* VirtualCopyCtor() const override { return new DulMinSummary(*this); }
    void VirtualAssignOp(const void* source) override;

private:
    static CString fDefaultText;
};

// The number of rows, less the null cells when nulls are left out.
class KVSQL_EXPORT DulCountSummary : public DulColumnSummary {
    DECLARE_SERIAL(DulCountSummary)
public:
    DulCountSummary();
    DulCountSummary(int column, const char* text, NullValues nulls);
    DulCountSummary(const DulCountSummary& source);
    DulCountSummary& operator=(const DulCountSummary& source);
    Types Type() const override;
    const CString& DefaultText() const override { return fDefaultText; }
    DulData::DataErrorStatus OnBreak(DulDataContainer* values, long rows, const DulData* minimum,
                                     const DulData* maximum, long nullCount, const DulDoubleData* sum) override;
    // Counts are never formatted by the column's edit mask.
    DulData::DataErrorStatus GetSummaryValueAt(const DulDataContainer* values, long row, int column, CString& value,
                                               CString& text, int& isNull, DulEditMask* mask) const override;

protected:
    CObject* VirtualCopyCtor() const override { return new DulCountSummary(*this); }
    void VirtualAssignOp(const void* source) override;

private:
    static CString fDefaultText;
};

// The total divided by the rows (less the null cells when nulls are left out).
class KVSQL_EXPORT DulAvgSummary : public DulColumnSummary {
    DECLARE_SERIAL(DulAvgSummary)
public:
    DulAvgSummary();
    DulAvgSummary(int column, const char* text, NullValues nulls);
    DulAvgSummary(const DulAvgSummary& source);
    DulAvgSummary& operator=(const DulAvgSummary& source);
    Types Type() const override;
    const CString& DefaultText() const override { return fDefaultText; }
    DulData::DataErrorStatus OnBreak(DulDataContainer* values, long rows, const DulData* minimum,
                                     const DulData* maximum, long nullCount, const DulDoubleData* sum) override;

protected:
    CObject* VirtualCopyCtor() const override { return new DulAvgSummary(*this); }
    void VirtualAssignOp(const void* source) override;

private:
    static CString fDefaultText;
};
