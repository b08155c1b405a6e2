// DulHostLibraryVariable: the predefined variable &&&KvServerLibrary, whose
// value is asked each time from the data source a query runs against. It
// can be neither set nor prompted for.
#pragma once

#include "DulVariable.h"

// Value, which asks the data source, is the one real accessor. The other operations of the
// variable interface are closed off: void setters do nothing, and setters that return a status
// report NotPossible.
class KVSQL_EXPORT DulHostLibraryVariable : public DulVariable {
    DECLARE_SERIAL(DulHostLibraryVariable)
public:
    // Passed to the base constructor and returned by Length, so the declared and the reported
    // length stay the same number.
    static constexpr unsigned long kLibraryLength = 130;

    DulHostLibraryVariable();
    DulHostLibraryVariable(const DulHostLibraryVariable& other) = default;

    // A WORD mark goes ahead of the base class's data. Loading discards its value but must still
    // read it, or the base would start at the wrong place in the archive.
    void Serialize(CArchive& ar) override;
    DulVariable* CopyObject() const override { return new DulHostLibraryVariable(*this); }

    void SetName(const CString&) override {}
    void SetUppercase(int) override {}
    void SetValueType(VariableValueType) override {}
    long GetNumberOfValues() const override { return 1; }
    // Reports success although nothing is removed, and GetNumberOfValues stays 1 afterwards. Code
    // that clears before setting is refused only at the setting step.
    int DeleteAllValues() override { return DulVariableError::VariableOk; }
    // The library name as the data source reports it, unquoted; the empty
    // text without a data source.
    int Value(CString& out, long index, VariableValueFormat format, DulDataSource* source) const override;
    int Value2(CString&, VariableValueFormat) const override { return NotPossible(); }
    int MinimumValue(CString&, VariableValueFormat) const override { return NotPossible(); }
    int SetValue(const CString&) override { return NotPossible(); }
    int SetValue2(const CString&) override { return NotPossible(); }
    int AppendValue(const CString&) override { return NotPossible(); }
    int DeleteValue(long) override { return NotPossible(); }
    int SetMinimumValue(const CString&) override { return NotPossible(); }
    int SetMaximumValue(const CString&) override { return NotPossible(); }
    int ValidateValue(const CString&) override { return NotPossible(); }
    int IsUppercase() const override { return 0; }
    VariableClass GetVariableClass() const override { return HostLibraryVariable; }
    int IsKestrovaSpecific() const override { return 1; }
    int IsValue2Null(long) const override { return 1; }
    int SetValueToNull(int, long) override { return NotPossible(); }
    int SetValue2ToNull(int, long) override { return NotPossible(); }
    void SetVariableAttributes(SqlDataType, unsigned long, unsigned long, unsigned short, int) override {}
    // There is no column type to build for this variable, so callers must be ready for null.
    DulData* CreateDulDataObject(SqlDataType, unsigned long, unsigned long, unsigned short, int) const override
    {
        return nullptr;
    }

    virtual unsigned long Length() const { return kLibraryLength; }
    virtual unsigned long Precision() const { return 0; }
    virtual unsigned short Scale() const { return 0; }
    virtual int MaximumValue(CString&, VariableValueFormat) const { return NotPossible(); }
    virtual int IsValueNull(long) const { return 0; }

private:
    // Gives the bare status, while Refuse also stores a message, for failures that Value can
    // explain.
    int NotPossible() const { return Fail(DulVariableError::NotPossible); }
    int Refuse(const CString& message) const;
};
