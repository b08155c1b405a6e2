#pragma once
// The result sets of the four kinds of secured objects.
#include "CAdmSecResultData.h"

class CAdmSecLibResultData : public CAdmSecResultData {
public:
  CAdmSecLibResultData();

  void BuildServerSQL(CStringArray& statements) override;
  void BuildDemoSQL(CStringArray& statements) override;

protected:
  CString ObjectKeyOf(KvlListItem* item) override;
};

class CAdmSecTableResultData : public CAdmSecResultData {
public:
  CAdmSecTableResultData();

  void BuildServerSQL(CStringArray& statements) override;
  void BuildDemoSQL(CStringArray& statements) override;

protected:
  CString ObjectKeyOf(KvlListItem* item) override;
};

class CAdmSecColumnResultData : public CAdmSecResultData {
public:
  CAdmSecColumnResultData();

  void BuildServerSQL(CStringArray& statements) override;
  void BuildDemoSQL(CStringArray& statements) override;

protected:
  CString ObjectKeyOf(KvlListItem* item) override;
};

// Application authorities: the rows of SP_DSP_KV_AUT, changed by host
// commands on the applications' user spaces, one command per row.
class CAdmSecApplicationResultData : public CAdmSecResultData {
public:
  CAdmSecApplicationResultData();

  void BuildServerSQL(CStringArray& statements) override;
  void BuildDemoSQL(CStringArray& statements) override;

protected:
  CString ObjectKeyOf(KvlListItem* item) override;
  void FillNewRow(const char* objectKey) override;
  BOOL SaveApplicationChanges() override;
};
