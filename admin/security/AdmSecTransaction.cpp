/*
 * Wraps a save's calls in one host transaction: AdmSecBeginSave opens it, AdmSecEndSave commits or
 * rolls back and switches transactions off again. The demo source skips both steps.
 */
#include "AdmSecTransaction.h"

#include <KvlDatasource.h>

BOOL AdmSecBeginSave(KvlDatasource& datasource) {
  if (datasource.IsKestrovaDemoDatasource()) return TRUE;
  return datasource.EnableTransactions(1) && datasource.StartTransaction();
}

BOOL AdmSecEndSave(KvlDatasource& datasource, BOOL sent, CStringArray& messages) {
  if (datasource.IsKestrovaDemoDatasource()) return sent;
  const BOOL saved = sent && datasource.Commit();
  if (sent && !saved) messages.Append(datasource.GetErrors());
  if (!saved) datasource.Rollback();
  datasource.EnableTransactions(0);
  return saved;
}
