// The layout of a report definition (template 21502): the database's
// dimensions on rows, columns and pages, or available. Dimensions are dragged
// between the lists; a page dimension keeps one member; a double click opens
// the member selection; the context menu (3134, 3139) sets the header sort
// and the parent option. Test opens the test sheet on the report.
#pragma once

#include <CPropertyPage.h>
#include <DropTarget.h>

#include <QPoint>

class EssbaseDimension;
class EssbaseDimensionList;
class EssbaseReport;
class QTreeWidget;

class LayoutPage : public CPropertyPage, public DropHandler {
public:
    enum : UINT { IDD = 21502 };
    enum : int {
        IDC_ROWS = 1016,
        IDC_COLUMNS = 1015,
        IDC_PAGES = 1002,
        IDC_AVAILABLE = 1014,
        IDC_ROWS_LABEL = 1232,
        IDC_COLUMNS_LABEL = 1233,
        IDC_PAGES_LABEL = 1234,
        IDC_AVAILABLE_LABEL = 1231,
        IDC_TEST = 1027,
    };
    enum : unsigned { kAxisMenu = 3134, kPageMenu = 3139, kSelectMembers = 32785, kFirstSort = 7000, kFirstParent = 6030 };

    explicit LayoutPage(EssbaseReport& report);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    int AcceptDrop(QWidget* target) override;
    int Drop(QWidget* target, int listRow, const QModelIndex& treeItem) override;
    void StartDrag(QTreeWidget* list, int row);
    QTreeWidget* List(int id) const;
    // Moves the row of one list to index to (-1: the end) of another, as a drop does.
    void MoveDimension(QTreeWidget* from, int row, QTreeWidget* to, int at);
    // Opens the member selection for that row.
    void SelectMembers(QTreeWidget* list, int row);
    // The context menu's popup for that row (the caller owns the returned menu bar).
    class QMenu* ContextMenu(QTreeWidget* list, int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EssbaseDimensionList& DimensionsOf(const QTreeWidget* list) const;
    void FillList(QTreeWidget* list);
    void FitColumn(QTreeWidget* list);
    void ReduceToPage(EssbaseDimension& dimension);
    void LeavePageAxis(EssbaseDimension& dimension);
    void Inform(unsigned text, const CString& name);
    void UpdateRunButton();
    bool FilterMouse(QTreeWidget* list, QEvent* event);
    void ShowContextMenu(QTreeWidget* list, const QPoint& at);
    void OnTest();

    EssbaseReport& m_report;
    QTreeWidget* m_lists[4];
    DropTarget m_targets[4];
    QTreeWidget* m_source = nullptr;
    int m_sourceRow = -1;
    QPoint m_pressAt;
};
