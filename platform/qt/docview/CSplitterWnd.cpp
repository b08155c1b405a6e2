/*
 * Lays out a fixed row or column of views in a QSplitter. The grid has to be set up first, as that
 * makes the slots the views go into; a filled slot refuses a second view. The sizes asked are kept
 * per slot and applied once, at the first resize that has room, after which resizing is left to
 * QSplitter.
 */
#include "CSplitterWnd.h"

#include "CCreateContext.h"
#include "CMDIChildWnd.h"
#include "CView.h"

#include <numeric>

CSplitterWnd::CSplitterWnd() { setChildrenCollapsible(false); }

BOOL CSplitterWnd::CreateStatic(QWidget* parent, int rows, int cols) {
  if (rows < 1 || cols < 1 || (rows > 1 && cols > 1)) return FALSE;
  setParent(parent);
  setOrientation(rows > 1 ? Qt::Vertical : Qt::Horizontal);
  m_rows = rows;
  m_cols = cols;
  m_panes.assign(static_cast<size_t>(rows * cols), nullptr);
  m_ideal.assign(m_panes.size(), 0);
  return TRUE;
}

int CSplitterWnd::PaneIndex(int row, int col) const {
  if (row < 0 || col < 0 || row >= m_rows || col >= m_cols) return -1;
  return m_rows > 1 ? row : col;
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* viewClass, QSize initialSize, CCreateContext* context) {
  const int index = PaneIndex(row, col);
  if (index < 0 || m_panes[static_cast<size_t>(index)] != nullptr) return FALSE;
  CCreateContext local;
  if (context != nullptr) local = *context;
  local.m_pNewViewClass = viewClass;
  CView* view = CMDIChildWnd::CreateView(&local, this);
  if (view == nullptr) return FALSE;
  // Panes keep their template order whichever is made first.
  int at = 0;
  // insertWidget counts the widgets already there, not the slots: with slot 1 filled first, slot 0
  // goes in at 0 and moves it down.
  for (int i = 0; i < index; ++i) at += m_panes[static_cast<size_t>(i)] != nullptr ? 1 : 0;
  insertWidget(at, view);
  m_panes[static_cast<size_t>(index)] = view;
  m_ideal[static_cast<size_t>(index)] = orientation() == Qt::Vertical ? initialSize.height() : initialSize.width();
  return TRUE;
}

QWidget* CSplitterWnd::GetPane(int row, int col) const {
  const int index = PaneIndex(row, col);
  return index < 0 ? nullptr : m_panes[static_cast<size_t>(index)];
}

void CSplitterWnd::resizeEvent(QResizeEvent* event) {
  QSplitter::resizeEvent(event);
  if (!m_sized) ApplyIdealSizes();
}

void CSplitterWnd::ApplyIdealSizes() {
  const int total = (orientation() == Qt::Vertical ? height() : width()) - handleWidth() * (count() - 1);
  // Leaves m_sized unset, so a later resize tries again; it also keeps the end() - 1 below off an
  // empty list.
  if (total <= 0 || count() == 0) return;
  m_sized = true;
  QList<int> sizes;
  for (size_t i = 0; i < m_panes.size(); ++i)
    if (m_panes[i] != nullptr) sizes << m_ideal[i];
  // With 605 pixels, a 5 pixel handle and sizes 200 and 0, total is 600 and the last pane gets
  // 400, whatever it asked.
  const int others = std::accumulate(sizes.begin(), sizes.end() - 1, 0);
  sizes.back() = std::max(0, total - others);
  setSizes(sizes);
}
