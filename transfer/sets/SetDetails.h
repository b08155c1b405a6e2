#pragma once
// "Edit Ostrane Set": the property sheet of one set, read from the server
// when it opens; its pages edit the set in place and save it when they
// apply, and a changed name is given to the stored set when it closes with OK.
#include "DefinitionContainers.h"
#include "SetDefinitions.h"

#include <CPropertySheet.h>

#include <memory>

class CCatalogObject;
class DulConnection;

class SetDetails : public CPropertySheet {
public:
  // The set of the entry, the dialog's memberships (changed when the
  // definitions page applies) and its sets.
  SetDetails(DulConnection* connection, ContainerItem* entry, DefinitionList* members, ContainerList* sets,
             QWidget* parent);
  ~SetDetails() override;
  // After OK: a name changed on a page renames the stored set and the entry.
  INT_PTR DoModal() override;

  CCatalogObject* Set() const { return m_set.get(); }
  SetDefinitions& DefinitionsPage() { return m_definitions; }

private:
  DulConnection* m_connection;
  ContainerItem* m_entry;
  std::unique_ptr<CCatalogObject> m_set;
  // Shared with the pages: the name, and the schedule entry and job name as
  // they were before the last save.
  CString m_strName;
  CString m_strScheduleEntry;
  CString m_strJobName;
  SetDefinitions m_definitions;
};
