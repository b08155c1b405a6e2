// The handles the data feed hands out, checked against the live ones before
// any is followed: servers of the list, models in a server's model list, and
// fetched results held until they are freed.
#pragma once

class DulResultSet;
class KvlModelDefn;
class KvlPVXControlServer;

namespace mdlr {

// A fetched result: all its rows loaded, held (locked) until freed.
struct FeedData {
    DulResultSet* set;
    long rows;
    int columns;
};

// The server object of a handle; null for anything else.
KvlPVXControlServer* LiveServer(void* handle);
// The model of a handle in any server's model list; null for anything else.
KvlModelDefn* LiveModel(void* handle);
// Whether the server's model list holds the model.
bool ServerHoldsModel(KvlPVXControlServer& server, KvlModelDefn* model);

// Takes the result (all rows fetched) as a new handle.
FeedData* HoldData(DulResultSet* set);
// The result of a handle handed out and not freed; null for anything else.
FeedData* LiveData(void* handle);
// Lets go of the result and forgets the handle.
void ReleaseData(FeedData* data);
// Every data handle and every model of every server: what shut-down ends.
void ReleaseAll();
// Deletes the server's models and empties its list.
void FreeModels(KvlPVXControlServer& server);

} // namespace mdlr
