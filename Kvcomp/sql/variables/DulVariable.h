// DulVariable: a query variable named in SQL text as &name (local) or &&name
// (global). Its values, upper value of a range, minimum and maximum are kept
// in four typed result columns of one SQL type, length, precision, scale and
// nullability; values are read as text in five formats.
#pragma once

#include "DulVariableError.h"
#include "KvsqlExport.h"
#include "SqlDataType.h"

#include <mfc/CObject.h>
#include <mfc/CString.h>

#include <cstdint>
#include <memory>
#include <vector>

class CArchive;
class CStringArray;
struct DulAnswerItems;
class DulData;
class DulDataSource;
class DulError;
class DulVariableControl;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRect;
class QString;
class QWidget;
struct DulTextMetric;

enum VariableValueType : std::int32_t { OneValue = 1, RangeOfValues = 2, ListOfValues = 3 };

// How a value is read as text: 1 for the user, 2 into SQL text, 4 shows null
// as the empty text.
enum VariableValueFormat : std::int32_t {
    ColumnTextValue = 0,
    DisplayValue = 1,
    SqlValue = 2,
    XmlValue = 3,
    EmptyNullValue = 4
};

class KVSQL_EXPORT DulVariable : public CObject {
    DECLARE_SERIAL(DulVariable)
public:
    using VariableStatus = DulVariableError::VariableStatus;
    enum VariableClass : std::int32_t {
        PlainVariable = 1,
        PromptVariable = 2,
        PromptUserListVariable = 3,
        PromptSqlListVariable = 4,
        PromptPcListVariable = 5,
        HostLibraryVariable = 6
    };
    enum VariableNamePrefix : std::int32_t { NoPrefix = 0, LocalPrefix = 1, GlobalPrefix = 2 };
    static constexpr int kMaximumNameLength = 63;

    DulVariable();
    DulVariable(const CString& name, SqlDataType type, VariableValueType valueType, unsigned long length = 255,
                unsigned long precision = 0, unsigned short scale = 0, int uppercase = 0, int nullable = 1);
    DulVariable(const DulVariable& other);
    DulVariable& operator=(const DulVariable& other);
    ~DulVariable() override;

    void Serialize(CArchive& ar) override;
    virtual DulVariable* CopyObject() const { return new DulVariable(*this); }
    virtual int IsEqual(const DulVariable& other) const;

    // Names are stored without their scope prefix.
    virtual void Name(CString& out, VariableNamePrefix prefix) const;
    virtual void SetName(const CString& name);
    const CString& StoredName() const { return m_name; }
    static void PrefixVariableName(CString& name, VariableNamePrefix prefix);
    static void StripVariableNamePrefix(CString& name);
    // A name as it is stored: prefix and blanks removed, at most 63 bytes
    // cut at a character boundary.
    static CString StoredForm(const CString& name);
    static void CutAtCharacter(CString& text, int limit);
    static const char* PredefinedName() { return "&&&KvServerLibrary"; }

    virtual SqlDataType DataType() const;
    unsigned long Length() const;
    unsigned long Precision() const;
    unsigned short Scale() const;
    int IsNullable() const;
    virtual long GetNumberOfValues() const;
    int IsValueNull(long row) const;
    virtual int IsValue2Null(long row) const;
    int VariableHasValue() const;
    int IsPredefined() const { return m_predefined; }
    VariableValueType GetValueType() const { return m_valueType; }
    VariableValueType ValueType() const { return m_valueType; }
    virtual void SetValueType(VariableValueType valueType) { m_valueType = valueType; }
    virtual int IsUppercase() const { return m_uppercase; }
    virtual void SetUppercase(int uppercase) { m_uppercase = uppercase; }
    virtual VariableClass GetVariableClass() const { return PlainVariable; }
    virtual int IsKestrovaSpecific() const { return 0; }
    DulVariableError& VariableError() const { return *m_error; }

    // Readers: 1, 21 for an index without a value, 3 when a cell cannot be read.
    virtual CString AllValues(VariableValueFormat format, char separator, char quote, DulDataSource* source);
    virtual int Value(CString& out, long index, VariableValueFormat format, DulDataSource* source) const;
    virtual int Value2(CString& out, VariableValueFormat format) const;
    virtual int MinimumValue(CString& out, VariableValueFormat format) const;
    int MaximumValue(CString& out, VariableValueFormat format) const;

    // Writers record a failing status in the variable's error.
    virtual int SetAllValues(const char* text, char separator, char quote);
    int SetAllValues(const CStringArray& values);
    virtual int SetValue(const CString& text);
    virtual int SetValue2(const CString& text);
    virtual int AppendValue(const CString& text);
    virtual int DeleteValue(long index);
    virtual int DeleteAllValues();
    virtual int SetMinimumValue(const CString& text);
    virtual int SetMaximumValue(const CString& text);
    virtual int SetValueToNull(int isNull, long row);
    virtual int SetValue2ToNull(int isNull, long row);

    // Checks a typed answer against type, length, precision and bounds.
    virtual int ValidateValue(const CString& text);
    int ValidateMinMax() const;

    virtual void SetVariableAttributes(SqlDataType type, unsigned long length, unsigned long precision,
                                       unsigned short scale, int nullable);
    virtual DulData* CreateDulDataObject(SqlDataType type, unsigned long length, unsigned long precision,
                                         unsigned short scale, int nullable) const;

    static void StripDescription(CString& text);

    // The prompt controls the variable builds into a prompt dialog, from
    // building to removing; statuses as above.
    int ControlWidth(const DulTextMetric& tm) const;
    virtual int GetHorizontalControlWidth(const QWidget& dialog, const DulTextMetric& tm) const;
    virtual int GetVerticalControlHeight(const QWidget& dialog, const DulTextMetric& tm, const QRect& area) const;
    virtual int BuildPromptControls(QWidget* dialog, int baseId, const QRect& origin, const DulTextMetric& tm);
    // Fills answer lists; 31 and 32 when an answer file could not be read.
    virtual int InitializePromptControls(QWidget* dialog);
    // 1 (the Set Value use) shows the current values whatever the default.
    virtual int InitializePromptDefaults(int initializationType);
    virtual int ValidatePromptAnswers();
    // 1 stores into the values, 0 into a prompted variable's defaults.
    virtual int SetVariableToPromptAnswers(int setType);
    // Lets the user point an answer list whose source cannot be used at
    // another one: non-zero when the variable changed (a plain variable has
    // nothing to change).
    virtual int ChangeLink(const CString& message, const CString& dataSource, QWidget* parent);
    virtual int ChangeLink(DulError& error, QWidget* parent);
    int RemovePromptControls();
    int ShowControls(bool show);
    int MoveControls(const QRect& origin);
    // 0: the first control the focus enters by; else the last.
    QWidget* GetWindow(int which) const;
    DulVariableControl* GetDulVariableControl(int type) const;
    DulVariableControl* GetDulVariableControlWithId(int id) const;
    // The items of the variable's answer list; false when it has none.
    virtual bool HasAnswerList() const { return false; }
    // Moving values between a list prompt's entry and its chosen values.
    static void AddValueToListBox(QLineEdit* edit, QListWidget* list);
    static void AddValueToListBox(QListWidget* from, QListWidget* to);
    static void AddValueToListBox(QComboBox* combo, QListWidget* list);
    // Deletes the selected items; the first one's text goes to `edit`.
    static void RemoveSelectedValuesFromListBox(QListWidget* list, QLineEdit* edit = nullptr);
    static int NumberOfItemsSelected(const QListWidget* list);

protected:
    virtual int FillAnswerItems(DulAnswerItems& items);
    virtual CString TitleText() const;
    virtual int AcceptsOnlyListedAnswers() const { return 0; }
    virtual int StoreAnswer(const CString& text, int setType, bool upper);
    virtual int StoreListAnswers(const CStringArray& answers, int setType);
    virtual void DefaultTexts(int initializationType, CStringArray& texts, CString& upper) const;
    CString AnswerText(int type) const;
    int ValidateControl(int type);
    void SetPredefined(int predefined) { m_predefined = predefined; }
    int Fail(int status) const;
    virtual int GetFormattedValue(const DulData* column, VariableValueFormat format, CString& out, long index) const;
    int SetValueToString(const CString& text, DulData* column, long row);
    static void RemoveQuotesFromString(CString& text);
    static void QuoteString(CString& text);
    static void PrepareNumericValue(CString& text);
    static void ApplyDecimalSeparator(CString& text);
    static void RemoveDecimalSeparator(CString& text);
    // Serialize's halves, for subclasses that read into fresh objects.
    void StoreVariable(CArchive& ar) const;
    void LoadVariable(CArchive& ar);
    static std::unique_ptr<DulData> ReadColumn(CArchive& ar);

    std::unique_ptr<DulData> m_values;
    std::unique_ptr<DulData> m_upperValues;
    std::unique_ptr<DulData> m_minimum;
    std::unique_ptr<DulData> m_maximum;

private:
    void CopyFields(const DulVariable& other);
    void ConnectAnswerCombos();
    void ConnectListPrompt(QWidget* dialog);
    int StoreTypedText(CString& text, DulData& column, long row) const;
    int CheckTyped(CString& text) const;
    int CheckBounds(const DulData& value) const;
    int CheckTextBounds(const CString& text) const;

    CString m_name;
    int m_predefined = 0;
    int m_uppercase = 0;
    VariableValueType m_valueType = OneValue;
    std::unique_ptr<DulVariableError> m_error;
    std::vector<std::unique_ptr<DulVariableControl>> m_controls;
    int m_baseId = 0;

    friend class DulPromptControlsBuilder;
};
