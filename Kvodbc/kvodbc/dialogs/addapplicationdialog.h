// The add-application dialog of the setup's applications page (template
// 108): an editable list of the other known applications, the first
// chosen; OK, offered while there is a name, hands back the trimmed name.
#pragma once

#include "CDialog.h"

#include <QStringList>

class QComboBox;

class AddApplicationDialog : public CDialog {
public:
    enum : UINT { IDD = 108 };
    enum : int { IDC_APPLICATION_LABEL = 1003, IDC_APPLICATION = 1004 };
    AddApplicationDialog(const QStringList& known, QWidget* parent);
    QString m_application;  // the chosen or typed name

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void OnEditChangeApplication();  // OK only while there is a name
    QStringList m_known;
    QComboBox* m_box;
};
