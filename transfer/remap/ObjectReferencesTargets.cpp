// Writing new target libraries and tables through the definitions
// themselves: loaded, given the new names, applied on the target server
// when asked, and saved.
#include "ObjectReferences.h"

#include "CTransferDefinition.h"
#include "TargetRemap.h"

namespace {

// The stored name takes the new one; a name that differs in more than
// letter case asks for the target to be made again.
void Retarget(CTransferDefinition& definition, CString& stored, const CString& name) {
  if (name.IsEmpty()) return;
  if (name.CompareNoCase(stored) != 0)
    definition.m_nDefFlags |= CTransferDefinition::RecreateTarget | CTransferDefinition::ControlChanged;
  stored = name;
}

}  // namespace

const ObjectReferences::Distinct* ObjectReferences::TargetChange(size_t row) const {
  for (const Reference& reference : m_references) {
    if (reference.row != row) continue;
    for (const Distinct& entry : m_distinct) {
      if ((m_bIsTable ? entry.newTable : entry.newLibrary).IsEmpty()) continue;
      if (entry.oldLibrary == reference.library && entry.oldTable == reference.table) return &entry;
    }
  }
  return nullptr;
}

BOOL ObjectReferences::RemapTarget(DulConnection* connection, const Row& row, const Distinct& change,
                                   bool validate) const {
  CTransferDefinition definition;
  if (!LoadStoredDefinition(definition, row.id, connection)) return FALSE;
  Retarget(definition, definition.m_strTgtOwner, change.newLibrary);
  Retarget(definition, definition.m_strTgtTable, change.newTable);
  if (validate && !ApplyTargetOn(definition, row.server, row.databaseFilter)) return FALSE;
  return definition.SaveDefinition(connection);
}

void ObjectReferences::ApplyTargets(DulConnection* connection, bool validate) {
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const Distinct* change = TargetChange(i);
    if (change != nullptr && !RemapTarget(connection, m_rows[i], *change, validate))
      ShowDefinitionNotUpdated(m_rows[i].id);
  }
}
