/*
 * Joins the ids with commas in the order given; an empty list gives an empty text.
 */
#include "DefinitionIds.h"

CString JoinedIds(const std::vector<long>& ids) {
  CString joined;
  for (long id : ids) {
    CString number;
    number.Format("%ld", id);
    if (!joined.IsEmpty()) joined += ",";
    joined += number;
  }
  return joined;
}
