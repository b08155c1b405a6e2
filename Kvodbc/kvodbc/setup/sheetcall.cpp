// The setup's calls into the dialog module's windows: the data-source sheet
// over the setup's values, and the question before a data source is
// replaced. Built into KVODBCDLG.so beside ConfigDSN.
#include "applicationprofiles.h"
#include "datasourcesetup.h"
#include "datasourcesheet.h"
#include "drivertextsource.h"
#include "guiapplication.h"
#include "languagelibrary.h"
#include "setupkeytable.h"
#include "setupwindows.h"
#include "userfolders.h"
#include "yrouter.h"
#include "yrouterlist.h"

#include <QApplication>
#include <QMessageBox>

#include <odbcinst.h>

namespace {

const char* CatalogueText(int id)
{
    // Null without a loaded library. The library is looked up on each call, so the constant table
    // of callbacks below also serves one loaded later.
    return GetLanguageLibrary() ? GetLanguageLibrary()->Text(id) : nullptr;
}

const char* CatalogueDialogText(unsigned templateId, unsigned controlId)
{
    return GetLanguageLibrary() ? GetLanguageLibrary()->DialogText(templateId, controlId) : nullptr;
}

const KvoDlgTexts kTexts = {CatalogueDialogText, CatalogueText};

QStringList SystemsOf(uint16_t kind)
{
    QStringList systems;
    // Only kinds that can list systems get a router; for others it stays null and the list comes
    // back empty.
    YRouter* router = YRouterList::ListsSystems(kind) ? YRouterList::Create(kind) : nullptr;
    for (int32_t i = 0; router && i < router->ListSystems(); ++i) {
        char name[64] = "";
        router->GetSystemName(i, name, sizeof name);
        systems << QString::fromUtf8(name);
    }
    if (router)
        YRouterList::Destroy(router);
    return systems;
}

QList<ConnectionKind> ConnectionKinds()
{
    QList<ConnectionKind> kinds;
    uint16_t kind = 0;
    char name[81] = "";
    // The flag restarts the walk on the first call and continues it afterwards; at most five kinds
    // are collected.
    for (bool first = true; YRouterList::GetNext(first, &kind, name, sizeof name) && kinds.size() < 5; first = false)
        kinds.push_back({QString::fromUtf8(name), YRouterList::UsesTcpIp(kind), YRouterList::Trait2(kind),
                         static_cast<int>(YRouterList::SystemNameLimit(kind)), SystemsOf(kind)});
    return kinds;
}

ApplicationLists ToSheet(const SetupApplications& lists)
{
    ApplicationLists sheet;
    for (const SetupApplication& app : lists.configured)
        sheet.configured.push_back({QString::fromStdString(app.name), app.switches});
    for (const std::string& name : lists.others)
        sheet.others << QString::fromStdString(name);
    return sheet;
}

// Keeps the order of the sheet's entries, since WriteApplications takes the first configured one
// as the default entry.
SetupApplications FromSheet(const ApplicationLists& sheet)
{
    SetupApplications lists;
    for (const ApplicationEntry& entry : sheet.configured)
        lists.configured.push_back({entry.name.toStdString(), entry.switches});
    for (const QString& name : sheet.others)
        lists.others.push_back(name.toStdString());
    return lists;
}

SetupSheetInput SheetInput(DataSourceSetup& setup)
{
    SetupSheetInput input;
    input.name = QString::fromStdString(setup.name);
    size_t count = 0;
    const SetupKeyRow* rows = SetupKeyTable(&count);
    for (size_t i = 0; i < count; ++i)
        input.keys[rows[i].keyId] = QString::fromStdString(setup.Value(rows[i].keyId));
    input.kinds = ConnectionKinds();
    input.applications = ToSheet(ReadApplications(setup));
    // Works on a separate setup holding just the name, so the sheet can ask for the log file of a
    // name being typed without touching the setup under edit. A name such as Warehouse01 gives a
    // file name beginning WAREHOUS.
    input.defaultLogFile = [](const QString& name) {
        DataSourceSetup named;
        named.name = name.toStdString();
        return QString::fromStdString(named.DefaultLogFile());
    };
    input.logFilePath = [](const QString& logFile) {
        return QString::fromStdString(YLogPathFor(logFile.toStdString().c_str()));
    };
    return input;
}

void TakeEdited(DataSourceSetup& setup, const SetupSheetInput& edited)
{
    // Only the current name changes; previousName keeps the old one, by which SaveConfigured
    // recognises a rename and removes the old data source.
    setup.name = edited.name.toStdString();
    for (const auto& [keyId, value] : edited.keys)
        setup.Value(static_cast<uint16_t>(keyId)) = value.toStdString();
    // Written by the request once a data source it replaces is gone.
    setup.writeApplications = [lists = FromSheet(edited.applications)](DataSourceSetup& named) {
        // The lists are the closure's own copy, independent of the sheet's data. Running this any
        // earlier would lose the new sections, because RemoveDataSource also deletes the
        // application sections of the name it removes.
        WriteApplications(named, lists);
    };
}

// Why saving failed: the installer's own message under the setup's.
QString SaveError()
{
    QString error = QString::fromStdString(LoadDriverText(694));
    DWORD code = 0;
    char message[SQL_MAX_MESSAGE_LENGTH] = "";
    // Reads the first entry of the installer's error queue, where Refuse also posts its reason.
    // Without a message the setup's own text stands alone.
    if (SQL_SUCCEEDED(SQLInstallerError(1, &code, message, sizeof message, nullptr)) && message[0])
        error += "\n" + QString::fromUtf8(message);
    return error;
}

SheetOutcome Saved(SaveEnd end)
{
    switch (end) {
    case SaveEnd::Saved: return SheetOutcome::Saved;
    case SaveEnd::Declined: return SheetOutcome::Declined;
    default: return SheetOutcome::Failed;
    }
}

} // namespace

SheetEnd EditDataSourceInSheet(DataSourceSetup& setup, const std::function<SaveEnd()>& save)
{
    // NotShown makes Edit write the request's values at once.
    if (GuiApplication() == nullptr)
        return SheetEnd::NotShown;
    SetupSheetInput input = SheetInput(setup);
    // Setup and save are captured by reference, which holds because the sheet runs and ends within
    // the EditInSheet call below.
    input.save = [&setup, &save](const SetupSheetInput& edited, QString& error) {
        // The edits must be in the setup before save runs, as it checks and writes from there.
        // After a failure they stay in it until the next attempt overwrites them.
        TakeEdited(setup, edited);
        const SaveEnd end = save();
        if (end == SaveEnd::Failed)
            error = SaveError();
        return Saved(end);
    };
    DriverTextSource texts(kTexts);
    switch (EditInSheet(input, &texts, QApplication::activeWindow())) {
    case SheetOutcome::Saved: return SheetEnd::Saved;
    case SheetOutcome::Declined: return SheetEnd::Declined;
    // A cancelled sheet writes nothing, yet Edit reports the request as successful.
    default: return SheetEnd::Cancel;
    }
}

bool AskToReplaceDataSource(DataSourceSetup&, const std::string& dataSource)
{
    // With nobody to ask, the answer is no and the existing data source is kept.
    if (GuiApplication() == nullptr)
        return false;
    // The placeholder in the text is "%1s"; QString's arg would fill the %1 and leave the s
    // behind.
    QString question = QString::fromStdString(LoadDriverText(691)).replace("%1s", QString::fromStdString(dataSource));
    QMessageBox box(QMessageBox::Question, QString::fromStdString(LoadDriverText(692)), question,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    // Closing the box without choosing Yes counts as no.
    return box.exec() == QMessageBox::Yes;
}
