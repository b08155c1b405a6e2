// The name utilities that need a table reference or the catalog: the key of
// a table in linkage maps.
#include "SqlNames.h"

#include "DulTableReference.h"

void MakeLinkageMapKey(const DulTableReference& table, CString& key)
{
    const DulTableReferenceCore& body = *table.Body();
    const DulString& owner = body.OwnerSystemName().IsEmpty() ? body.Owner() : body.OwnerSystemName();
    const DulString& name = body.TableSystemName().IsEmpty() ? body.TableName() : body.TableSystemName();
    key = CString(body.Qualifier()) + "/" + CString(owner) + "/" + CString(name);
}
