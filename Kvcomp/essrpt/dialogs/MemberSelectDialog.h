// The members a report shows of one dimension (template 21504): the outline
// as a tree opened level by level from the server, and the dimension's
// member selections as a list. A click on a member selects or deselects it,
// members are dragged between tree and list and within the list, and the
// context menu (3133) chooses a selection's kind. Works on the caller's copy.
#pragma once

#include "EssbaseMember.h"

#include <CDialog.h>
#include <DropTarget.h>

#include <memory>
#include <vector>

class EssbaseDimension;
class EssbaseMemberSelection;
class EssbaseReport;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

class MemberSelectDialog : public CDialog, public DropHandler {
public:
    enum : UINT { IDD = 21504 };
    enum : int {
        IDC_REMOVE = 1016,
        IDC_OUTLINE = 1022,
        IDC_SELECTIONS = 1023,
        IDC_OUTLINE_LABEL = 1225,
        IDC_SELECTIONS_LABEL = 1226,
    };
    enum : unsigned { kMenu = 3133, kFirstModeCommand = 5000 };

    // multiple: rows and columns take member functions and several members; a page one member.
    MemberSelectDialog(EssbaseReport& report, EssbaseDimension& dimension, bool multiple, QWidget* parent);
    ~MemberSelectDialog() override;

    // Whether the context menu offers command 5000 + mode for that selection
    // (none: a tree member without a selection).
    static bool ModeOffered(int mode, const EssbaseMemberSelection* selection, bool multiple, bool timeSeries);

    QTreeWidget* Outline() const { return m_tree; }
    QTreeWidget* Selections() const { return m_list; }
    // The context menu for a list row or a tree item (null: none); the caller owns it.
    QMenu* ContextMenu(int row, QTreeWidgetItem* item);

    int AcceptDrop(QWidget* target) override;
    int Drop(QWidget* target, int listRow, const QModelIndex& treeItem) override;
    // Where a drag starts: a list row, or a tree item.
    void StartDrag(QWidget* source, int row, QTreeWidgetItem* item);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* InsertMember(const EssbaseMember& member, QTreeWidgetItem* parent);
    void OnExpanded(QTreeWidgetItem* item);
    void OnTreeClicked(QTreeWidgetItem* item);
    void Mark(const CString& name, bool selected);
    int RowOf(const CString& name) const;
    void AddMember(QTreeWidgetItem* item, int at);
    void RemoveItemSelection(QTreeWidgetItem* item);
    void InsertSelection(std::unique_ptr<EssbaseMemberSelection> selection, int at, QTreeWidgetItem* item);
    std::unique_ptr<EssbaseMemberSelection> TakeRow(int row, QTreeWidgetItem** item);
    void RemoveRow(int row);
    void OnRemove();
    void ChooseMode(int mode);
    std::unique_ptr<EssbaseMemberSelection> MakeSelection(int mode) const;
    bool RunModeDialog(int mode, EssbaseMemberSelection& selection);
    void ShowContextMenu(QWidget* view, const QPoint& at);
    bool FilterMouse(QWidget* view, QEvent* event);
    const EssbaseMember& MemberOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* ItemOfRow(int row) const;

    EssbaseReport& m_report;
    EssbaseDimension& m_dimension;
    bool m_multiple;
    QTreeWidget* m_tree;
    QTreeWidget* m_list;
    std::vector<EssbaseMember> m_members;
    DropTarget m_treeTarget;
    DropTarget m_listTarget;
    QWidget* m_source = nullptr;
    int m_sourceRow = -1;
    QTreeWidgetItem* m_sourceItem = nullptr;
    int m_currentRow = -1;
    QTreeWidgetItem* m_currentItem = nullptr;
    QPoint m_pressAt;
};
