// DulDataSource::TableExists: asks the catalog for the table's columns, or
// for the named member of a host file, on a statement of the default user.
#include "DulDataSource.h"

#include "DulResultSet.h"
#include "DulStatement.h"

#include <DulString.h>

namespace {

const char kAllColumns[] = "%";

// A name for the member procedure: a missing one is the text NULL, and every
// one goes in as one well-formed literal.
CString ProcedureArgument(const DulString& name)
{
    CString text = name.IsNull() ? CString("NULL") : CString(name);
    DulResultSet::QuoteStoredProcedureParameter(text);
    return text;
}

// "sp_members table,owner,qualifier,member", sized to its arguments.
CString MembersStatement(const DulString& qualifier, const DulString& owner, const DulString& table,
                         const DulString& member)
{
    return "sp_members " + ProcedureArgument(table) + "," + ProcedureArgument(owner) + "," +
           ProcedureArgument(qualifier) + "," + ProcedureArgument(member);
}

} // namespace

int DulDataSource::TableExists(const DulString& qualifier, const DulString& owner, const DulString& table,
                               const DulString& member)
{
    DulStatement* statement = nullptr;
    if (!DulSucceeded(AllocateStatement(CString(), statement)))
        return 0;
    const bool listsMembers = !member.IsNull() && !member.IsEmpty();
    DataEngineReturnStatus status = listsMembers
                                        ? statement->ExecuteDirect(MembersStatement(qualifier, owner, table, member), 0)
                                        : statement->Columns(qualifier, owner, table, DulString(kAllColumns));
    if (DulSucceeded(status))
        status = statement->Fetch(0);
    FreeStatement(statement);
    return DulSucceeded(status) ? 1 : 0;
}
