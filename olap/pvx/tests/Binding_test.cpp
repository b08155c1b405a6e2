// The binding of PVAPI32.so from KVPVX's own folder: a copy of KVPVX in a
// folder without the module, and in one whose module lacks the entry points.
#include "QueryTexts.h"

#include <KvlSilentModeMgr.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <string>

namespace {

// Attach() of a copy of KVPVX placed in folder, with the messages it left.
bool AttachFrom(const QString& folder, std::string& messages)
{
    const QString copy = folder + "/libKVPVX.so";
    EXPECT_TRUE(QFile::copy(QString(KV_BIN_FOLDER) + "/libKVPVX.so", copy));
    void* library = dlopen(copy.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(nullptr, library) << dlerror();
    if (library == nullptr)
        return false;
    using AttachFn = bool (*)();
    auto attach = reinterpret_cast<AttachFn>(dlsym(library, "_ZN19KvlPVXControlServer6AttachEv"));
    EXPECT_NE(nullptr, attach);
    KvlSilentModeMgr* silent = KvlSilentModeMgr::Instance();
    silent->SetSilentMode(TRUE);
    silent->ClearMessages();
    const bool attached = attach != nullptr && attach();
    messages = static_cast<const char*>(silent->GetFormattedMessages());
    silent->SetSilentMode(FALSE);
    dlclose(library);
    return attached;
}

TEST(Binding, MissingModuleAndMissingEntryPointsFail)
{
    ASSERT_TRUE(pvxtest::LoadQueryTexts());
    QTemporaryDir empty;
    std::string messages;
    EXPECT_FALSE(AttachFrom(empty.path(), messages));
    EXPECT_NE(std::string::npos, messages.find(empty.path().toStdString() + "/PVAPI32.so")) << messages;
    EXPECT_NE(std::string::npos, messages.find("could not be found")) << messages;

    // A module of that name exporting something else entirely.
    QTemporaryDir lacking;
    ASSERT_TRUE(QFile::copy(KV_OTHER_MODULE, lacking.path() + "/PVAPI32.so"));
    EXPECT_FALSE(AttachFrom(lacking.path(), messages));
    EXPECT_NE(std::string::npos, messages.find(lacking.path().toStdString() + "/PVAPI32.so")) << messages;
    EXPECT_NE(std::string::npos, messages.find("Invalid entry point")) << messages;
}

} // namespace
