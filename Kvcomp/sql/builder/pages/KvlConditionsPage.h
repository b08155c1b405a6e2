// KvlConditionsPage: the Conditions page of the query builder's sheet. It
// lists the WHERE and HAVING conditions of the first SELECT, one line per
// predicate, and edits a working copy of them: conditions are added from the
// condition builder above the list, edited, negated, joined with AND or OR,
// grouped, removed and moved. The copy goes back into the statement when the
// page is left, before a condition is edited in a dialog and after an add.
#pragma once

#include "KvsqlExport.h"
#include "KvlDlgToolBar.h"
#include "KvlPropertyPage.h"

#include "DulSearchList.h"

#include <mfc/CString.h>

#include <memory>
#include <string>
#include <vector>

class CWnd;
class DulSelectStatement;
class KvlConditionBuilder;
class KvlDialogAttributes;
class KvlSubQuery;
class QListWidget;

class KVSQL_EXPORT KvlConditionsPage : public KvlPropertyPage {
public:
    enum : UINT { IDD = 54 };
    enum : int {
        IDC_ADD = 18505, IDC_EXPRESSION = 18513, IDC_AND = 18522, IDC_NOT = 18523, IDC_GROUP = 18524,
        IDC_EDIT = 18525, IDC_CONDITIONS = 18535, IDC_CONDITIONS_LABEL = 18584,
    };
    using PropertiesCallback = int (*)(DulSelectStatement& statement, unsigned long param, CWnd* window);

    KvlConditionsPage(KvlDialogAttributes& attributes, DulSelectStatement& statement, PropertiesCallback callback);
    ~KvlConditionsPage() override;

    // With columns and tables in the first SELECT, unless the attributes
    // show the data source alone.
    BOOL IsValid() const override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The list's lines first..last selected (none when last < first).
    void ResetConditionList(int line) { ResetConditionList(line, line); }
    void ResetConditionList(int first, int last);
    void OnSelchangeConditions();

    // A condition from the builder's controls, inserted after the first
    // selected line (appended when it is line 0 or nothing is selected).
    void OnAdd();
    // A condition typed in the Expression dialog, inserted as Add does.
    void OnExpression();
    // The selected line in the Conditions dialog, or in the Expression
    // dialog when the controls cannot show it.
    void OnEdit();
    // Whether the Conditions dialog can show line `line`; its conjunction
    // and negation in the arguments.
    bool IsSimpleCondition(int line, Conjunction& conjunction, int& negate) const;
    void EnableAdd();
    void OnAnd();
    void OnNot();
    void OnGroup();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnProperties();
    void OnDoubleClick();

    KvlConditionBuilder& Builder() const { return *m_builder; }
    QListWidget* ConditionList() const { return m_list; }
    const DulSearchList& SearchList() const { return m_searchList; }
    KvlDlgToolBar& Bar() { return m_bar; }
    int FirstSelected() const { return m_first; }
    int LastSelected() const { return m_last; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Layout();
    std::vector<std::string> LineTexts() const;
    // The first line that differs from the lines before an add (the new
    // one), -1 when none does.
    int AddedLine(const std::vector<std::string>& before) const;
    // The list after an add: the working copy written back and re-read, the
    // new line selected.
    void ShowAdded(const std::vector<std::string>& before, bool joined);
    // Where Add puts a condition: after the first selected line, else at the end.
    int AddIndex() const;
    void FocusFirstValue();
    KvlSubQuery& FirstSubQuery() const;
    void ReadSearchList();
    void WriteSearchList();
    // Marks the page changed, shows the lines and moves the focus to the list.
    void Changed(int first, int last);
    int SelectionCount() const { return m_last - m_first + 1; }
    int Count() const { return m_searchList.GetNumberOfPredicates(); }
    int CanMove(int upper) const;
    void MoveLine(int upper, int taken, int selectAfter);
    // The join notice for the text; false when the user cancelled it.
    bool JoinNoticeAccepted(const CString& text);
    // Whether line `line` reads as a possible join of the first SELECT's
    // tables; its text in text.
    bool PossibleJoin(int line, CString& text) const;
    // The text of the notice when the line's conjunction becomes AND, empty
    // when none is due.
    CString JoinTextForAnd(int line) const;
    int CommandState(UINT id) const;
    void UpdateButtons();

    std::unique_ptr<KvlConditionBuilder> m_builder;
    QListWidget* m_list;
    DulSelectStatement& m_statement;
    KvlDialogAttributes& m_attributes;
    PropertiesCallback m_callback;
    KvlDlgToolBar m_bar;
    DulSearchList m_searchList;
    int m_first = 0;
    int m_last = -1;
    bool m_tracking = false;
};
