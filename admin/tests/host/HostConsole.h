// The console of a host test program, started on the stand-in's "Kestrova
// Host Demo" source through the suite's driver, and the explorer's tree as a
// user opens it.
#pragma once

#include <CTrbConsoleApp.h>
#include <CTrbExplorerFrame.h>

#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <string>

// The program's one console application, set so that InitInstance opens the
// stand-in's source as the administration client without the wizard prompt,
// its caches in cacheFolder.
CTrbConsoleApp* HostConsoleApp(const char* program, const std::string& cacheFolder);

// The program's one console application for a test that connects itself:
// English texts, sign-on as the source's user, the catalog caches in cacheFolder.
CTrbConsoleApp* HostTestConsoleApp(const char* program, const std::string& cacheFolder);

// The child of parent shown as text, the children read first; invalid when none.
QModelIndex HostChild(CTrbExplorerFrame* explorer, const QModelIndex& parent, const QString& text);
// The stand-in's source node, named with its user once connected.
QModelIndex HostSource(CTrbExplorerFrame* explorer, const QString& user);
// Opens a node as the user does and selects it in the tree; the node selected.
QModelIndex HostOpen(CTrbExplorerFrame* explorer, const QModelIndex& node);
// The texts of the detail list's rows.
QStringList HostDetailTexts(CTrbExplorerFrame* explorer);
// The node a "/"-separated path names under the first source, each node on the way opened.
QModelIndex HostNode(CTrbExplorerFrame* explorer, const QString& path);
