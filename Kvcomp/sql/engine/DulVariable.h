// DulVariable: a query variable named in SQL text as &name (local) or &&name
// (global), with its values typed by its SQL data type, and DulPromptVariable,
// the variable whose values the user is asked for when the query runs.
#pragma once

#include "KvsqlExport.h"
#include "SqlDataType.h"

#include <mfc/CObject.h>
#include <mfc/CString.h>

#include <cstdint>
#include <vector>

class DulDataSource;

enum VariableValueType : std::int32_t { OneValue = 1, RangeOfValues = 2, ListOfValues = 3 };

// How a value is read as text: 2 is the form put into SQL text.
enum VariableValueFormat : std::int32_t {
    ColumnTextValue = 0,
    DisplayValue = 1,
    SqlValue = 2,
    XmlValue = 3,
    EmptyNullValue = 4
};

class KVSQL_EXPORT DulVariable : public CObject {
public:
    enum VariableClass : std::int32_t {
        PlainVariable = 1,
        PromptVariable = 2,
        PromptUserListVariable = 3,
        PromptSqlListVariable = 4,
        PromptPcListVariable = 5,
        HostLibraryVariable = 6
    };
    // Statuses of the readers and writers.
    static const int kDone = 1;
    static const int kNoSuchValue = 21;
    static const int kNotAValueOfTheType = 23;

    DulVariable(const CString& name, SqlDataType type, VariableValueType valueType);
    ~DulVariable() override;

    virtual int GetVariableClass() const { return PlainVariable; }
    const CString& Name() const { return m_name; }
    SqlDataType DataType() const { return m_type; }
    VariableValueType ValueType() const { return m_valueType; }
    long GetNumberOfValues() const { return static_cast<long>(m_values.size()); }

    // An empty text or NULL (any case) stores a null value; other texts must
    // be values of the type (numbers, ISO dates and times), else 23.
    int SetValue(const CString& text);
    int SetValue2(const CString& text);
    int AppendValue(const CString& text);
    int DeleteAllValues();

    // 1 with the value as text (empty when there are no values, NULL for a
    // null value), 21 for an index without a value. In SQL form character
    // values are quoted with their quotes doubled, dates and times are ODBC
    // escapes.
    int Value(CString& out, long index, VariableValueFormat format, DulDataSource* source) const;
    int Value2(CString& out, VariableValueFormat format) const;

private:
    struct Cell {
        CString text;
        bool isNull = true;
    };
    int Store(const CString& text, std::vector<Cell>& cells, long row);
    int Format(const std::vector<Cell>& cells, long index, VariableValueFormat format, CString& out) const;

    CString m_name;
    SqlDataType m_type;
    VariableValueType m_valueType;
    std::vector<Cell> m_values;
    std::vector<Cell> m_upperValues;
};

class KVSQL_EXPORT DulPromptVariable : public DulVariable {
public:
    enum AnswerListSource : std::int32_t { NoAnswerList = 0 };
    enum DefaultPromptAnswerType : std::int32_t { NoDefaultAnswer = 0 };

    DulPromptVariable(const CString& name, SqlDataType type, VariableValueType valueType, const CString& promptText,
                      unsigned long length, unsigned long precision, unsigned short scale, int, int,
                      AnswerListSource, DefaultPromptAnswerType, int, int, int);

    int GetVariableClass() const override { return PromptVariable; }
    const CString& PromptText() const { return m_promptText; }
    unsigned long Length() const { return m_length; }
    unsigned long Precision() const { return m_precision; }
    unsigned short Scale() const { return m_scale; }

private:
    CString m_promptText;
    unsigned long m_length;
    unsigned long m_precision;
    unsigned short m_scale;
};
