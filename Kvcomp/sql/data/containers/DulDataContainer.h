// DulDataContainer: one table of typed values (a query result, the rows of a
// data file, a prompt's list, a break group's summaries). Its columns share
// one cell buffer of fixed-width rows and one buffer of texts; each column
// has a DulColumnInformation that describes it.
#pragma once

#include "DulColumnInformation.h"
#include "DulData.h"
#include "DulMemoryBuffer.h"

#include <memory>
#include <vector>

// What a data source tells a search (the data engine fills it from its
// DulDataSource): quote cells that hold lower-case letters, and compare with
// case.
struct DulFindRules {
    bool quoteLowerCase = false;
    bool caseSensitive = false;
};

class KVSQL_EXPORT DulDataContainer : public CObject {
    DECLARE_SERIAL(DulDataContainer)
public:
    // The data engine's answers of RowExists.
    static constexpr int kRowExists = 15;
    static constexpr int kRowDoesNotExist = 16;

    // The data-file formats written (and read where a reader exists) and the
    // formats the host programs both open and save. The tables that name
    // them live with the file readers and writers (DulDataFileFormats.cpp).
    enum DulDataFileFormat {
        BIFF2, BIFF3, BIFF4, WKS, WK1, WK3, WK4, TEXT, CSV, DBASE2, DBASE3, DBASE4, FIXED, HTML, PDF, PDFAmyuni
    };
    static constexpr unsigned kNoKnownFormat = 16;
    enum class DulRWDataFileFormat { RPT, DBQ, BIFF4, TEXT, WK3, CSV, DIFF, WKQ, PDF, PDFAmyuni };
    // Bit 1: the first row of the data holds the column headings.
    enum ReadOptions { NoReadOptions = 0, FirstRowHeadings = 1 };

    // isOutput non-zero picks the output formats, 0 the read/write formats;
    // an unknown format gives an empty text.
    static void GetFormatUniqueID(unsigned format, CString& out, int isOutput);
    static int GetFormatFromUniqueID(unsigned& format, const CString& id, int isOutput);
    static void GetFormatExtension(unsigned format, CString& out, int isOutput);
    static void GetFormatName(unsigned format, CString& out, int isOutput);
    static DulDataFileFormat GetOutputTypeFromName(const CString& name);
    // The position among the read/write names from BIFF4 on (callers add 2).
    static DulRWDataFileFormat GetRWOutputTypeFromName(const CString& name);

    DulDataContainer();
    DulDataContainer(const DulDataContainer& source);
    ~DulDataContainer() override;
    DulDataContainer& operator=(const DulDataContainer& source);
    DulDataContainer* Copy() const { return static_cast<DulDataContainer*>(VirtualCopyCtor()); }
    void Serialize(CArchive& ar) override;

    void AddColumn(SqlDataType type, OdbcCDataType bindType, const CString& name, const CString& remarks,
                   const CString& heading, long displaySize, long length, long precision, short scale,
                   int nullable, int isUnsigned, int isMoney, const CString& typeName,
                   UpdateAttribute updatable, int autoIncrement, int caseSensitive,
                   SearchCapability searchable);
    void RemoveColumn(int c);
    void RemoveColumn(const CString& name);
    void RemoveAllColumns();
    void MoveColumn(int from, int to);
    int FindColumn(const CString& name) const;
    int ColumnNumber(const CString& name) const { return FindColumn(name); }
    int FindColumnCaseInsensitive(const CString& name) const;
    int ColumnNumberCaseInsensitive(const CString& name) const { return FindColumnCaseInsensitive(name); }
    int NumberOfColumns() const { return static_cast<int>(fColumns.size()); }
    long TotalNumberOfRows() const { return fRowCount; }
    long RowWidth() const { return fRowWidth; }
    // Moves on whenever the columns or the cells may have changed: readers
    // that keep what they found in the container compare it to know it holds.
    unsigned long Changes() const { return fChanges; }
    // The window step of both cell buffers (8192 unless set).
    void SetCellBufferSize(long blockSize);

    // Answered by the column object.
    unsigned long ColumnLength(int c) const { return fColumns[c]->GetLength(); }
    unsigned long ColumnPrecision(int c) const { return fColumns[c]->GetPrecision(); }
    unsigned short ColumnScale(int c) const { return fColumns[c]->GetScale(); }
    unsigned long ColumnDisplaySize(int c) const { return fColumns[c]->GetDisplaySize(); }
    BOOL ColumnNullable(int c) const { return fColumns[c]->IsNullCapable(); }
    SqlDataType ColumnDataType(int c) const { return fColumns[c]->GetSqlDataType(); }
    SqlDataType ColumnDataType(const CString& name) const;
    DulData::CategoryOfDataType ColumnDataTypeCategory(int c) const { return fColumns[c]->DataTypeCategory(); }
    BOOL IsColumnVariableLength(int c) const { return fColumns[c]->IsLengthVariable(); }
    // The length a column binds with: text-held types add their terminator.
    unsigned long ColumnBindLength(int c) const;

    // Answered by the column information.
    OdbcCDataType ColumnBindType(int c) const { return fInformation[c]->BindType(); }
    CString ColumnName(int c) const { return fInformation[c]->Name(); }
    void SetColumnName(int c, const CString& text)
    {
        ++fChanges;
        fInformation[c]->SetName(text);
    }
    CString ColumnHeading(int c) const { return fInformation[c]->ColumnHeading(); }
    void SetColumnHeading(int c, const CString& text) { fInformation[c]->SetColumnHeading(text); }
    void ColumnDataTypeName(int c, CString& out) const { fInformation[c]->ColumnDataTypeName(out); }
    int ColumnUnsigned(int c) const { return fInformation[c]->ColumnUnsigned(); }
    int ColumnIsMoney(int c) const { return fInformation[c]->ColumnIsMoney(); }
    UpdateAttribute ColumnUpdatable(int c) const { return fInformation[c]->ColumnUpdatable(); }
    int ColumnAutoIncrementCapable(int c) const { return fInformation[c]->ColumnAutoIncrementCapable(); }
    int ColumnCaseSensitive(int c) const { return fInformation[c]->ColumnCaseSensitive(); }
    SearchCapability ColumnSearchCapability(int c) const { return fInformation[c]->ColumnSearchCapability(); }

    // 15 for an existing row (0x7FFFFFFF: any row), else 16.
    virtual int RowExists(long row, int reserved) const;
    void RemoveAllDataRows();
    void SetNumberOfRows(long rowCount);

    // Appends a value to column c's next row; the row count follows.
    DulData::DataErrorStatus SetValueAt(const short& value, int c) { return Appended(c, fColumns[c]->SetValueAt(value, -1)); }
    DulData::DataErrorStatus SetValueAt(const long& value, int c) { return Appended(c, fColumns[c]->SetValueAt(value, -1)); }
    DulData::DataErrorStatus SetValueAt(const double& value, int c) { return Appended(c, fColumns[c]->SetValueAt(value, -1)); }
    DulData::DataErrorStatus SetValueAt(const char* value, int c) { return Appended(c, fColumns[c]->SetValueAt(value, -1)); }
    DulData::DataErrorStatus SetValueAt(int c, const DulData& source, long sourceRow);
    DulData::DataErrorStatus SetColumnValueNull(int c) { return Appended(c, fColumns[c]->SetNullValueAt(1, -1)); }

    DulData::DataErrorStatus GetValueAt(int c, long r, int& value, int& isNull) const { return fColumns[c]->GetCData(value, isNull, r); }
    DulData::DataErrorStatus GetValueAt(int c, long r, short& value, int& isNull) const { return fColumns[c]->GetCData(value, isNull, r); }
    DulData::DataErrorStatus GetValueAt(int c, long r, long& value, int& isNull) const { return fColumns[c]->GetCData(value, isNull, r); }
    DulData::DataErrorStatus GetValueAt(int c, long r, double& value, int& isNull) const { return fColumns[c]->GetCData(value, isNull, r); }
    DulData::DataErrorStatus GetValueAt(int c, long r, CString& text, int& isNull, DulEditMask* mask, short width) const
    {
        return fColumns[c]->GetCData(text, isNull, r, mask, width);
    }
    DulData::DataErrorStatus GetValueAt(int c, long r, char*& buffer, short size, int& isNull) const
    {
        return fColumns[c]->GetCData(buffer, size, isNull, r);
    }
    // The column's conversion of its cell into target (one overload per class).
    template <class Target>
    DulData::DataErrorStatus GetData(int c, long r, Target& target) const { return fColumns[c]->GetData(target, r); }
    BOOL IsNull(int c, long r) const { return fColumns[c]->IsNull(r); }
    long GetActualLength(int c, long r) const { return fColumns[c]->GetActualLength(r); }
    BOOL ValueFitsInDouble(int c, long r) const { return fColumns[c]->ValueFitsInDouble(r); }
    int DataCellsEqual(long r1, long r2, int c) const { return fColumns[c]->DataCellsEqual(r1, r2); }
    void CalculateColumnSummaries(long first, long last, int c, DulData*& minimum, DulData*& maximum,
                                  long& nullCount, DulDoubleData*& sum) const
    {
        fColumns[c]->CalculateColumnSummaries(first, last, minimum, maximum, nullCount, sum);
    }

    // True when a row at or after row holds value (a trailing % searches by
    // prefix); row is then that row, else the first row that does not exist.
    virtual BOOL Find(const CString& value, int c, long& row, const DulFindRules* rules) const;
    // Whether the cell at row of column c holds wanted the way Find compares
    // (prefix: wanted is a prefix of the cell's text, without its %).
    bool CellMatches(const CString& wanted, bool prefix, int c, long row, const DulFindRules* rules) const;
    // True when every non-null cell of column c equals value, ignoring case;
    // else row is the first that differs.
    BOOL IsUniqueValue(const CString& value, int c, long& row) const;

protected:
    virtual CObject* VirtualCopyCtor() const;
    virtual void VirtualAssignOp(const void* source);
    void AddDataContainerColumn(DulColumnInformation* information);
    void ResetRowCount(int c)
    {
        ++fChanges;
        if (fColumns[c]->GetRowCount() > fRowCount)
            fRowCount = fColumns[c]->GetRowCount();
    }
    // Each hands out something writable, so each counts as a change.
    DulData* DulDataObject(int c) const
    {
        ++fChanges;
        return fColumns[c].get();
    }
    DulColumnInformation* ColumnInformation(int c) const
    {
        ++fChanges;
        return fInformation[c].get();
    }
    DulMemoryBuffer& CellBuffer()
    {
        ++fChanges;
        return fData;
    }

private:
    DulData::DataErrorStatus Appended(int c, DulData::DataErrorStatus status)
    {
        ResetRowCount(c); // counts the change
        return status;
    }
    void CopyFrom(const DulDataContainer& source);
    void Clear();
    void StoreTo(CArchive& ar);
    void LoadFrom(CArchive& ar);
    void CheckLoadedLayout() const;

    long fRowCount = 0;
    std::vector<std::unique_ptr<DulColumnInformation>> fInformation;
    std::vector<std::unique_ptr<DulData>> fColumns;
    DulMemoryBuffer fData;
    DulMemoryBuffer fVariable;
    long fRowWidth = 0;
    mutable unsigned long fChanges = 0;
};
