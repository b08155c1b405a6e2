// The host's query objects (*QMQRY query-manager queries and *QRYDFN query
// definitions) as the data engine lists and imports them, kept in
// DIR/query_objects.sqlite, table query_objects (library, name, type,
// subtype, text, sql_text, messages, changed, authority).
#pragma once

#include "procedures.h"

namespace kvhost {

// SP_LIST_OBJECTS(name, library, qualifier, types, -, -), the data engine's
// six-argument form: the objects of the blank-separated types (*QMQRY,
// *QRYDFN; none: both) in the libraries named (NULL or *LIBL the library
// list, *ALL or a pattern), seven columns: qualifier, library, name, type,
// subtype, text and the object's last change.
void listHostObjects(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

// SP_QUERY_OBJECT_INFO(name, library, type): the matching query objects
// (library NULL: the library list, in its order): qualifier, name, type,
// library, text, SQL text and the conversion messages ("00002", then each
// message as its length in five digits and its text).
void queryObjectInfo(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

// The conversion messages in that counted form, from the stored messages one a line.
std::string countedMessages(const std::string& messages);

} // namespace kvhost
