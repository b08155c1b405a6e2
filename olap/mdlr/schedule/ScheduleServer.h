// What the schedule windows ask of an analysis server: the server of the
// list logged in with its remembered credentials, and the records a
// command hands out, taken into owned lists.
#pragma once

#include <KvlServerFile.h>
#include <mfc/CString.h>
#include <mfc/Lists.h>

#include <memory>
#include <vector>

class KvlPVXControlServer;

namespace mdlr {

// The server of that name, logged in; null when it is not in the list or
// the log-in failed (the log-in shows its own messages).
KvlPVXControlServer* LoggedInServer(const CString& name);

template <class Record>
using OwnedRecords = std::vector<std::unique_ptr<Record>>;

// Moves the records of a command's list into owned ones, in list order.
template <class Record>
OwnedRecords<Record> TakeRecords(CPtrList& list)
{
    OwnedRecords<Record> records;
    while (!list.IsEmpty())
        records.emplace_back(static_cast<Record*>(list.RemoveHead()));
    return records;
}

// The value of key in a record, the empty text when missing.
CString RecordValue(const KvlRemoteRecord& record, const char* key);

} // namespace mdlr
