// The statement texts a catalog object's save sends, built from the object
// as it stands; values go in as quoted literals, numbers in the C locale.
#include "CCatalogObject.h"

#include "SqlValues.h"
#include "StoredValues.h"

CString CCatalogObject::NewInstanceText() const {
  CString sql;
  // OBJECTNAME is left out because the InstanceText update later in the same save fills it in.
  // Enabled is the lowest flag bit, so the mask gives exactly 1 or 0: flags of 9 give 1, flags of
  // 8 give 0.
  sql.Format("insert into OBINST( OBJECTID, TYPE, CREATIONDATE, CHANGEDATE, ENABLED, VERSION ) values ( %ld, %d,"
             " CURRENT TIMESTAMP, CURRENT TIMESTAMP, %d, %s )",
             m_nObjectId, m_nType, m_nFlags & Enabled, (LPCTSTR)NumberText(m_dVersion));
  return sql;
}

CString CCatalogObject::NewSetText() const {
  CString sql;
  // The NULL container marks a row that stands under no other object.
  sql.Format("insert into OBORG(CONTAINER_ID,OBJECTID,SEQUENCE,SERIAL,LAST_SUCCESS,LAST_ATTEMPT) values (NULL, %ld,"
             " NULL, 'Y', NULL, NULL)", m_nObjectId);
  return sql;
}

CString CCatalogObject::InstanceText() const {
  CString sql = "update OBINST SET CHANGEDATE = CURRENT TIMESTAMP, OBJECTNAME = " + CatalogSql::SqlValue(m_strName);
  CString rest;
  // The type is part of the condition, so a row stored under another type is left unchanged.
  rest.Format(", ENABLED = %d, VERSION = %s WHERE OBJECTID = %ld AND TYPE = %d", m_nFlags & Enabled,
              (LPCTSTR)NumberText(m_dVersion), m_nObjectId, m_nType);
  return sql + rest;
}

CString CCatalogObject::JobDeleteText() const {
  CString sql;
  sql.Format("delete from JOBSCHED where OBJECTID = %ld", m_nObjectId);
  return sql;
}

CString CCatalogObject::JobInsertText() const {
  CString sql;
  // There is no column list, so the four values must follow the table's column order.
  sql.Format("insert into JOBSCHED values(%ld, %s, %s, NULL)", m_nObjectId,
             (LPCTSTR)CatalogSql::SqlValue(m_strScheduleEntry), (LPCTSTR)CatalogSql::SqlValue(m_strJobName));
  return sql;
}

CString CCatalogObject::AttributeDeleteText() const {
  CString sql;
  // Takes every keyword of the object, so one dropped from the map also disappears from the table
  // when the rest are inserted again.
  sql.Format("delete from OBATR where OBJECTID = %ld", m_nObjectId);
  return sql;
}

CString CCatalogObject::AttributeInsertText(const CString& keyword, const CString& value) const {
  CString sql;
  // Values go in by position here too, with NULL for the second column.
  sql.Format("insert into OBATR values ( %ld, NULL, %s, %s )", m_nObjectId, (LPCTSTR)CatalogSql::Quoted(keyword),
             (LPCTSTR)CatalogSql::Quoted(value));
  return sql;
}
