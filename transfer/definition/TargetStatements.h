#pragma once
// The statements that bring a target table into shape on the target
// connection: ALTER COLUMN with its question, column texts, PUBLIC
// privileges, indexes and the target library.
#include <mfc/CString.h>

class CTargetColumn;
class CTransferDefinition;
class DulStatement;

// The ALTER COLUMN statements the column's marks ask for; FALSE at the
// first failure (after the drop-and-create question) or a change that needs
// the table made again.
BOOL AlterColumn(const CString& target, const CTargetColumn& column, DulStatement* statement,
                 CTransferDefinition& definition);
// LABEL ON for the texts and the headings; a failure is logged, never fatal.
BOOL WriteLabels(DulStatement* statement, CTransferDefinition& definition, const CString& target);
// REVOKE from PUBLIC, then GRANT; FALSE when the GRANT fails.
BOOL WritePrivileges(DulStatement* statement, CTransferDefinition& definition, const CString& target);
// DROP and CREATE of each index; FALSE at the first failing CREATE.
BOOL CreateIndexes(DulStatement* statement, CTransferDefinition& definition, const CString& target);
// Creates the library TGT_OWNER, which must be a system name for CRTLIB.
BOOL CreateCollection(CTransferDefinition& definition, DulStatement* statement);
BOOL CreateCollection(const CString& library, DulStatement* statement);
// The privilege list of GRANT for the PUBLICPRIVS bits; empty for none.
CString PrivilegeList(int privileges);
