// The main form of KVODBCTC (template 101): the Kestrova data sources with
// the driver's connection counters, the application name, the messages of
// the connection test, and the buttons that test, add, set up, remove and
// reset data sources.
#pragma once

// The window types first: unixODBC's headers name BOOL as a macro.
#include "KvDialogCore.h"

#include "connectiontest.h"

#include <QHash>
#include <QWidget>

#include <sql.h>

namespace tc {
class DriverStatusModule;
}
class QListWidget;
class TabStopDelegate;
class QLineEdit;
class QPlainTextEdit;

class COdbcOkFormView : public QWidget, public KvDialogCore, public tc::TestWindow {
public:
    enum : UINT { IDD = 101 };
    enum : int {
        IDC_TEST = 3, IDC_SETUP = 4, IDC_ADD = 5, IDC_REMOVE = 6, IDC_RESET = 7, IDC_HELP = 10,
        IDC_EDIT_INFO = 11, IDC_SOURCES = 101, IDC_CLOSE = 102, IDC_APPLICATION_LABEL = 103,
        IDC_APPLICATION = 104, IDC_MESSAGES = 105, IDC_OPTIMIZED_HEADING = 106, IDC_ACTIVE_HEADING = 107,
        IDC_SOURCES_LABEL = 108, IDC_MESSAGES_LABEL = 109, IDC_SETTINGS = 178
    };
    // Posted to the form before the second test connection.
    enum : unsigned { WM_DISPATCH_CHECK = 0x0400 + 1234 };

    explicit COdbcOkFormView(QWidget* parent = nullptr);
    ~COdbcOkFormView() override;

    // Once the frame holds the form: texts, the ODBC environment, the list.
    void OnInitialUpdate();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The list's entries, top to bottom.
    QStringList ListEntries() const;
    // The name of the data source last selected in the list.
    static QString CurrentDataSource();

    // TestWindow
    void AppendLine(const QString& line) override;
    void* ParentHandle() override { return this; }
    void BeginDispatchCheck() override;
    void EndDispatchCheck() override;

protected:
    bool event(QEvent* event) override;

private:
    QWidget* BuildHeadings();
    void PlaceColumns();
    QLayout* BuildSourceColumn();
    QLayout* BuildButtonColumn();
    void FillList(bool keepPosition);
    void AddListEntry(const QString& name, const QString& description, const tc::DriverStatusModule& driver);
    void EnableSourceButtons(bool enable);
    void OnSelectionChanged();
    void OnTest();
    void OfferToDeleteLogFile(const QString& source);
    void OnSetup();
    QString DriverOf(const QString& source) const;
    void OnAdd();
    void OnRemove();
    void OnReset();
    void OnHelp();
    void SelectSource(const QString& source);
    QString SelectedSource() const;
    QString Text(unsigned id) const;

    QListWidget* m_sources;
    QLineEdit* m_application;
    QPlainTextEdit* m_messages;
    TabStopDelegate* m_columns;
    SQLHENV m_env = SQL_NULL_HENV;
    int32_t m_dispatchCheck = 0;
    // By log file: whether a test may start it afresh, as the user answered
    // once, or because a test of this session started it.
    QHash<QString, bool> m_logRestarts;
};
