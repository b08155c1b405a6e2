// The folder, file, security and environment commands of a connection.
#include "KvlPVXControlServer.h"

#include "CommandRun.h"

#include <cstring>
#include <string>

using kvpvx::CommandRecord;
using kvpvx::ReplyPlaces;
using kvpvx::RunCommand;

namespace {

// Item takes text, so numbers travel as decimal digits. The temporary string lives until the end
// of the calling statement, which is enough because Item copies it.
std::string Decimal(long value)
{
    return std::to_string(value);
}

} // namespace

// Null becomes an empty text, so a missing path still takes its place among the items.
CString KvlPVXControlServer::ConvertToServer(const char* path)
{
    CString text = path != nullptr ? path : "";
    text.Replace('\\', '/');
    return text;
}

CString KvlPVXControlServer::ConvertToClient(const char* path)
{
    CString text = path != nullptr ? path : "";
    text.Replace('/', '\\');
    return text;
}

CString KvlPVXControlServer::FormatStream(const CMapStringToString& map)
{
    return kvpvx::FormatMapStream(map).c_str();
}

CString KvlPVXControlServer::FormatStream(const CStringArray& array)
{
    return kvpvx::FormatArrayStream(array).c_str();
}

// A listing asks for the newer columns from servers above "4.0" (texts).
int KvlPVXControlServer::ListFolders(const char* path, const char* pattern, CPtrArray& files)
{
    // GetEnvInfo may run a command of its own here before the listing is sent. If the version
    // could not be read its text is empty, which compares as lower and gives version 1.
    const uint32_t version = std::strcmp(GetEnvInfo("VERSION"), "4.0") > 0 ? 2 : 1;
    CommandRecord record(1000, version);
    record.Item(ConvertToServer(path)).Item(pattern);
    ReplyPlaces places;
    // On success the array gains new KvlServerFile objects that the caller owns and releases with
    // FreeFiles.
    places.files = &files;
    return RunCommand(fInstance, record, places);
}

void KvlPVXControlServer::FreeFiles(CPtrArray& files)
{
    // The array holds untyped pointers, so the cast is what makes the destructor run. Emptying the
    // array afterwards leaves no pointer to a deleted object.
    for (int i = 0; i < files.GetSize(); ++i)
        delete static_cast<KvlServerFile*>(files[i]);
    files.RemoveAll();
}

int KvlPVXControlServer::CreateFolder(const char* path, KvlServerFileSecurity security)
{
    CommandRecord record(1100);
    record.Item(ConvertToServer(path)).Item(Decimal(security).c_str());
    return RunCommand(fInstance, record, {});
}

int KvlPVXControlServer::Rename(const char* from, const char* to)
{
    CommandRecord record(1200);
    record.Item(ConvertToServer(from)).Item(ConvertToServer(to));
    return RunCommand(fInstance, record, {});
}

int KvlPVXControlServer::Delete(const char* path)
{
    CommandRecord record(1300);
    record.Item(ConvertToServer(path));
    return RunCommand(fInstance, record, {});
}

int KvlPVXControlServer::SetSecurity(const char* path, KvlServerFileSecurity security, const char* user)
{
    CommandRecord record(1400);
    // A null user stands for the user of the session; an empty one is not replaced.
    record.Item(ConvertToServer(path)).Item(Decimal(security).c_str()).Item(user != nullptr ? user : fUserName);
    return RunCommand(fInstance, record, {});
}

int KvlPVXControlServer::GetSecurity(KvlServerFileSecurity& security, const char* path, const char* user)
{
    CommandRecord record(1500);
    record.Item(ConvertToServer(path)).Item(user != nullptr ? user : fUserName);
    ReplyPlaces places;
    // The caller's value stays as it was unless the whole reply reads well.
    places.number = &security;
    return RunCommand(fInstance, record, places);
}

int KvlPVXControlServer::Exists(const char* path)
{
    CommandRecord record(1600);
    record.Item(ConvertToServer(path));
    long found = 0;
    ReplyPlaces places;
    places.number = &found;
    // Any failure also gives 0, so 0 means either that the path does not exist or that the server
    // could not be asked.
    return RunCommand(fInstance, record, places) == 0 ? static_cast<int>(found != 0) : 0;
}

// Read once for the user of the session: a login as another user drops it.
CString KvlPVXControlServer::GetEnvInfo(const char* name)
{
    // An empty map is the mark for "not read yet". A failed read leaves it empty, so the next call
    // asks the server again.
    if (fEnvironment.IsEmpty()) {
        CommandRecord record(1700);
        record.Item(fUserName);
        ReplyPlaces places;
        places.pairs = &fEnvironment;
        if (RunCommand(fInstance, record, places) != 0)
            fEnvironment.RemoveAll();
    }
    CString value;
    // A name the server did not report gives an empty text, just as a failed read does.
    return fEnvironment.Lookup(name, value) ? value : CString();
}

bool KvlPVXControlServer::OldLayout()
{
    // "4.5.20" counts as old and "4.5.21" does not. An unknown version is an empty text and so
    // counts as old too.
    return std::strcmp(GetEnvInfo("VERSION"), "4.5.21") < 0;
}

// Data and length are cleared before sending, so a failed call leaves null and 0. After a success
// the caller owns the array and must release it with delete[].
int KvlPVXControlServer::OpenFile(const char* path, CString& check, BYTE** data, long& length)
{
    *data = nullptr;
    length = 0;
    CommandRecord record(2100);
    record.Item(ConvertToServer(path));
    ReplyPlaces places;
    // The check, data and length places go together: the decoder fills them only when all three
    // are given.
    places.check = &check;
    places.data = data;
    places.length = &length;
    return RunCommand(fInstance, record, places);
}

// A question answered Yes sends the save once more with "0" as its check; a
// question to that retry fails the save, so a server cannot loop the client.
int KvlPVXControlServer::SaveFile(const char* path, const char* check, BYTE* data, long length, int flag,
                                  CString& reply, KvlServerFileSecurity security, const char* textA,
                                  const char* pathB, const char* metadata)
{
    // Asked once before the loop, since it may send a command itself and both attempts must use
    // the same layout.
    const bool old = OldLayout();
    const char* sendCheck = check;
    for (int attempt = 0;; ++attempt) {
        CommandRecord record(2200);
        record.Item(ConvertToServer(path)).Item(Decimal(security).c_str()).Item(sendCheck);
        // A null textA or pathB goes out as an empty item, so the items after it keep their
        // positions.
        record.Item(flag != 0 ? "1" : "0").Item(textA).Item(ConvertToServer(pathB));
        // Old servers take the metadata as the last item of the first field, where a GS in it
        // refuses the record. Newer ones get it as a field of its own, which is not checked for
        // GS.
        if (old)
            record.Item(metadata);
        record.Field(1, data, length > 0 ? static_cast<size_t>(length) : 0);
        if (!old)
            record.Field(2, metadata, metadata != nullptr ? std::strlen(metadata) : 0);
        bool retry = false;
        ReplyPlaces places;
        places.text = &reply;
        // Without a place for the answer the decoder shows a question as a plain message, so the
        // second attempt can never set retry and the loop ends after at most two sends.
        places.retry = attempt == 0 ? &retry : nullptr;
        const int result = RunCommand(fInstance, record, places);
        // A No leaves retry false, and the severity of the status record is returned. After a Yes
        // that severity is dropped.
        if (!retry)
            return result;
        sendCheck = "0";
    }
}
