// DulResultColumn: what the ROLAP property of its select item asks of the
// column: whether the cube shows it, and its constraint texts as conditions.
#include "DulResultColumn.h"

#include "DulPredicate.h"
#include "DulSqlError.h"
#include "KvlRolapProperty.h"

namespace {

const unsigned kConstraintRefused = 22003;
const unsigned kPredicateSource = 22288;

const KvlRolapProperty* RolapPropertyOf(const KvlSelectItem& item)
{
    return dynamic_cast<const KvlRolapProperty*>(item->GetProperty(KvlRolapProperty::kRolapProperty, 0));
}

CString LeftOperand(const DulPredicate& predicate)
{
    CString left, op, right, right2;
    Conjunction conjunction;
    int negation;
    predicate.GetElements(left, op, right, right2, conjunction, negation);
    return left;
}

} // namespace

int DulResultColumn::ColumnIsSuppressed(int propertyType) const
{
    if (propertyType != KvlRolapProperty::kRolapProperty)
        return 0;
    const KvlRolapProperty* rolap = RolapPropertyOf(m_item);
    return rolap != nullptr && !rolap->IsDisplayInCube();
}

int DulResultColumn::GetRolapConstraints(int clause, CString& out)
{
    return GetRolapConstraints(clause, out, SqlError());
}

// Each constraint is written right after the column's text, so it must
// stay one predicate over the column: S + constraint parses at the
// predicate entry and its left operand is S itself.
int DulResultColumn::GetRolapConstraints(int clause, CString& out, DulSqlError& error) const
{
    const int summary = IsSummaryColumn();
    const KvlRolapProperty* rolap = RolapPropertyOf(m_item);
    if ((clause == 1 && summary) || (clause == 2 && !summary) || rolap == nullptr ||
        rolap->NumberOfConstraints() == 0)
        return !out.IsEmpty();
    CString column;
    GetSystemText(column, 0, 0);
    const CString own = LeftOperand(DulPredicate(column + " IS NULL", ConjunctionNone, 0));
    const SqlDataType type = const_cast<DulResultColumn*>(this)->GetResultType();
    const int pairs = type == SqlDate || type == SqlTimeStamp;
    CString list;
    for (int i = 0; i < rolap->NumberOfConstraints(); i += pairs ? 2 : 1) {
        CString entry;
        for (int k = i; k <= i + pairs && k < rolap->NumberOfConstraints(); ++k) {
            const CString text = column + rolap->ConstraintAt(k);
            const DulPredicate check(text, ConjunctionNone, 0);
            if (check.GetSqlError()->HasError() || LeftOperand(check) != own) {
                error.SetError(kConstraintRefused, kPredicateSource, DulSqlError::kNoCodeAvailable,
                               DulSqlError::SqlModelError);
                error.SetSqlText(rolap->ConstraintAt(k));
                return !out.IsEmpty();
            }
            entry += (k > i ? " AND " : "") + text;
        }
        list += (list.IsEmpty() ? "" : " OR ") + entry;
    }
    out += (out.IsEmpty() ? "(" : " AND (") + list + ")";
    return 1;
}
