// The data-source sheet: the settings of one data source on its pages
// (connection, applications, options, logging, translation). OK is offered only while the
// name and the system name are given; Cancel hands nothing back.
#pragma once

#include "CPropertySheet.h"
#include "applicationlists.h"
#include "setupfields.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// A connection type the sheet offers, with what its layout needs.
struct ConnectionKind {
    QString name;
    bool tcpIp = false;        // a port instead of the APPC fields
    bool localName = false;    // APPC with a local name
    int systemNameLimit = 32;  // characters of a system name
    QStringList systems;       // the systems it knows; empty: typed
};

// How the sheet ended, or how saving its values went: Failed keeps the
// sheet open; Declined ends it without saving (the user would not replace
// a data source).
enum class SheetOutcome { Saved, Declined, Failed, Cancelled };

struct SetupSheetInput {
    QString name;
    SetupKeys keys;  // by key text id
    QList<ConnectionKind> kinds;
    ApplicationLists applications;
    // The default log file for a data-source name.
    std::function<QString(const QString& name)> defaultLogFile;
    // The file the driver writes for a log file value, as the logging page shows it.
    std::function<QString(const QString& logFile)> logFilePath;
    // Saves what OK hands back; null: OK only hands it back. On Failed, error says why.
    std::function<SheetOutcome(const SetupSheetInput& edited, QString& error)> save;
};

class SetupPage;
class ConnectionSetupPage;
class ApplicationSetupPage;
class OptionsSetupPage;
class LoggingSetupPage;
class TranslationSetupPage;

class DataSourceSheet : public CPropertySheet {
public:
    enum : UINT { IDS_CAPTION = 756 };
    enum : unsigned { IDS_DEFAULT_SECTION = 19 };
    DataSourceSheet(const SetupSheetInput& input, QWidget* parent);
    ~DataSourceSheet() override;

    SetupFields& Fields() { return m_fields; }
    ApplicationLists& Applications() { return m_applications; }
    const QList<ConnectionKind>& Kinds() const { return m_kinds; }

    // OK only while the name (without "[" or "]") and the system name are given.
    void CheckOk();
    // An empty log file takes the default for the name.
    void DeriveLogFile();
    // What the pages show of the name and description, kept current as typed.
    void NameEdited(const QString& name);
    void DescriptionEdited(const QString& description);

    BOOL OnInitDialog() override;
    // OK saves first: a failed save is shown and the sheet stays open.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    using Save = std::function<SheetOutcome(QString& error)>;
    void SetSave(Save save) { m_save = std::move(save); }
    SheetOutcome Outcome() const { return m_outcome; }

private:
    std::vector<SetupPage*> Pages() const;
    void SaveAndEnd();

    SetupFields m_fields;
    ApplicationLists m_applications;
    QList<ConnectionKind> m_kinds;
    std::function<QString(const QString&)> m_defaultLogFile;
    std::unique_ptr<ConnectionSetupPage> m_connection;
    std::unique_ptr<ApplicationSetupPage> m_applicationsPage;
    std::unique_ptr<OptionsSetupPage> m_options;
    std::unique_ptr<LoggingSetupPage> m_logging;
    std::unique_ptr<TranslationSetupPage> m_translation;
    Save m_save;
    SheetOutcome m_outcome = SheetOutcome::Cancelled;
};

// Shows the sheet modally. OK hands back the keys of the fields the user
// changed, the trimmed name and the application lists, through input.save
// when given: Saved leaves them in input. Declined and Cancelled leave
// input as it was.
SheetOutcome EditInSheet(SetupSheetInput& input, const KvDialogTextSource* texts, QWidget* parent);
