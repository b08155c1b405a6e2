/*
 * Moves whole files between the local disk and a server, holding the content in memory in between.
 * Reading logs in, fetches, writes the local file and only then hands out the check text; saving
 * reads the local file, asks about schedule instances and then stores. Each step that fails ends
 * the copy with 0, so the order decides what is left untouched.
 */
#include "RemoteFiles.h"

#include "MdlrMessages.h"
#include "MdlrTexts.h"

#include <KvlCipher.h>
#include <KvlPVXControlServer.h>
#include <KvlPVXControlServerMgr.h>
#include <KvlPvxPaths.h>
#include <KvlServerFile.h>
#include <KvlServerManager.h>
#include <PVAPIKeys.h>

#include <QFile>
#include <QSaveFile>

#include <memory>

namespace mdlr {

namespace {

const unsigned kTextUnknownServer = 17064, kTextLocalUnreadable = 2117, kTextLocalUnwritable = 2118,
               kTextScheduledFile = 2462;
const KvlServerFileSecurity kSaveSecurity = 8;

CString Deciphered(const char* password)
{
    // KvlPwdDecrypt changes the text in place, so it works on a copy, and null becomes the empty
    // text.
    CString text = password != nullptr ? password : "";
    KvlPwdDecrypt(text);
    return text;
}

// The configured server of the path; a name that is not shows 17064.
KvlPVXControlServer* ServerOf(const char* remotePath, CString& path)
{
    CString name;
    KvlParseRemotePath(remotePath, name, path);
    KvlPVXControlServer* server = KvlPVXControlServerMgr::Instance()->ServerAt(name);
    if (server == nullptr)
        MessageBox(FormatText(kTextUnknownServer, name), MB_OK | MB_ICONEXCLAMATION);
    return server;
}

bool WriteWhole(const char* localPath, const BYTE* data, long length)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a short
    // write or a full disk leaves the old file.
    QSaveFile file(QString::fromUtf8(localPath));
    if (file.open(QIODevice::WriteOnly) && file.write(reinterpret_cast<const char*>(data), length) == length &&
        file.commit())
        return true;
    MessageBox(FormatText(kTextLocalUnwritable, localPath), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool ReadWhole(const char* localPath, QByteArray& bytes)
{
    QFile file(QString::fromUtf8(localPath));
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
        // readAll has no error result; a read that broke off shows only by its size.
        if (bytes.size() == file.size())
            return true;
    }
    MessageBox(FormatText(kTextLocalUnreadable, localPath), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// Schedule instances that run the file: saving over it asks first.
bool ScheduledUseAgreed(KvlPVXControlServer& server, const CString& path)
{
    // Without a log-in the instances cannot be listed; the save goes on and SaveFile decides.
    if (server.Login(nullptr, nullptr) != 0)
        return true;
    CMapStringToString filter;
    // Only the path is filtered, so an instance counts whatever its host or kind.
    filter.SetAt(PVAPIKeys::REFOBJ_NAME, path);
    CPtrList instances;
    server.ListScheduleInstances(filter, instances);
    const bool used = !instances.IsEmpty();
    // The list holds bare pointers to records that are this function's to delete.
    while (!instances.IsEmpty())
        delete static_cast<KvlRemoteRecord*>(instances.RemoveHead());
    return !used || MessageBox(Text(kTextScheduledFile), MB_YESNO | MB_ICONQUESTION) != IDNO;
}

} // namespace

int OpenFromRemote(const char* remotePath, const char* localPath, const RemoteLogin& login, CString& check,
                   CString* metadata)
{
    check.Empty();
    CString path;
    KvlPVXControlServer* server = ServerOf(remotePath, path);
    if (server == nullptr)
        return 0;
    // A named user ends the present session first, so that the log-in is made with the given name
    // and password.
    if (login.user != nullptr && *login.user != '\0')
        server->Logoff();
    if (server->Login(login.user, Deciphered(login.password)) != 0)
        return 0;
    CString serverCheck;
    BYTE* data = nullptr;
    long length = 0;
    if (server->OpenFile(path, serverCheck, &data, length) != 0)
        return 0;
    // Takes over the server's buffer, so each return below frees it.
    const std::unique_ptr<BYTE[]> owned(data);
    if (!WriteWhole(localPath, data, length))
        return 0;
    check = serverCheck;
    // The result is not looked at: the file is already in place, so the copy counts even without
    // metadata.
    if (metadata != nullptr)
        KvlServerManager::Instance()->GetMetadata(remotePath, *metadata, nullptr);
    return 1;
}

int SaveToRemote(const char* localPath, const char* remotePath, const RemoteLogin& login, CString& check,
                 const char* relatedPath, const char* metadata)
{
    QByteArray bytes;
    if (!ReadWhole(localPath, bytes))
        return 0;
    const CString password = Deciphered(login.password);
    CString name, path;
    KvlParseRemotePath(remotePath, name, path);
    if (KvlPVXControlServer* server = KvlPVXControlServerMgr::Instance()->ServerAt(name))
        if (!ScheduledUseAgreed(*server, path))
            return 0;
    CString reply;
    const bool saved = KvlServerManager::Instance()->SaveFile(
        remotePath, check, reinterpret_cast<BYTE*>(bytes.data()), bytes.size(), 0, reply, kSaveSecurity,
        metadata != nullptr ? metadata : "", "", relatedPath, login.user, password);
    // Replaced after a failed save too; SaveToRemoteFile hands it on only after a successful one.
    check = reply;
    return saved ? 1 : 0;
}

} // namespace mdlr
