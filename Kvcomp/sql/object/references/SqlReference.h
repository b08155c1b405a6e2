// SqlReference: a plain record of one qualified table or column name and the
// user id under which the catalog is read. Every field may be null as well as
// hold a text; a default record is all null.
#pragma once

#include "KvsqlExport.h"

#include <DulString.h>

class KVSQL_EXPORT SqlReference {
public:
    SqlReference() = default;
    // A null pointer leaves its field null.
    SqlReference(const char* qualifier, const char* owner, const char* table, const char* member,
                 const char* column, const char* userId);

    // Equal when every field compares equal with null states (null equals
    // only null).
    bool operator==(const SqlReference& other) const;
    bool operator!=(const SqlReference& other) const { return !(*this == other); }

    DulString& Qualifier() { return m_qualifier; }
    DulString& Owner() { return m_owner; }
    DulString& Table() { return m_table; }
    DulString& Member() { return m_member; }
    DulString& Column() { return m_column; }
    DulString& UserID() { return m_userId; }

private:
    DulString m_qualifier;
    DulString m_owner;
    DulString m_table;
    DulString m_member;
    DulString m_column;
    DulString m_userId;
};
