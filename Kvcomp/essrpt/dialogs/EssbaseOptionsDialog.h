// A report's output options (template 21509): suppressed rows, shared
// members, sparse output and how members are named. OK writes the block;
// Cancel leaves it as it was.
#pragma once

#include <CDialog.h>

struct EssbaseReportOptions;

class EssbaseOptionsDialog : public CDialog {
public:
    enum : UINT { IDD = 21509 };
    enum : int {
        IDC_SUPPRESS_MISSING = 1027,
        IDC_SUPPRESS_ZERO = 1030,
        IDC_SUPPRESS_SHARED = 1071,
        IDC_SPARSE = 1043,
        IDC_NAMES_GROUP = 1205,
        IDC_ALIASES = 6050,
        IDC_ALIAS_AND_NAME = 6051,
        IDC_NAME_AND_ALIAS = 6052,
        IDC_NAMES = 6053,
    };

    EssbaseOptionsDialog(EssbaseReportOptions& options, QWidget* parent);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    EssbaseReportOptions& m_options;
    int m_suppressMissing;
    int m_suppressZero;
    int m_suppressShared;
    int m_sparse;
    int m_descriptionFormat;
};
