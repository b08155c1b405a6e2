#pragma once
// The alias editors' managers: one per kind, created on first use and owned
// by the catalog's manager set; each opens its kind's result sets and holds
// the headings of the object list, the per-language list and (columns) the
// attribute list. They share the list of languages.
#include "CAdmAliasResultData.h"

#include <vector>

class CAdmAliasInfoManager : public PelInfoManager {
public:
  CAdmAliasInfoManager();
  ~CAdmAliasInfoManager() override;
  virtual AdmAliasKind GetKind() const = 0;
  void InitColumnHeadings() override;
  virtual void InitDetailHeadings();
  KvlDisplayColumnArray* GetDetailHeadings() { return &m_detailHeadings; }
  // Columns only: the attribute list's headings; empty for the other kinds.
  KvlDisplayColumnArray* GetAttributeHeadings() { return &m_attributeHeadings; }
  PelResultData* CreateResultData() override { return AdmAliasCreateResultData(GetKind()); }
  UINT GetWaitTextId() override;

  // A language code: the system value's text or its first three
  // characters, or the code of one of the languages, in any case.
  static bool IsValidLanguage(const char* code);
  // The string ids of the languages ("code, tab, description").
  static const std::vector<UINT>& GetLanguageIds();

protected:
  KvlDisplayColumnArray m_detailHeadings;
  KvlDisplayColumnArray m_attributeHeadings;
};

template <AdmAliasKind Kind>
class CAdmAliasKindManager : public CAdmAliasInfoManager {
public:
  static CAdmAliasKindManager* GetObject() {
    if (m_Self == nullptr) {
      m_Self = new CAdmAliasKindManager;
      m_Self->InitColumnHeadings();
      m_Self->InitDetailHeadings();
      KvlInfoManagerSet::AddManager(m_Self);
    }
    return m_Self;
  }
  ~CAdmAliasKindManager() override {
    if (m_Self == this) m_Self = nullptr;
  }
  AdmAliasKind GetKind() const override { return Kind; }

private:
  CAdmAliasKindManager() = default;
  static inline CAdmAliasKindManager* m_Self = nullptr;
};

using CAdmAliasLibManager = CAdmAliasKindManager<AdmAliasKind::kLibrary>;
using CAdmAliasTableManager = CAdmAliasKindManager<AdmAliasKind::kTable>;
using CAdmAliasColumnManager = CAdmAliasKindManager<AdmAliasKind::kColumn>;

// The manager of a kind.
CAdmAliasInfoManager* AdmAliasManagerOf(AdmAliasKind kind);
