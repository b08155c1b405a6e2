// DulColumnInformation: what the data source said about one column of a data
// container (names, heading, bind type, type name and ODBC attributes), with
// its archive form.
#pragma once

#include "KvsqlExport.h"
#include "OdbcCDataType.h"

#include <mfc/CObject.h>
#include <mfc/CString.h>

// The ODBC column attributes updatable and searchable, in ODBC's values.
enum UpdateAttribute { UpdateReadOnly = 0, UpdateWrite = 1, UpdateUnknown = 2 };
enum SearchCapability { SearchNone = 0, SearchLikeOnly = 1, SearchAllExceptLike = 2, SearchSearchable = 3 };

class KVSQL_EXPORT DulColumnInformation : public CObject {
    DECLARE_SERIAL(DulColumnInformation)
public:
    DulColumnInformation(OdbcCDataType bindType, const CString& name, const CString& remarks,
                         const CString& heading, int isUnsigned, int isMoney, const CString& typeName,
                         UpdateAttribute updatable, int autoIncrement, int caseSensitive,
                         SearchCapability searchable);
    DulColumnInformation();
    DulColumnInformation(const DulColumnInformation& source);
    DulColumnInformation& operator=(const DulColumnInformation& source);

    OdbcCDataType BindType() const { return fBindType; }
    const CString& Name() const { return fName; }
    void SetName(const CString& name) { fName = name; }
    const CString& Remarks() const { return fRemarks; }
    void SetRemarks(const CString& remarks) { fRemarks = remarks; }
    const CString& ColumnHeading() const { return fHeading; }
    void SetColumnHeading(const CString& heading) { fHeading = heading; }
    void ColumnDataTypeName(CString& out) const { out = fTypeName; }
    int ColumnUnsigned() const { return fUnsigned; }
    int ColumnIsMoney() const { return fMoney; }
    UpdateAttribute ColumnUpdatable() const { return fUpdatable; }
    int ColumnAutoIncrementCapable() const { return fAutoIncrement; }
    int ColumnCaseSensitive() const { return fCaseSensitive; }
    SearchCapability ColumnSearchCapability() const { return fSearchable; }

    // A stored value outside its enumeration is refused as a damaged archive.
    void Serialize(CArchive& ar) override;

private:
    OdbcCDataType fBindType = OdbcCNoType;
    CString fName;
    CString fRemarks;
    CString fHeading;
    CString fTypeName;
    int fUnsigned = 1;
    int fMoney = 0;
    UpdateAttribute fUpdatable = UpdateUnknown;
    int fAutoIncrement = 0;
    int fCaseSensitive = 0;
    SearchCapability fSearchable = SearchSearchable;
};
