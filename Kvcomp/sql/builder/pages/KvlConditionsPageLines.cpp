// KvlConditionsPage: the commands on the selected lines: AND and OR, NOT,
// grouping, removing, moving and the properties callback. A change that
// would turn a condition into a join condition is announced first and can
// be cancelled.
#include "KvlConditionsPage.h"
#include "KvlConditionBuilder.h"

#include "BuilderTexts.h"
#include "DulMessageBox.h"
#include "DulPredicate.h"
#include "DulSelectStatement.h"
#include "KvlSubQuery.h"

#include <KvWnd.h>

#include <QListWidget>

#include <memory>

namespace {

constexpr unsigned kPageJoinNotice = 18039;

} // namespace

void KvlConditionsPage::Changed(int first, int last)
{
    SetModified(TRUE);
    ResetConditionList(first, last);
    m_list->setFocus();
}

bool KvlConditionsPage::JoinNoticeAccepted(const CString& text)
{
    return DulMessageBox(builder_texts::Text(kPageJoinNotice, text), MB_OKCANCEL | MB_ICONINFORMATION, KvWnd(this)) !=
           IDCANCEL;
}

bool KvlConditionsPage::PossibleJoin(int line, CString& text) const
{
    DulPredicate predicate;
    if (line < 0 || !m_searchList.GetPredicateAt(line, predicate))
        return false;
    if (!predicate.PossibleJoinCondition(FirstSubQuery().GetFromClause()))
        return false;
    predicate.GetPredicateText(text);
    return true;
}

// A line joined with AND to a join condition before it becomes part of the
// join; a negated condition stays a condition.
CString KvlConditionsPage::JoinTextForAnd(int line) const
{
    CString text, previousText;
    if (!PossibleJoin(line, text))
        return CString();
    const bool negated = m_searchList.GetNegateAt(line) != 0;
    const bool previous = PossibleJoin(line - 1, previousText);
    const bool previousNegated = previous && m_searchList.GetNegateAt(line - 1) != 0;
    if (!(previous && !previousNegated) && negated)
        return CString();
    if (!previous || previousNegated)
        return text;
    return negated ? previousText : previousText + ", " + text;
}

void KvlConditionsPage::OnAnd()
{
    if (SelectionCount() != 1)
        return;
    const int line = m_first;
    const Conjunction now = m_searchList.GetConjunctionAt(line);
    if (now == ConjunctionNone)
        return;
    const Conjunction next = now == ConjunctionAnd ? ConjunctionOr : ConjunctionAnd;
    if (next == ConjunctionAnd) {
        const CString text = JoinTextForAnd(line);
        if (!text.IsEmpty() && !JoinNoticeAccepted(text))
            return;
    }
    m_searchList.SetConjunctionAt(line, next);
    Changed(line, line);
}

void KvlConditionsPage::OnNot()
{
    const int first = m_first, last = m_last;
    if (SelectionCount() == 1) {
        // Without its NOT a condition ANDed with its neighbours may be a join.
        CString text;
        if (m_searchList.GetNegateAt(first) && m_searchList.GetConjunctionAt(first) != ConjunctionOr &&
            PossibleJoin(first, text) &&
            (first == Count() - 1 || m_searchList.GetConjunctionAt(first + 1) == ConjunctionAnd) &&
            !JoinNoticeAccepted(text))
            return;
        m_searchList.NegateAt(first);
    } else if (SelectionCount() > 1 && m_searchList.PredicatesAreGrouped(first, last)) {
        m_searchList.NegateGroup(first, last);
    } else {
        return;
    }
    Changed(first, last);
}

void KvlConditionsPage::OnGroup()
{
    const int first = m_first, last = m_last;
    if (SelectionCount() < 2)
        return;
    if (m_searchList.PredicatesAreGrouped(first, last)) {
        if (!m_searchList.UngroupPredicates(first, last)) {
            KvlConditionBuilder::ShowSqlError(*m_searchList.GetSqlError(), KvWnd(this));
            return;
        }
    } else if (m_searchList.PredicatesAreGroupable(first, last)) {
        m_searchList.GroupPredicates(first, last);
    } else {
        return;
    }
    Changed(first, last);
}

void KvlConditionsPage::OnRemove()
{
    if (SelectionCount() < 1)
        return;
    const int first = m_first;
    while (m_last >= m_first)
        m_searchList.DeletePredicateAt(m_last--);
    const int line = std::min(first, Count() - 1);
    Changed(line, line);
}

// Whether lines upper and upper + 1 may trade places: both lie in one
// clause and neither is inside a group the other is not in.
int KvlConditionsPage::CanMove(int upper) const
{
    return upper >= 0 && upper + 1 < Count() && m_searchList.PredicatesAreGroupable(upper, upper + 1);
}

// Takes line `taken` out and puts it in front of line `upper`; the AND and
// OR stay where they were, and a pair that was grouped stays grouped.
void KvlConditionsPage::MoveLine(int upper, int taken, int selectAfter)
{
    const int grouped = m_searchList.PredicatesAreGrouped(upper, upper + 1);
    const Conjunction upperConjunction = m_searchList.GetConjunctionAt(upper);
    std::unique_ptr<DulPredicate> predicate(m_searchList.RemovePredicateAt(taken));
    if (predicate == nullptr)
        return;
    const Conjunction takenConjunction = predicate->GetConjunction();
    predicate->SetConjunction(upperConjunction);
    if (m_searchList.AddPredicate(predicate.get(), upper)->HasError()) {
        // Nothing is lost: the line goes back where it was.
        predicate->SetConjunction(takenConjunction);
        m_searchList.AddPredicate(predicate.get(), taken);
        Changed(taken, taken);
        return;
    }
    m_searchList.SetConjunctionAt(upper + 1, takenConjunction);
    if (grouped)
        m_searchList.GroupPredicates(upper, upper + 1);
    Changed(selectAfter, selectAfter);
}

void KvlConditionsPage::OnMoveUp()
{
    const int line = m_first;
    if (SelectionCount() >= 1 && CanMove(line - 1))
        MoveLine(line - 1, line, line - 1);
}

void KvlConditionsPage::OnMoveDown()
{
    const int line = m_first;
    if (SelectionCount() >= 1 && CanMove(line))
        MoveLine(line, line + 1, line + 1);
}

void KvlConditionsPage::OnProperties()
{
    if (m_callback == nullptr || SelectionCount() < 1)
        return;
    WriteSearchList();
    m_callback(m_statement, static_cast<unsigned long>(m_first), KvWnd(this));
    ReadSearchList();
}

void KvlConditionsPage::OnDoubleClick()
{
    if (m_callback != nullptr)
        OnProperties();
    else
        OnEdit();
}
