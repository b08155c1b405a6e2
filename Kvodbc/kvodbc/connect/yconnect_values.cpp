// The connection's named server values and the copying of settings to a
// connection that takes another one's place.
#include "yconnect.h"

#include "languagelibrary.h"
#include "ycomm.h"
#include "yenv.h"
#include "yfield.h"
#include "ystmt.h"

#include <cstring>
#include <strings.h>

// Compares names without regard to case and returns the first match, or null for no list, no name
// or no match. The field still belongs to the list, so the pointer is good only until the value is
// removed or the list cleared.
YField* YConnect::FindServerValue(const char* name) const
{
    if (!serverValues_ || !name)
        return nullptr;
    // Positions start at the list's own lower bound: with bound 1 and three fields, i runs from 1
    // to 3.
    for (int16_t i = serverValues_->LowerBound(); i < serverValues_->LowerBound() + serverValues_->Count(); ++i) {
        auto* field = static_cast<YField*>(serverValues_->At(i));
        char fieldName[256];
        field->GetName(fieldName, sizeof fieldName);
        if (strcasecmp(fieldName, name) == 0)
            return field;
    }
    return nullptr;
}

// The text number stands for the value's name, which is loaded from the driver's texts before the
// search.
YField* YConnect::FindServerValue(int32_t textId) const
{
    return FindServerValue(LoadDriverText(textId).c_str());
}

bool YConnect::GetAttribute(const char* name, char* buffer, int32_t size) const
{
    // Emptied before the search, so a caller gets valid text even when the value is missing;
    // GetServerText depends on this.
    if (buffer && size > 0)
        buffer[0] = '\0';
    YField* field = FindServerValue(name);
    if (!field || !buffer || size <= 0)
        return false;
    field->GetText(buffer, size);
    return true;
}

// Writes 0 for a missing value, so only the result tells it from a real zero. The value pointer
// must not be null.
bool YConnect::GetAttributeShort(const char* name, int16_t* value) const
{
    YField* field = FindServerValue(name);
    *value = field ? field->GetShort() : 0;
    return field != nullptr;
}

// Assigns in both cases: a missing value replaces what the string held with empty text.
bool YConnect::GetServerText(int32_t textId, YString& value) const
{
    char text[256];
    bool found = GetAttribute(LoadDriverText(textId).c_str(), text, sizeof text);
    value.Assign(text);
    return found;
}

bool YConnect::GetServerShort(int32_t textId, int16_t* value) const
{
    return GetAttributeShort(LoadDriverText(textId).c_str(), value);
}

bool YConnect::RemoveServerValue(const char* name)
{
    YField* field = FindServerValue(name);
    if (!field)
        return false;
    // The list only unlinks the field, hence the separate delete; pointers to it obtained earlier
    // are dead afterwards.
    serverValues_->RemoveAt(serverValues_->IndexOf(field));
    delete field;
    return true;
}

bool YConnect::RemoveServerValue(int32_t textId)
{
    return RemoveServerValue(LoadDriverText(textId).c_str());
}

void YConnect::ClearServerValues()
{
    if (!serverValues_)
        return;
    // Taking the first field each time keeps the index valid while the list shrinks. The list
    // itself goes last, and the null pointer makes a second call harmless.
    while (serverValues_->Count() > 0)
        delete serverValues_->RemoveAt(serverValues_->LowerBound());
    delete serverValues_;
    serverValues_ = nullptr;
}

// With the other connection's transport open, its whole session view is taken. Otherwise only its
// settings are, and this connection keeps its own translation tables, code page, CCSID, router
// kind and commitment level. Both ways return 1.
int YConnect::CopyOptions(YConnect& other)
{
    if (other.TransportOpen()) {
        CopyWholeSession(other);
        return 1;
    }
    YConnectSettings& from = other.settings;
    // These copies must be taken before the assignment below overwrites the whole structure.
    YString keepTables[2] = {settings.pcToHostTable, settings.hostToPcTable};
    int16_t keepCodePage = settings.pcCodePage, keepCcsid = settings.hostCcsid;
    uint8_t keepRouter = settings.routerKind;
    int16_t keepLevel = settings.commitmentLevel;
    settings = from;
    settings.pcToHostTable = keepTables[0];
    settings.hostToPcTable = keepTables[1];
    settings.pcCodePage = keepCodePage;
    settings.hostCcsid = keepCcsid;
    settings.routerKind = keepRouter;
    settings.commitmentLevel = keepLevel;
    // asyncPermitted has just come from the other connection; unless it is 1, the async default
    // copied along with it is dropped.
    if (settings.asyncPermitted != 1)
        settings.defaultBits &= ~YStmt::kAsync;
    OpenOwnLog();
    internal_ = NewStatement();
    lastActivity = time(nullptr);
    return 1;
}

// A connection taking over a signed-on one's place keeps its whole session view.
void YConnect::CopyWholeSession(YConnect& other)
{
    // This must precede the changes to other.settings below, or the translation library's name
    // would be lost to both. The conversation and the list of server values are not copied, only
    // members such as serverLevel and databaseName.
    settings = other.settings;
    readOnlyAtSignOn = other.readOnlyAtSignOn;
    localName = other.localName;
    localProgram = other.localProgram;
    modeName = other.modeName;
    hostProgram = other.hostProgram;
    serverUser = other.serverUser;
    dataSource = other.dataSource;
    systemName = other.systemName;
    userId = other.userId;
    password = other.password;
    applicationName = other.applicationName;
    applicationVersion = other.applicationVersion;
    databaseName = other.databaseName;
    tcpHost = other.tcpHost;
    tcpPort = other.tcpPort;
    receiveBufferSize = other.receiveBufferSize;
    defaultCollection = other.defaultCollection;
    libraryListText = other.libraryListText;
    hostValue232 = other.hostValue232;
    serverLevel = other.serverLevel;
    serverLevelText = other.serverLevelText;
    protocolLevel = other.protocolLevel;
    // The translation library is freed once: the other connection lets go of it.
    other.settings.translationLibrary.Assign("");
    // Option 0 and mode 1 go with the library name just emptied.
    other.settings.translationOption = 0;
    other.settings.translationMode = 1;
    OpenOwnLog();
}
