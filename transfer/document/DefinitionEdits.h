#pragma once
// The changes the document makes to its definition with change tracking: a
// field replaced and compared without regard to case, an attribute, the
// time-stamp option; and the tests of a JDBC mapping and a DBMS version.
#include <mfc/CString.h>

class CCatalogObject;
class CTransferDefinition;

// Raises the bits when the new value differs from the old one without
// regard to case, unless the definition is loading.
void RaiseIfChanged(CTransferDefinition& definition, const CString& old, const CString& value, int bits);
// Replaces the field; a value that differs without regard to case raises
// the bits unless the definition is loading.
void SetTracked(CTransferDefinition& definition, CString& field, const CString& value, int bits);
// Sets the attribute and marks the object's attributes changed.
void SetDefinitionAttribute(CCatalogObject& object, const char* keyword, const CString& value);
// The time-stamp option; a change raises bits 4 and 12 unless loading.
void SetStampTargetRows(CTransferDefinition& definition, BOOL stamp);
// Whether the source is mapped to a JDBC data source.
bool HasJdbcSource(const CTransferDefinition& definition);
// Whether the DBMS version text ("04.03.0000") reads as a decimal number of
// 4.03 or more, in every locale; FALSE for a text that is no number.
bool IsVersion403OrLater(const CString& version);
