/*
 * Holds the edit helpers that CTransferDoc's methods use, so a change to the definition also
 * leaves the bits or marks telling what changed. The field and time-stamp setters raise no bits
 * while the Loading flag is set; SetDefinitionAttribute has no such exception and marks the object
 * even when the value is the same.
 */
#include "DefinitionEdits.h"

#include "CTransferDefinition.h"

#include <charconv>
#include <string>

void RaiseIfChanged(CTransferDefinition& definition, const CString& old, const CString& value, int bits) {
  if (!(definition.m_nDefFlags & CTransferDefinition::Loading) && old.CompareNoCase(value) != 0)
    definition.m_nDefFlags |= bits;
}

void SetTracked(CTransferDefinition& definition, CString& field, const CString& value, int bits) {
  // Compared before the assignment, while the field still holds the old value. A change of case
  // alone is stored but raises nothing.
  RaiseIfChanged(definition, field, value, bits);
  field = value;
}

void SetDefinitionAttribute(CCatalogObject& object, const char* keyword, const CString& value) {
  object.m_mapAttributes.SetAt(keyword, value);
  object.m_nFlags |= CCatalogObject::AttributesChanged;
}

void SetStampTargetRows(CTransferDefinition& definition, BOOL stamp) {
  const bool stamped = (definition.m_nDefFlags & CTransferDefinition::StampTargetRows) != 0;
  if (stamped == (stamp != FALSE)) return;
  if (!(definition.m_nDefFlags & CTransferDefinition::Loading))
    definition.m_nDefFlags |= CTransferDefinition::RecreateTarget | CTransferDefinition::ControlChanged;
  // The early return leaves only the case where the option differs, so flipping the bit sets it to
  // the wanted state.
  definition.m_nDefFlags ^= CTransferDefinition::StampTargetRows;
}

bool HasJdbcSource(const CTransferDefinition& definition) {
  return !definition.Attribute("JDBC_DATASOURCE").IsEmpty();
}

bool IsVersion403OrLater(const CString& version) {
  CString text = version;
  text.TrimLeft();
  text.TrimRight();
  const std::string digits(text);
  double number = 0.0;
  // from_chars reads the C locale's form whatever the user's locale says.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // Reading stops at the second point: "04.03.0000" gives 4.03 and passes, "04.02.0000" gives 4.02
  // and does not.
  return error == std::errc() && end != digits.data() && number >= 4.03;
}
