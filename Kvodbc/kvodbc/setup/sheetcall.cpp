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
#include "yrouter.h"
#include "yrouterlist.h"

#include <QApplication>
#include <QMessageBox>

namespace {

const char* CatalogueText(int id)
{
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
    input.defaultLogFile = [](const QString& name) {
        DataSourceSetup named;
        named.name = name.toStdString();
        return QString::fromStdString(named.DefaultLogFile());
    };
    return input;
}

} // namespace

SheetEnd EditDataSourceInSheet(DataSourceSetup& setup)
{
    if (GuiApplication() == nullptr)
        return SheetEnd::NotShown;
    SetupSheetInput input = SheetInput(setup);
    DriverTextSource texts(kTexts);
    if (!EditInSheet(input, &texts, QApplication::activeWindow()))
        return SheetEnd::Cancel;
    setup.name = input.name.toStdString();
    for (const auto& [keyId, value] : input.keys)
        setup.Value(static_cast<uint16_t>(keyId)) = value.toStdString();
    // Written by the request once a data source it replaces is gone.
    setup.writeApplications = [lists = FromSheet(input.applications)](DataSourceSetup& edited) {
        WriteApplications(edited, lists);
    };
    return SheetEnd::Ok;
}

bool AskToReplaceDataSource(DataSourceSetup&, const std::string& dataSource)
{
    if (GuiApplication() == nullptr)
        return false;
    QString question = QString::fromStdString(LoadDriverText(691)).replace("%1s", QString::fromStdString(dataSource));
    QMessageBox box(QMessageBox::Question, QString::fromStdString(LoadDriverText(692)), question,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    return box.exec() == QMessageBox::Yes;
}
