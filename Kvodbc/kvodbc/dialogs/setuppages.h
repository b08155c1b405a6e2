// The pages of the data-source sheet. Each shows the data source's name and
// description at its top; the connection page lays itself out for the
// chosen connection type; the others are a few switches and fields each.
#pragma once

#include "CPropertyPage.h"

class DataSourceSheet;
struct ConnectionKind;
struct SetupFields;
class QComboBox;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;

class SetupPage : public CPropertyPage {
public:
    enum : int { IDC_NAME = 1000, IDC_DESCRIPTION = 1001, IDC_NAME_LABEL = 1030, IDC_DESCRIPTION_LABEL = 1031 };
    void ShowName(const QString& name);
    void ShowDescription(const QString& description);
    BOOL OnSetActive() override;

protected:
    SetupPage(UINT templateId, UINT captionId);
    DataSourceSheet& Owner() const;
    SetupFields& Fields() const;
    // The next row of the page's one grid, below the name and description:
    // a label in the first column with its field (or fields, the buddy
    // among them), or a control across both columns.
    void AddRow(int labelId, QWidget* field);
    void AddRow(int labelId, QLayout* fields, QWidget* buddy);
    void AddWide(QWidget* control);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A field of this page lost the focus.
    virtual void OnFieldLeft(QObject* field);

private:
    QLineEdit* m_name;
    QLineEdit* m_description;
    QGridLayout* m_grid;
};

class ConnectionSetupPage : public SetupPage {
public:
    enum : UINT { IDD = 103, IDS_CAPTION = 757 };
    enum : int {
        IDC_TYPE = 1002, IDC_SYSTEM_EDIT = 1005, IDC_SYSTEM_LIST = 1006, IDC_LOCAL_NAME = 1007, IDC_PORT = 1008,
        IDC_HOST_PROGRAM = 1021, IDC_APPC_LABEL = 1003, IDC_LOCAL_NAME_LABEL = 1004, IDC_PORT_LABEL = 1010,
        IDC_TCP_LABEL = 1011, IDC_HOST_PROGRAM_LABEL = 1022, IDC_TYPE_LABEL = 1032, IDC_SYSTEM_LABEL = 1033,
    };
    ConnectionSetupPage();
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayOutForType();
    void ShowFieldsFor(const ConnectionKind* kind);
    void FillSystems(const ConnectionKind* kind);
    void SystemEdited(const QString& system);
    const ConnectionKind* Kind() const;
    QComboBox* m_type;
    QLineEdit* m_systemEdit;
    QComboBox* m_systemList;
    bool m_nameFollowsSystem = false;
};

class OptionsSetupPage : public SetupPage {
public:
    enum : UINT { IDD = 104, IDS_CAPTION = 759 };
    enum : int { IDC_COMPRESSION = 1017, IDC_YEAR_WINDOW_ON = 1018, IDC_YEAR_WINDOW = 1020, IDC_YEAR_WINDOW_LABEL = 1019 };
    OptionsSetupPage();
    void DoDataExchange(CDataExchange* pDX) override;
};

class LoggingSetupPage : public SetupPage {
public:
    enum : UINT { IDD = 106, IDS_CAPTION = 760 };
    enum : int { IDC_NO_LOGGING = 1011, IDC_ERRORS = 1012, IDC_ALL = 1013, IDC_LOG_FILE = 1014, IDC_LOG_FILE_LABEL = 1015 };
    enum : unsigned { IDS_DELETE_LOG_FILE = 104, IDS_LOG_FILE_NOT_DELETED = 2204, IDS_DRIVER_TITLE = 47 };
    LoggingSetupPage();
    void DoDataExchange(CDataExchange* pDX) override;
    // Leaving the page after a logging control changed offers to delete the old log file.
    BOOL OnKillActive() override;

protected:
    void OnFieldLeft(QObject* field) override;

private:
    void OfferToDeleteLogFile();
    bool m_changed = false;  // a logging control changed since the last offer
};

class TranslationSetupPage : public SetupPage {
public:
    enum : UINT { IDD = 107, IDS_CAPTION = 761 };
    enum : int { IDC_TRANSLATION = 1009 };
    TranslationSetupPage();
    void DoDataExchange(CDataExchange* pDX) override;
};
