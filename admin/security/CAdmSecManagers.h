#pragma once
// The security editors' managers: one per kind, created on first use and
// owned by the catalog's manager set, each opening and holding its kind's
// result sets under the shared headings.
#include "CAdmSecResultData.h"

class CAdmSecInfoManager : public PelInfoManager {
public:
  void InitColumnHeadings() override;
  virtual AdmSecKind GetKind() const = 0;
};

template <AdmSecKind Kind, UINT WaitText>
class CAdmSecKindManager : public CAdmSecInfoManager {
public:
  static CAdmSecKindManager* GetObject() {
    if (m_Self == nullptr) {
      m_Self = new CAdmSecKindManager;
      m_Self->InitColumnHeadings();
      KvlInfoManagerSet::AddManager(m_Self);
    }
    return m_Self;
  }
  ~CAdmSecKindManager() override {
    if (m_Self == this) m_Self = nullptr;
  }
  PelResultData* CreateResultData() override { return AdmSecCreateResultData(Kind); }
  UINT GetWaitTextId() override { return WaitText; }
  AdmSecKind GetKind() const override { return Kind; }

private:
  CAdmSecKindManager() = default;
  static inline CAdmSecKindManager* m_Self = nullptr;
};

using CAdmSecLibManager = CAdmSecKindManager<AdmSecKind::kLibrary, 9027>;
using CAdmSecTableManager = CAdmSecKindManager<AdmSecKind::kTable, 9026>;
using CAdmSecColumnManager = CAdmSecKindManager<AdmSecKind::kColumn, 9025>;
using CAdmSecApplicationManager = CAdmSecKindManager<AdmSecKind::kApplication, 15012>;

// The manager of a kind.
CAdmSecInfoManager* AdmSecManagerOf(AdmSecKind kind);
