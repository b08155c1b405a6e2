// KvlExpressionBuilder: the services of the query builder's expression
// windows that other windows call without one: the join check run before a
// statement is accepted.
#pragma once

#include "KvsqlExport.h"

class DulSelectStatement;

class KVSQL_EXPORT KvlExpressionBuilder {
public:
    // Checks the joins of SELECT subQuery, or with a negative number each
    // SELECT until one reports. A cross join is shown and accepted; tables
    // without join conditions are asked about. Non-zero accepts.
    static int ValidateJoins(DulSelectStatement& statement, int subQuery);
};
