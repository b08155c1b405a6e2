// KvlExpressionBuilder: the engine of the windows in which the user types an
// SQL expression helped by lists: the source's function and operator
// categories and the statement's variables, the columns of one table or of
// the query, an Add button and four operator buttons. It is a second base of
// its host window, which owns the expression edit and the text; the static
// services (the join check, the date form of a column, the text scanners)
// serve other windows too.
#pragma once

#include "KvsqlExport.h"

#include <KvWinTypes.h>
#include <mfc/Arrays.h>
#include <mfc/CString.h>

class CPropertySheet;
class DulCatalogInfo;
class DulOwnerDrawComboBox;
class DulSelectStatement;
class DulString;
class KvDialogCore;
class KvlAllColumnsListCtrl;
class KvlDialogAttributes;
class KvlOwnerDrawListBox;
class QComboBox;
class QEvent;
class QGridLayout;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class KVSQL_EXPORT KvlExpressionBuilder {
public:
    enum : int {
        IDC_FUNCTIONS_XC = 18543,
        IDC_FUNCTIONS_LC = 18544,
        IDC_TABLES_XC = 18526,
        IDC_COLUMNS_LC = 18516,
        IDC_ADD = 18505,
        IDC_PLUS = 18550,
        IDC_MINUS = 18551,
        IDC_TIMES = 18552,
        IDC_DIVIDE = 18553,
        IDC_EXPRESSION = 18511,
        IDC_EXPRESSION_LABEL = 18578,
        IDC_FUNCTIONS_LABEL = 18582,
        IDC_COLUMNS_LABEL = 18583,
    };

    // columnCount 2 or 5: the columns the column list shows.
    KvlExpressionBuilder(DulSelectStatement& statement, KvlDialogAttributes& attributes, int columnCount);
    virtual ~KvlExpressionBuilder();
    KvlExpressionBuilder(const KvlExpressionBuilder&) = delete;
    KvlExpressionBuilder& operator=(const KvlExpressionBuilder&) = delete;

    // The host calls it from its constructor, before BuildControls.
    virtual void SetParentDialog(KvDialogCore* parent);
    // Fills the lists; FALSE when the statement has no data source.
    virtual BOOL InitDialog();
    virtual void SelchangeFunctionsXc();
    virtual void SelchangeTablesXc();
    virtual void SelchangeColumnsLc();
    virtual void SelchangeFunctionsLc();
    virtual void SetfocusColumnsLc();
    virtual void SetfocusFunctionsLc();
    virtual void DblClickColumnsLc();
    // The text of the selected column or entry, with one blank after it;
    // a leading line break is dropped when atStart is non-zero.
    virtual void Add(int atStart, DulString& text);
    // Keeps the column widths; the host calls it as its window goes.
    virtual void Destroy();
    // F1: the help asked for the focused list or the edit (a plain-text or
    // a line edit; null when the window has none).
    virtual LRESULT Help(QWidget* edit);
    // The tip of control id (the entry list or the edit editId); empty for none.
    virtual CString ToolTipText(UINT id, UINT editId);

    // The help-engine command F1 runs for the focus (empty: the window's
    // own Help command).
    CString HelpMacro(QWidget* edit);

    static int ValidateJoins(DulSelectStatement& statement, int subQuery);
    // Wraps a numeric column the host edits as a date (edit code Y) in the
    // DATE form with its format; TRUE when it changed the text.
    static BOOL MakeDateColumn(CString& column, DulCatalogInfo* rows, long row);
    // The format a date column of precision 5 to 8 takes: the "Global"
    // profile's "DateN" when it is one of the DATE form's format keywords,
    // else the precision's default. Empty for another precision.
    static CString DateFormatFor(int precision);
    // Moves [start, end) onto the first argument placeholder at or after
    // start; both stay within the text.
    static void GetExpressionSelectionRange(const DulString& expression, int& start, int& end);
    // An entry reduced to its bare name ("ABS", "BETWEEN", "CASE").
    static void ParseFunctionName(DulString& entry);
    // The selected text, or the word under the caret, of a plain-text or a
    // line edit; empty for any other window.
    static void GetKeyWordFromEdit(const QWidget* edit, DulString& word);
    // The word of the text at byte position caret that help looks up.
    static CString KeyWordAt(const CString& text, int caret);
    static void FillAllColumnsCombo(DulOwnerDrawComboBox& combo, DulSelectStatement* statement);
    // Whether the hosts may take the text: SQL text of at most the parser's
    // length, in UTF-8, without a NUL; message says why not.
    static BOOL IsAcceptableText(const CString& text, CString& message);
    static CString ChangeProfile(CString name);
    static void RestoreProfile(CString name);

    // The category text the host exchanges with the category combo.
    CString& CategoryText() { return m_category; }
    const CStringArray& FunctionNames() const { return m_functionNames; }

protected:
    // Builds the builder's controls on the host window around its edit and
    // returns their layout for the host to place.
    QGridLayout* BuildControls(QWidget* window, QPlainTextEdit* edit);
    // Inserts text over the edit's saved selection [start, end) and moves
    // that selection onto the first placeholder of what was inserted.
    static void InsertText(QPlainTextEdit* edit, int& start, int& end, const CString& text);
    // Puts the operator of button id over the saved selection; the
    // selection becomes the caret after it.
    static void InsertOperator(QPlainTextEdit* edit, int& start, int& end, UINT id);
    // The operator of button id (" + " ...), empty for another id.
    static CString OperatorText(UINT id);
    // IsAcceptableText, its message shown over the window.
    static BOOL CheckText(const CString& text, QWidget* window);
    // A page's wizard Next button, or its sheet's OK, takes the text only
    // while there is one.
    static void EnableGoOn(CPropertySheet* sheet, bool on);
    // F1 in the window runs Help with the edit.
    void AddHelpKey(QWidget* window, QPlainTextEdit* edit);
    // The host's edit keeps its selection in [start, end) while the focus
    // is elsewhere and gets it back with the focus.
    static void TrackEditFocus(QEvent* event, QPlainTextEdit* edit, int& start, int& end);
    // Selects [start, end) of the edit, clamped to its text.
    static void SelectRange(QPlainTextEdit* edit, int start, int end);

    DulSelectStatement* Statement() const { return m_statement; }
    KvlDialogAttributes* Attributes() const { return m_attributes; }
    QPushButton* AddButton() const { return m_add; }

private:
    bool IsVariablesCategory() const;
    void FillVariables();
    void ReadCategory();
    void ShowSourceError();
    void SelectAllColumns();
    void EnableAdd(bool on);
    void ConnectControls();
    bool SelectedEntryName(DulString& name) const;

    KvlAllColumnsListCtrl* m_columns = nullptr;
    KvlOwnerDrawListBox* m_entries = nullptr;
    DulOwnerDrawComboBox* m_tables = nullptr;
    QComboBox* m_categoryCombo = nullptr;
    QPushButton* m_add = nullptr;
    CString m_category;
    CStringArray m_functionNames;
    DulSelectStatement* m_statement;
    KvlDialogAttributes* m_attributes;
    CString m_variablesName;
    int m_columnCount;
    CString m_profileKey;
    KvDialogCore* m_parent = nullptr;
    QObject* m_tips = nullptr;
};
