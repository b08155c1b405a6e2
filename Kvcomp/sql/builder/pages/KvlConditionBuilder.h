// KvlConditionBuilder: the controls with which a user composes one WHERE or
// HAVING condition without typing SQL (a table, one of its columns, an
// operator of the data source and one or two values, typed or picked from
// the column's allowed values), and the predicate they make. It is no
// window: it builds its controls on the host (the Conditions page or the
// Conditions dialog), which places their layout; the builder follows its
// controls itself and tells the host after each change.
#pragma once

#include "KvsqlExport.h"

#include <DulPredicate.h>
#include <SqlDataType.h>

#include <KvWinTypes.h>
#include <mfc/CString.h>

#include <functional>

class CWnd;
class DulAllowedValues;
class DulDataSource;
class DulEditMask;
class DulEditMaskManager;
class DulOwnerDrawComboBox;
class DulSearchList;
class DulSqlError;
class DulSelectStatement;
class KvDialogCore;
class KvlAllColumnsListCtrl;
class KvlDialogAttributes;
class QGridLayout;
class QLabel;
class QLineEdit;

class KVSQL_EXPORT KvlConditionBuilder {
public:
    // The builder's controls on its host. The labels 18580 and 18581 stand
    // over the tables and operators combos; the host's template gives the
    // texts of 18580, 18581, 18579 and 18514.
    enum : int {
        IDC_TABLES = 18568,
        IDC_COLUMNS = 18567,
        IDC_OPERATORS = 18565,
        IDC_VALUE_LABEL = 18579,
        IDC_VALUE1_EDIT = 18548,
        IDC_VALUE1_COMBO = 18540,
        IDC_MAXIMUM_LABEL = 18514,
        IDC_VALUE2_EDIT = 18549,
        IDC_VALUE2_COMBO = 18541,
        IDC_COLUMNS_LABEL = 18580,
        IDC_OPERATORS_LABEL = 18581,
    };
    // The messages the value combos send their host before their list drops
    // down (wParam the combo's id); the host answers RefreshAllowedValues(0
    // or 1) under its wait cursor, and a zero answer keeps the list closed.
    enum : UINT { UM_FILL_VALUE1 = 1353, UM_FILL_VALUE2 = 1354 };
    // What AddPredicate and the expression path report besides a clause
    // index: an error was shown and nothing changed, or the condition
    // joined two tables and went into the WHERE clause as a join condition
    // (shown on the Tables page, so no line of the list is to be selected).
    enum : int { AddFailed = -1, JoinAdded = -2 };

    // Where a new condition goes, as an index of SearchItems: at the end,
    // or after line n (line 0 must not read as the end's -1).
    enum : int { Append = -1 };
    static int AfterLine(int line) { return -(line + 2); }
    // An edit's refusal, in a message box over owner.
    static void ShowSqlError(const DulSqlError& error, const CWnd* owner);

    // The record the expression path works on: the host's working copy,
    // the line to replace (or Append, or AfterLine(n) to insert after line
    // n), the conjunction and negation of the edited line. On success
    // `index` holds the clause index of the condition, or JoinAdded.
    struct SearchItems {
        DulSearchList* searchList = nullptr;
        int index = Append;
        Conjunction conjunction = ConjunctionAnd;
        int negate = 0;
    };

    // Builds the controls on the host's window; parent owns the message
    // boxes and dialogs the builder opens.
    KvlConditionBuilder(KvlDialogAttributes& attributes, DulSelectStatement& statement, KvDialogCore* dialog,
                        CWnd* parent);
    virtual ~KvlConditionBuilder();
    KvlConditionBuilder(const KvlConditionBuilder&) = delete;
    KvlConditionBuilder& operator=(const KvlConditionBuilder&) = delete;

    // The controls' layout, for the host to place.
    QGridLayout* Layout() const { return m_layout; }
    // Called after the user changed the table, column, operator or a value
    // (the host enables its Add or OK button from EnableOK).
    void SetChangeHandler(std::function<void()> handler);

    // Headings of the columns list (widths kept under "Condition"), the
    // value combos' fill messages to the host, the operators' tab stops.
    virtual void InitDialog();
    // The source's operators (only when the source changed) and the tables
    // combo refilled, "<All selected columns>" chosen.
    void SetDataSource(DulDataSource* dataSource);
    // Fills the columns list for the chosen table; a table whose columns
    // cannot be read is reported and "<All selected columns>" taken.
    virtual void SelchangeTables();
    // Another column: its allowed values are read afresh.
    virtual void SelchangeColumns();
    // Shows the value controls the operator needs: combos where the column
    // offers allowed values, edits elsewhere; the texts carry over.
    virtual void SelchangeOperators();
    // An allowed value was picked in value combo `which` (0 or 1).
    virtual void SelchangeExpression(unsigned which);
    // An operator is chosen and the values it needs are there.
    virtual BOOL EnableOK() const;
    // The condition as text in the Expression dialog; 1 when it ended with
    // OK (the condition is then in items.searchList).
    virtual int OnExpression(SearchItems& items);
    // Runs a Conditions dialog on line `line`; 1 when it ended with OK.
    virtual int OnEdit(int line, CWnd* parent);
    // Adds the built condition (index as in SearchItems) or replaces line
    // index; the clause index, AddFailed after the error was shown, or
    // JoinAdded.
    virtual int AddPredicate(DulSearchList& list, int index);

    // The texts of the shown value controls, trimmed.
    void GetExpressionValues(CString& value1, CString& value2) const;
    // The kind of the selected operator, and of an operator entry's text.
    PredicateType GetPredicateType() const;
    static PredicateType GetPredicateType(const char* operatorText);
    // The predicate of the controls (the caller deletes it) and its text.
    DulPredicate* BuildCondition(CString& text);
    // The same from a column text and type, an operator entry and the two
    // values as typed, IN lists split at `separator`.
    static DulPredicate* BuildCondition(const CString& column, SqlDataType columnType, const CString& operatorEntry,
                                        CString value1, CString value2, char separator, CString& text);
    // A value as SQL text for a condition of the type on a column of sqlType:
    // a quoted type's value is one literal (an IN list one literal per
    // item, split at the user's list separator); other values stay as typed.
    static void FormatField(const char* value, PredicateType type, SqlDataType sqlType, CString& result);
    static void FormatField(const char* value, PredicateType type, SqlDataType sqlType, char separator,
                            CString& result);
    // The user's list separator as one character.
    static char ListSeparator();
    // The Expression dialog's apply callback; applyRecord is a
    // KvlExpressionApplyRecord whose parameter is a SearchItems address.
    static int ValidatePredicate(DulSelectStatement& statement, unsigned long applyRecord, CWnd* window);
    // The controls set from a condition, or a column (operator "=").
    void InitializeControlsForEdit(const DulPredicate& predicate);
    void InitializeControlsForEdit(const CString& columnText);
    // Offers to change a variable's value type to the condition's.
    void AdjustVariableToMatchCondition(const DulPredicate& predicate);

    // Fills value combo `which` with the column's allowed values once per
    // column; 1 when the list may drop down.
    int RefreshAllowedValues(unsigned which);
    // The mask values of `type` are shown with (owned by masks), or null.
    static DulEditMask* GetAllowedValuesMask(DulEditMaskManager& masks, SqlDataType type);

    // Keeps the columns list's widths; the host calls it as its window goes.
    void StoreWidths();

    DulOwnerDrawComboBox& TablesCombo() const { return *m_tables; }
    KvlAllColumnsListCtrl& ColumnsList() const { return *m_columns; }
    DulOwnerDrawComboBox& OperatorsCombo() const { return *m_operators; }
    DulOwnerDrawComboBox& ValueCombo(unsigned which) const { return which == 0 ? *m_value1Combo : *m_value2Combo; }
    QLineEdit& ValueEdit(unsigned which) const { return which == 0 ? *m_value1Edit : *m_value2Edit; }
    // Whether the values are picked from combos (else typed into edits).
    bool CombosShown() const;
    // Empties both value edits and both combo texts.
    void ClearValues();

private:
    // The selected column: its text, its catalog row or result-column
    // number, and its type.
    struct Column {
        CString text;
        int index = -1;
        SqlDataType type = SqlChar;
    };
    void ConnectControls();
    void Changed() const;
    // The selected operator entry's text, empty for none.
    CString SelectedOperator() const;
    // The selected column's text, its catalog row or result-column number
    // and its type; false without a selected column.
    bool SelectedColumn(Column& column) const;
    bool OffersAllowedValues() const;
    // The host names of the selected column's table and the column, and
    // the type its values are shown as; false when it has no list.
    bool AllowedValuesPlace(CString& qualifier, CString& owner, CString& table, CString& member, CString& column,
                            SqlDataType& type) const;
    static void FillAllowedValues(DulOwnerDrawComboBox& combo, const DulAllowedValues& values, DulEditMask* mask);
    void SetValueTexts(const CString& value1, const CString& value2);
    void SelectColumn(const CString& columnText);
    void SelectOperator(const CString& op);
    void ShowError(const CString& text, CWnd* owner) const;

    DulOwnerDrawComboBox* m_tables;
    KvlAllColumnsListCtrl* m_columns;
    DulOwnerDrawComboBox* m_value1Combo;
    DulOwnerDrawComboBox* m_value2Combo;
    DulOwnerDrawComboBox* m_operators;
    QLineEdit* m_value1Edit;
    QLineEdit* m_value2Edit;
    QLabel* m_valueLabel;
    QLabel* m_maximumLabel;
    KvlDialogAttributes* m_attributes;
    DulSelectStatement* m_statement;
    KvDialogCore* m_dialog;
    CWnd* m_parent;
    QGridLayout* m_layout;
    std::function<void()> m_changed;
    int m_value1Loaded = 0;
    int m_value2Loaded = 0;
};
