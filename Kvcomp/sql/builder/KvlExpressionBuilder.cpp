// KvlExpressionBuilder: the join check.
#include "KvlExpressionBuilder.h"

#include "BuilderTexts.h"
#include "DulMessageBox.h"
#include "DulSelectStatement.h"
#include "KvlSubQuery.h"

#include <mfc/KvHooks.h>

namespace {

const unsigned kTablesNotJoined = 19020;

// 1 accepted, 0 declined, -1 nothing to report.
int CheckJoins(const KvlSubQuery& query)
{
    CString message;
    // A cross join returns here, so the same SELECT is not also asked about missing join
    // conditions.
    if (query.DetectCrossJoins(message)) {
        DulMessageBox(message, MB_OK | MB_ICONINFORMATION);
        return 1;
    }
    message.Empty();
    if (!query.DetectCartesianProducts(message))
        return -1;
    return DulMessageBox(builder_texts::Text(kTablesNotJoined, message), MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : 0;
}

} // namespace

int KvlExpressionBuilder::ValidateJoins(DulSelectStatement& statement, int subQuery)
{
    if (subQuery >= 0) {
        const KvlSubQuery* query = statement.GetSubQueryAt(subQuery);
        // Only a declined question gives 0: a null SELECT and the -1 of nothing to report both
        // accept.
        return query == nullptr || CheckJoins(*query) != 0;
    }
    for (int i = 0; i < statement.NumberOfSubQueries(); ++i) {
        const int answer = CheckJoins(*statement.GetSubQueryAt(i));
        // Both 0 and 1 end the loop, so a cross join accepted in SELECT 0 leaves SELECT 1
        // unchecked.
        if (answer >= 0)
            return answer;
    }
    return 1;
}
