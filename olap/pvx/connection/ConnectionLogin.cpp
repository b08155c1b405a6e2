// The login of a connection object: which user and password it tries (the
// given ones, the shared login cache's), the session opened through
// pvapi32, and the record left in the cache for the user's other programs.
#include "KvlPVXControlServer.h"

#include "KvlPVXControlServerMgr.h"
#include "KvlPvxServerLoginDialog.h"
#include "KvlSharedLoginInfo.h"
#include "PvapiBinding.h"
#include "PvxTextIds.h"

#include <DulMessageBox.h>
#include <KvlSilentModeMgr.h>

#include <QApplication>

#include <cstring>
#include <strings.h>

namespace {

bool Empty(const char* text)
{
    return text == nullptr || text[0] == '\0';
}

// Cut, a user id could sign on as another user and a name match another
// server's record: such texts fail before any call.
bool SendableWhole(const char* server, const char* user, const char* password)
{
    return std::strlen(server) < KvlSharedLoginInfo::kNameSize && std::strlen(user) < KvlSharedLoginInfo::kUserSize &&
           std::strlen(password) < KvlSharedLoginInfo::kPasswordSize;
}

} // namespace

int KvlPVXControlServer::Login(const char* user, const char* password)
{
    if (IsConnected())
        return 0;
    const bool silent = KvlSilentModeMgr::Instance()->IsSilentMode();
    if (silent || !Empty(user)) {
        if (silent || !Empty(password))
            return LoginEx(user, password);
        if (LoginFromCache(user) != 0)
            return -1;
    } else {
        CString cachedUser, cachedPassword;
        if (KvlSharedLoginInfo::Instance()->GetLoginInfo(fServerName, cachedUser, cachedPassword) &&
            LoginEx(cachedUser, cachedPassword) == 0)
            return 0;
        if (LoginByDialog(user, password) != 0)
            return -1;
    }
    Remember();
    return 0;
}

int KvlPVXControlServer::LoginFromCache(const char* user)
{
    CString cachedUser, cachedPassword;
    const bool found = KvlSharedLoginInfo::Instance()->GetLoginInfo(fServerName, cachedUser, cachedPassword);
    const bool same = found && strcasecmp(cachedUser, user) == 0;
    return LoginEx(user, same ? static_cast<const char*>(cachedPassword) : "");
}

// The dialog logs in itself and stays open until that succeeds or the user
// cancels. A program without windows has nobody to ask: as if cancelled.
int KvlPVXControlServer::LoginByDialog(const char* user, const char* password)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return -1;
    KvlPvxServerLoginDialog dialog(QApplication::activeWindow());
    dialog.m_server = this;
    dialog.m_user = user != nullptr ? user : "";
    dialog.m_password = password != nullptr ? password : "";
    return dialog.DoModal() == IDOK ? 0 : -1;
}

void KvlPVXControlServer::Remember()
{
    KvlSharedLoginInfo::Instance()->SetLoginInfo(fServerName, fUserName, fPassword);
}

int KvlPVXControlServer::LoginEx(const char* user, const char* password)
{
    const char* const u = user != nullptr ? user : "";
    const char* const p = password != nullptr ? password : "";
    if (!SendableWhole(fServerName, u, p)) {
        DulMessageBox(kvpvx::kTextLoginTooLong, 0);
        return -1;
    }
    if (!Attach())
        return -1;
    if (fInstance != 0)
        Logoff();
    const auto& pvapi = kvpvx::Pvapi();
    KvlPVXControlServerMgr* manager = KvlPVXControlServerMgr::Instance();
    if (pvapi.KvlPVAPIInit(fServerName, &fInstance, manager->ApplicationID()) == 0 &&
        pvapi.PVAPILogin(fInstance, u, p) == 0) {
        // Environment values and root metadata are the user's: another
        // user's CRT_SQ and CRT_MOD must not decide this one's writes.
        if (std::strcmp(fUserName, u) != 0) {
            fEnvironment.RemoveAll();
            fMetadata.Empty();
        }
        std::memset(fUserName, 0, sizeof fUserName);
        std::memcpy(fUserName, u, std::strlen(u));
        fPassword = p;
        manager->SetLastUserInfo(u, p);
        return 0;
    }
    if (fInstance != 0) {
        pvapi.PVAPITerm(fInstance);
        fInstance = 0;
    }
    Detach();
    return -1;
}
