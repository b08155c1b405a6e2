// DulSqlObject: the base of the SQL object model. So far it holds the grammar
// entries that callers pass to DulSqlParser::ParseSqlText to parse a single
// clause or expression; the object model adds the rest of the class.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

class DulDataSource;

class KVSQL_EXPORT DulSqlObject {
public:
    // Puts a reserved word in double quotes (upper-cased unless the data
    // source keeps the case of quoted names); 1 when it did, else 0.
    static int QuoteKeyWord(CString& name, DulDataSource* dataSource);

    static const int kParseTreeEntry = 430;
    static const int kSqlStatementEntry = 429;
    static const int kSelectEntry = 428;
    static const int kSubQueryEntry = 427;
    static const int kSelectListEntry = 426;
    static const int kSelectItemEntry = 425;
    static const int kFromClauseEntry = 424;
    static const int kTableAliasEntry = 423;
    static const int kTableNameEntry = 422;
    static const int kWhereClauseEntry = 421;
    static const int kHavingClauseEntry = 420;
    static const int kSearchConditionEntry = 419;
    static const int kPredicateEntry = 418;
    static const int kComparePredicateEntry = 417;
    static const int kValueListEntry = 416;
    static const int kGroupByClauseEntry = 415;
    static const int kColumnSeriesEntry = 414;
    static const int kOrderByClauseEntry = 413;
    static const int kSortListEntry = 412;
    static const int kSortSpecEntry = 411;
    static const int kColumnRefEntry = 410;
    static const int kLiteralEntry = 409;
    // Entry 408 parses a variable; it has no constant.
    static const int kCaseValue = 407;
    static const int kWhenClauseSimple = 406;
    static const int kWhenClauseSearched = 405;
    static const int kThenClause = 404;
    static const int kElseClause = 403;
};
