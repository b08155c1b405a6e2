// Model definitions and lookups read from an analysis server: found by name
// in the server's model or lookup list, read from their file, checked, and
// for models kept in the server object's model list.
#pragma once

class KvlLookup;
class KvlModelDefn;
class KvlPVXControlServer;

namespace mdlr {

// The model, entered into the server object's model list; null (after a
// message, none for a name the server does not list) when it cannot be used.
KvlModelDefn* LoadModelDefinition(KvlPVXControlServer& server, const char* name);
// The lookup of that name, asked for by the model column; the caller's to
// delete. Null after a message.
KvlLookup* LoadLookupDefinition(KvlPVXControlServer& server, const char* name, const char* column);

} // namespace mdlr
