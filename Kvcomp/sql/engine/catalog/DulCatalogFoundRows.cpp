// DulCatalogFoundRows: answers compared by their exact bytes, a list of them
// dropped whole when the state moves or it grows past its bound.
#include "DulCatalogFoundRows.h"

#include <cstring>

namespace {

// A list is asked for a few names: more than this means answers that no
// longer come back, and they go.
const size_t kMostAnswers = 256;

// The same bytes; the first byte (an empty text's terminator) tells most
// names apart at once.
bool SameText(const CString& a, const CString& b)
{
    const int length = a.GetLength();
    const char* x = a;
    const char* y = b;
    return length == b.GetLength() && x[0] == y[0] && std::memcmp(x, y, static_cast<size_t>(length)) == 0;
}

} // namespace

bool DulCatalogFoundRows::Find(const State& state, int column, long from, const CString& value, long& hit) const
{
    if (!(state == m_state))
        return false;
    for (const Answer& answer : m_answers) {
        if (answer.column == column && answer.from == from && SameText(answer.value, value)) {
            hit = answer.hit;
            return true;
        }
    }
    return false;
}

void DulCatalogFoundRows::Keep(const State& state, int column, long from, const CString& value, long hit) const
{
    if (!(state == m_state) || m_answers.size() >= kMostAnswers) {
        m_answers.clear();
        m_state = state;
    }
    m_answers.push_back(Answer{column, from, value, hit});
}
