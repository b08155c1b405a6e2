// The add-data-source dialog (template 102): the installed Kestrova drivers
// to choose from. With one there is nothing to choose and it is never shown;
// with none the user is told and the dialog cancels.
#pragma once

#include "CDialog.h"

#include <QStringList>

class QListWidget;

class CAddDataSourceDlg : public CDialog {
public:
    enum : UINT { IDD = 102 };
    enum : int { IDC_DRIVER_LABEL = 104, IDC_DRIVERS = 105 };
    explicit CAddDataSourceDlg(QWidget* parent);

    INT_PTR DoModal() override;
    QString m_driver;  // the chosen driver

    // The names among drivers that begin with prefix, ignoring case.
    static QStringList KestrovaDrivers(const QStringList& drivers, const QString& prefix);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    QStringList m_candidates;
    QListWidget* m_list;
};
