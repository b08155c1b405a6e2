/*
 * Loads one set and shows it in a property sheet whose page works on the same set object and the
 * same name, entry and job strings.
 */
#include "SetDetails.h"

#include "CCatalogObject.h"

namespace {

constexpr UINT kCaption = 212;

}  // namespace

SetDetails::SetDetails(DulConnection* connection, ContainerItem* entry, DefinitionList* members,
                       ContainerList* sets, QWidget* parent)
    : CPropertySheet(kCaption, parent), m_connection(connection), m_entry(entry),
      m_set(CCatalogObject::LoadObject(connection, entry->m_nObjectId)) {
  m_strName = m_set->m_strName;
  m_strScheduleEntry = m_set->m_strScheduleEntry;
  m_strJobName = m_set->m_strJobName;
  m_definitions.Setup(connection, m_set.get(), &m_strScheduleEntry, &m_strJobName, &m_strName, members, sets);
  AddPage(&m_definitions);
}

SetDetails::~SetDetails() = default;

INT_PTR SetDetails::DoModal() {
  const INT_PTR result = CPropertySheet::DoModal();
  // The tests run in order: the server is asked to rename only after OK with a new, non-empty
  // name, and the entry follows only when that succeeds.
  if (result == IDOK && !m_strName.IsEmpty() && m_strName != m_entry->m_strName &&
      m_set->Rename(m_connection, m_strName))
    m_entry->m_strName = m_strName;
  return result;
}
