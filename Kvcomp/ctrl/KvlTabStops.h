#pragma once
// Tab stops of a box, in dialog units (4 to the average character width)
// and in pixels, measured with the owner's font; they only ever widen.
#include <mfc/afx.h>

#include <vector>

class QWidget;

class KvlTabStops {
public:
  explicit KvlTabStops(QWidget* owner = nullptr) : m_owner(owner) {}

  void SetOwner(QWidget* owner) { m_owner = owner; }
  QWidget* GetOwner() const { return m_owner; }
  int Count() const { return static_cast<int>(m_dialogUnits.size()); }
  const std::vector<int>& DialogUnits() const { return m_dialogUnits; }
  const std::vector<int>& Positions() const { return m_positions; }

  void ClearTabStops();
  BOOL SetTabStops(int stop);
  BOOL SetTabStops(int count, const int* stops);
  // Widens the stops so that each tab-separated field of text fits; 1 when
  // a dialog-unit stop grew.
  BOOL AdjustTabStops(const char* text);

private:
  void MapDialogUnits();

  QWidget* m_owner;
  std::vector<int> m_dialogUnits;
  std::vector<int> m_positions;
};
