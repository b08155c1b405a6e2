// Loading, applying and re-applying the targets of remapped definitions.
#include "TargetRemap.h"

#include "CTransferDefinition.h"
#include "ServerStatements.h"

namespace {

// Every step of a target save pending: table, texts, privileges, indexes.
constexpr int kAllTargetSteps = CTransferDefinition::RecreateTarget | CTransferDefinition::LabelsChanged |
                                CTransferDefinition::PrivilegesChanged | CTransferDefinition::IndexesChanged |
                                CTransferDefinition::ControlChanged;

}  // namespace

// LoadDefinition receives only the connection, so the id must be set on the object first and the
// New flag cleared.
BOOL LoadStoredDefinition(CTransferDefinition& definition, long id, DulConnection* connection) {
  definition.m_nFlags &= ~CCatalogObject::New;
  definition.m_nObjectId = id;
  return definition.LoadDefinition(connection);
}

// Opens its own connection to the target server, separate from the one the definition was loaded
// with, and holds it until SaveTarget has returned.
BOOL ApplyTargetOn(CTransferDefinition& definition, const CString& server, const CString& database) {
  ServerConnection target(server, database);
  DulConnection* connection = target.Connection();
  if (connection == nullptr) return FALSE;
  definition.m_nDefFlags |= kAllTargetSteps;
  // Must follow the line that sets all steps, which would otherwise turn RecreateTarget back on.
  // An existing table keeps its other four steps pending.
  if (definition.TargetExists(connection)) definition.m_nDefFlags &= ~CTransferDefinition::RecreateTarget;
  return definition.SaveTarget(connection);
}

void ReapplyTargets(DulConnection* connection, const std::vector<long>& ids) {
  for (long id : ids) {
    CTransferDefinition definition;
    // The empty database matches any, so the last data source in the table with that remote name
    // is used. A definition that does not load is skipped and the rest go on.
    if (LoadStoredDefinition(definition, id, connection)) ApplyTargetOn(definition, definition.m_strTgtServer, "");
  }
}
