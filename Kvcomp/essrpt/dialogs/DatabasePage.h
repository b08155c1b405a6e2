// The database of a report definition (template 21501): the server's
// applications and databases as rows, and the alias table of the chosen one,
// listed from the server only when the user opens the list. Leaving the page
// makes the database active and checks the report against its outline.
#pragma once

#include <CPropertyPage.h>
#include <mfc/CString.h>

#include <QComboBox>

#include <functional>

class EssbaseReport;
class QTreeWidget;

// A combo box that says when its list is about to open.
class AliasTableCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;
    void showPopup() override;
};

class DatabasePage : public CPropertyPage {
public:
    enum : UINT { IDD = 21501 };
    enum : int { IDC_DATABASES = 1006, IDC_ALIAS_TABLE = 1035, IDC_DATABASES_LABEL = 1229, IDC_ALIAS_LABEL = 1230 };

    explicit DatabasePage(EssbaseReport& report);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

private:
    void ResetAliasTables();
    void FillDatabases();
    void LoadAliasTables(int row);
    void OnRowChanged();
    void OnAliasChosen(bool dropDown);
    void Warn(const CString& text);

    EssbaseReport& m_report;
    QTreeWidget* m_databases;
    AliasTableCombo* m_aliasTables;
    int m_loaded = -1;
};
