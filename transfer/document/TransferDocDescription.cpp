// The document's description of its definition, rebuilt after each change
// and shown by its views.
#include "CTransferDoc.h"

#include "CTransferApp.h"
#include "CTransferDefinition.h"
#include "DefinitionDescription.h"

#include <DulConditionClause.h>
#include <DulFromClause.h>
#include <DulGroupByClause.h>
#include <DulJoin.h>
#include <DulJoinList.h>
#include <DulOrderByClause.h>

namespace {

// The joins, WHERE, HAVING, GROUP BY and ORDER BY of the first member.
SourceClauses Clauses(DulSelectStatement& select) {
  SourceClauses clauses;
  clauses.valid = true;
  if (select.NumberOfSubQueries() == 0) return clauses;
  for (int position = 1; position < select.FromClause(0).GetNumberOfTables(); ++position) {
    const DulJoinList* joins = select.GetJoinList(position, 0);
    for (int i = 0; joins != nullptr && i < joins->GetNumberOfJoins(); ++i) {
      CString text;
      joins->GetJoinAt(i)->GetDisplayText(text);
      clauses.joins.push_back(text);
    }
  }
  select.WhereClause(0).GetFormattedText(clauses.where);
  select.HavingClause(0).GetFormattedText(clauses.having);
  select.GroupByClause(0).GetFormattedText(clauses.groupBy);
  select.OrderByClause().GetFormattedText(clauses.orderBy);
  return clauses;
}

}  // namespace

void CTransferDoc::BuildDescription(BOOL setModified) {
  const SourceClauses clauses = m_bSourceValid ? Clauses(m_select) : SourceClauses();
  m_strDescription = DescribeDefinition(*m_pDefinition, TransferApp()->m_strLastControlServer, clauses);
  if (setModified) SetModifiedFlag(TRUE);
  UpdateAllViews(nullptr, 0, nullptr);
}
