#pragma once
// A drop target for list and tree views: the row under the cursor carries the
// drop highlight, a list scrolls when the cursor rests near its top or bottom
// edge, and the drop goes to a handler with the row or tree item it hit.
#include <mfc/afx.h>

#include <QElapsedTimer>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class QAbstractItemView;
class QRubberBand;
class QWidget;

class DropHandler {
public:
  virtual ~DropHandler() = default;
  // Non-zero to accept drops on target.
  virtual int AcceptDrop(QWidget* target) = 0;
  // The drop on a list row (-1 for none) or a tree item (invalid for none).
  virtual int Drop(QWidget* target, int listRow, const QModelIndex& treeItem) = 0;
};

class DropTarget : public QObject {
public:
  enum : int { kScrollInset = 11, kScrollDelayMs = 50, kScrollIntervalMs = 50 };

  DropTarget();
  ~DropTarget() override;

  // A view with a header counts as a list (rows scroll near its edges); one
  // without as a tree. handler is not owned.
  BOOL RegisterTarget(DropHandler* handler, QAbstractItemView* view);

  int ListHotRow() const { return m_listHotRow; }
  QModelIndex TreeHotItem() const { return m_treeHotItem; }
  int ScrollDirection() const { return m_scrollDirection; }
  bool HighlightShown() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool IsTree() const;
  void OnDragOver(const QPoint& point);
  void OnDragScroll(const QPoint& point);
  void OnDragLeave();
  int OnDrop();
  void ShowHighlight(const QModelIndex& index);
  void ScrollStep();

  DropHandler* m_handler = nullptr;
  QPointer<QAbstractItemView> m_view;
  QRubberBand* m_highlight = nullptr;
  int m_listHotRow = -1;
  QPersistentModelIndex m_treeHotItem;
  int m_scrollDirection = 0;
  QElapsedTimer m_noted;
  int m_wait = kScrollDelayMs;
  QTimer m_scrollTimer;
  QPoint m_lastPoint;
};
