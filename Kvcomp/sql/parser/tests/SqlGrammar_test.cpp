// The SQL grammar: the tree and the rebuilt text of statements and clauses at
// every grammar entry, the join kinds, and the syntax-error messages.
#include "AstTestSupport.h"
#include "DulGrammarCodes.h"
#include "DulSqlObject.h"
#include "DulSqlParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// One row of the table below. The text is parsed at the entry, the result is compared with the
// dump and the rebuilt text, and the rebuilt text is then parsed once more. The members point to
// string literals, so a row owns nothing and there is nothing to free.
struct ParseCase {
    // The goal the whole text must match. The rows run from 430, a statement list, down to 403, an
    // ELSE part, and the goal decides the root: a select comes as 430[-35[-40[...]]] at 430, as
    // -35[-40[...]] at 429 and as -40[...] at 427. The numbers just outside, 402 and 431, are
    // refused in the error table further down.
    int entry;
    const char* text;
    // A leaf is written as code, colon and quoted text, an inner node as code and bracketed
    // children: B.C is -231[-232:"B" -351:"." -232:"C"]. The brackets show how operators bind. In
    // `A ** 2 ** 3` the first power is the left operand of the second, so powers group from the
    // left, and in `-A ** 2` the minus sits below the power, so it binds tighter.
    const char* tree;    // DumpTree of the goal's tree
    // This is a normal form and not the source text. `A AS X` becomes `A X`, `COUNT(A)` becomes
    // `COUNT( A )`, and `+A` in a select list loses its sign, though `+4` in an IN list stays as
    // `+ 4`. Keywords and names keep the case they were typed in, but `*libl` is written as
    // `*LIBL`. A new row needs its expected text written by these rules.
    const char* rebuilt; // its text as GetString builds it
};

// Node codes: 430 statement list, -35 select, -40 sub-query, -260 select list,
// -261 select item, -251 expression, -257 primary, -231 column, -270 FROM,
// -215 table alias, -210 qualified name (see DulGrammarCodes.h).
const ParseCase kParseCases[] = {
    {430, R"~(SELECT * FROM LIB/TAB)~",
     R"~(430[-35[-40[38:"SELECT" -260[-355:"*"] 225:"FROM" -270[-215[-210[-211:"LIB" -354:"/" -211:"TAB"]]]]]])~",
     R"~(SELECT * FROM LIB/TAB)~"},
    {430, R"~(SELECT A AS X FROM T)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-231[-232:"A"]]] -214:"X"]] 225:"FROM" -270[-215[-210[-211:"T"]]]]]])~",
     R"~(SELECT A X FROM T)~"},
    {430, R"~(select a from t;)~",
     R"~(430[-35[-40[38:"select" -260[-261[-251[-257[-231[-232:"a"]]]]] 225:"from" -270[-215[-210[-211:"t"]]]]]])~",
     R"~(select a from t)~"},
    {430, R"~(SELECT DISTINCT A, B.C FROM T1 A1 LEFT OUTER JOIN LIB.T2 ON A1.X = T2.X)~",
     R"~(430[-35[-40[38:"SELECT" -406:"DISTINCT" -260[-261[-251[-257[-231[-232:"A"]]]] -350:"," -261[-251[-257[-231[-232:"B" -351:"." -232:"C"]]]]] 225:"FROM" -270[-340[-215[-210[-211:"T1"] -214:"A1"] -343[231:"LEFT" 234:"OUTER" 237:"JOIN"] -215[-210[-211:"LIB" -351:"." -211:"T2"]] 238:"ON" -280[-281[-247[-241[-251[-257[-231[-232:"A1" -351:"." -232:"X"]]] -357:"=" -251[-257[-231[-232:"T2" -351:"." -232:"X"]]]]]]]]]]]])~",
     R"~(SELECT DISTINCT A, B.C FROM T1 A1 LEFT OUTER JOIN LIB.T2 ON A1.X = T2.X)~"},
    {430, R"~(SELECT ALL T.*, A.B.C.D FROM T)~",
     R"~(430[-35[-40[38:"SELECT" -405:"ALL" -260[-261[-251[-257[-231[-232:"T" -351:"." -355:"*"]]]] -350:"," -261[-251[-257[-231[-232:"A" -351:"." -232:"B" -351:"." -232:"C" -351:"." -232:"D"]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]]]]])~",
     R"~(SELECT ALL T.*, A.B.C.D FROM T)~"},
    {430, R"~(SELECT A FROM T1 JOIN T2 ON T1.A = T2.A JOIN T3 ON T2.B = T3.B)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-231[-232:"A"]]]]] 225:"FROM" -270[-346[-340[-215[-210[-211:"T1"]] -342[237:"JOIN"] -215[-210[-211:"T2"]] 238:"ON" -280[-281[-247[-241[-251[-257[-231[-232:"T1" -351:"." -232:"A"]]] -357:"=" -251[-257[-231[-232:"T2" -351:"." -232:"A"]]]]]]]] -342[237:"JOIN"] -215[-210[-211:"T3"]] 238:"ON" -280[-281[-247[-241[-251[-257[-231[-232:"T2" -351:"." -232:"B"]]] -357:"=" -251[-257[-231[-232:"T3" -351:"." -232:"B"]]]]]]]]]]]])~",
     R"~(SELECT A FROM T1 JOIN T2 ON T1.A = T2.A JOIN T3 ON T2.B = T3.B)~"},
    {430, R"~(SELECT A FROM T1 JOIN T2 JOIN T3 ON T2.X = T3.X ON T1.X = T2.X)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-231[-232:"A"]]]]] 225:"FROM" -270[-340[-215[-210[-211:"T1"]] -342[237:"JOIN"] -340[-215[-210[-211:"T2"]] -342[237:"JOIN"] -215[-210[-211:"T3"]] 238:"ON" -280[-281[-247[-241[-251[-257[-231[-232:"T2" -351:"." -232:"X"]]] -357:"=" -251[-257[-231[-232:"T3" -351:"." -232:"X"]]]]]]]] 238:"ON" -280[-281[-247[-241[-251[-257[-231[-232:"T1" -351:"." -232:"X"]]] -357:"=" -251[-257[-231[-232:"T2" -351:"." -232:"X"]]]]]]]]]]]])~",
     R"~(SELECT A FROM T1 JOIN T2 JOIN T3 ON T2.X = T3.X ON T1.X = T2.X)~"},
    {430, R"~(SELECT A FROM (T1 INNER JOIN T2 ON X = Y) CROSS JOIN T3)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-231[-232:"A"]]]]] 225:"FROM" -270[-346[-340[-215[-210[-211:"T1"]] -342[236:"INNER" 237:"JOIN"] -215[-210[-211:"T2"]] 238:"ON" -280[-281[-247[-241[-251[-257[-231[-232:"X"]]] -357:"=" -251[-257[-231[-232:"Y"]]]]]]]] -349[230:"CROSS" 237:"JOIN"] -215[-210[-211:"T3"]]]]]]])~",
     R"~(SELECT A FROM T1 INNER JOIN T2 ON X = Y CROSS JOIN T3)~"},
    {430, R"~(SELECT * FROM *libl/T, * CURLIB / U, *DUL.V)~",
     R"~(430[-35[-40[38:"SELECT" -260[-355:"*"] 225:"FROM" -270[-215[-210[-407:"*LIBL" -354:"/" -211:"T"]] -350:"," -215[-210[-407:"*CURLIB" -354:"/" -211:"U"]] -350:"," -215[-210[-407:"*DUL" -351:"." -211:"V"]]]]]])~",
     R"~(SELECT * FROM *LIBL/T, *CURLIB/U, *DUL.V)~"},
    // Rebuilt texts that must read back as the same tree: the blank that keeps
    // "/ *LIBL" from opening a comment, the AS before a unit of time, and the
    // parentheses of CALL arguments.
    {430, R"~(SELECT * FROM L1/ *LIBL/T3)~",
     R"~(430[-35[-40[38:"SELECT" -260[-355:"*"] 225:"FROM" -270[-215[-210[-211:"L1" -354:"/" -407:"*LIBL" -354:"/" -211:"T3"]]]]]])~",
     R"~(SELECT * FROM L1/ *LIBL/T3)~"},
    {430, R"~(SELECT ORDDT AS YEAR FROM T)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-231[-232:"ORDDT"]]] 216:"AS" -596:"YEAR"]] 225:"FROM" -270[-215[-210[-211:"T"]]]]]])~",
     R"~(SELECT ORDDT AS YEAR FROM T)~"},
    {430, R"~({CALL MYLIB/MYPROC(?, ?, 'X', 1)})~",
     R"~(430[-32[-370[34:"{"] 89:"CALL" -32[-120[-211:"MYLIB" -354:"/" -211:"MYPROC"] -352:"(" -126[-121[-124:"?"] -350:"," -121[-124:"?"] -350:"," -121[-124[-305:"'X'"]] -350:"," -121[-124[-304[25:"1"]]]] -353:")"] -371[35:"}"]]])~",
     R"~({ CALL MYLIB / MYPROC( ?, ?, 'X', 1 ) })~"},
    {430, R"~(SELECT * FROM &&&kvserverlibrary/T:MBR, LIB//T2, L1.*LIBL.T3)~",
     R"~(430[-35[-40[38:"SELECT" -260[-355:"*"] 225:"FROM" -270[-215[-210[-113[-114:"&&&KvServerLibrary"] -354:"/" -211:"T" -216[7:":" -211:"MBR"]]] -350:"," -215[-210[-211:"LIB" -354:"/" -354:"/" -211:"T2"]] -350:"," -215[-210[-211:"L1" -351:"." -407:"*LIBL" -351:"." -211:"T3"]]]]]])~",
     R"~(SELECT * FROM &&&KvServerLibrary/T:MBR, LIB//T2, L1.*LIBL.T3)~"},
    {430, R"~(SELECT A FROM T UNION SELECT B FROM U UNION ALL SELECT C FROM V ORDER BY 1 DESC, A ASC FOR FETCH ONLY OPTIMIZE FOR 10 ROWS)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-231[-232:"A"]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]]] -259:"UNION" -40[38:"SELECT" -260[-261[-251[-257[-231[-232:"B"]]]]] 225:"FROM" -270[-215[-210[-211:"U"]]]] -259:"UNION" 195:"ALL" -40[38:"SELECT" -260[-261[-251[-257[-231[-232:"C"]]]]] 225:"FROM" -270[-215[-210[-211:"V"]]]] -274[239:"ORDER" 227:"BY" -278[-277[25:"1" -404:"DESC"] -350:"," -277[-231[-232:"A"] -403:"ASC"]]] -275[224:"FOR" 219:"FETCH" 220:"ONLY"] -279[221:"OPTIMIZE" 224:"FOR" 25:"10" 223:"ROWS"]]])~",
     R"~(SELECT A FROM T UNION SELECT B FROM U UNION ALL SELECT C FROM V ORDER BY 1 DESC, A ASC FOR FETCH ONLY OPTIMIZE FOR 10 ROWS)~"},
    {430, R"~(SELECT A FROM T OPTIMIZE FOR 1 ROW FOR FETCH ONLY)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-231[-232:"A"]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]]] -279[221:"OPTIMIZE" 224:"FOR" 25:"1" 222:"ROW"] -275[224:"FOR" 219:"FETCH" 220:"ONLY"]]])~",
     R"~(SELECT A FROM T OPTIMIZE FOR 1 ROW FOR FETCH ONLY)~"},
    {430, R"~(SELECT A, COUNT(*) FROM T GROUP BY A, B + 1 HAVING COUNT( * ) > 1)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-231[-232:"A"]]]] -350:"," -261[-251[-257[-296[207:"COUNT" -352:"(" -355:"*" -353:")"]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]] -272[226:"GROUP" 227:"BY" -230[-251[-257[-231[-232:"A"]]] -350:"," -251[-251[-257[-231[-232:"B"]] 9:"+" -257[-300[-304[25:"1"]]]]]]] -273[228:"HAVING" -280[-281[-247[-241[-251[-257[-296[207:"COUNT" -352:"(" -355:"*" -353:")"]]] 16:">" -251[-257[-300[-304[25:"1"]]]]]]]]]]]])~",
     R"~(SELECT A, COUNT( * ) FROM T GROUP BY A, B + 1 HAVING COUNT( * ) > 1)~"},
    {430, R"~(SELECT A FROM T WHERE A = 1 AND B <> 'x' OR NOT (C > 2 OR D <= 3))~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-231[-232:"A"]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]] -271[241:"WHERE" -280[-281[-247[-241[-251[-257[-231[-232:"A"]]] -357:"=" -251[-257[-300[-304[25:"1"]]]]]]] 192:"AND" -281[-247[-241[-251[-257[-231[-232:"B"]]] 21:"<>" -251[-257[-300[-305:"'x'"]]]]]] 193:"OR" -281[-402:"NOT" -282[-352:"(" -280[-281[-247[-241[-251[-257[-231[-232:"C"]]] 16:">" -251[-257[-300[-304[25:"2"]]]]]]] 193:"OR" -281[-247[-241[-251[-257[-231[-232:"D"]]] 19:"<=" -251[-257[-300[-304[25:"3"]]]]]]]] -353:")"]]]]]]])~",
     R"~(SELECT A FROM T WHERE A = 1 AND B <> 'x' OR NOT( C > 2 OR D <= 3 ))~"},
    {430, R"~(SELECT A FROM T WHERE (A + 1) >= 2 AND A < (SELECT MAX(B) FROM U))~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-231[-232:"A"]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]] -271[241:"WHERE" -280[-281[-247[-241[-251[-257[-256[-352:"(" -251[-251[-257[-231[-232:"A"]] 9:"+" -257[-300[-304[25:"1"]]]]] -353:")"]]] 17:">=" -251[-257[-300[-304[25:"2"]]]]]]] 192:"AND" -281[-247[-241[-251[-257[-231[-232:"A"]]] 18:"<" -63[-352:"(" -40[38:"SELECT" -260[-261[-251[-257[-296[209:"MAX" -352:"(" -251[-257[-231[-232:"B"]]] -353:")"]]]]] 225:"FROM" -270[-215[-210[-211:"U"]]]] -353:")"]]]]]]]]])~",
     R"~(SELECT A FROM T WHERE ( A + 1 ) >= 2 AND A <( SELECT MAX( B ) FROM U ))~"},
    {430, R"~(SELECT A FROM T WHERE A IN (1, -2, CURRENT DATE, &V) AND B NOT IN (SELECT B FROM U))~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-231[-232:"A"]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]] -271[241:"WHERE" -280[-281[-247[-243[-251[-257[-231[-232:"A"]]] 199:"IN" -265[-352:"(" -300[-304[25:"1"]] -350:"," -300[-304[10:"-" -304[25:"2"]]] -350:"," -310[217:"CURRENT" -582:"DATE"] -350:"," -112[31:"&V"] -353:")"]]]] 192:"AND" -281[-247[-243[-251[-257[-231[-232:"B"]]] -402:"NOT" 199:"IN" -63[-352:"(" -40[38:"SELECT" -260[-261[-251[-257[-231[-232:"B"]]]]] 225:"FROM" -270[-215[-210[-211:"U"]]]] -353:")"]]]]]]]]])~",
     R"~(SELECT A FROM T WHERE A IN( 1, - 2, CURRENT DATE, &V ) AND B NOT IN( SELECT B FROM U ))~"},
    {430, R"~(SELECT A FROM T WHERE A IN ('x', 2.5, 1.5E3, NULL, 7, X'0F', +4, .5))~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-231[-232:"A"]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]] -271[241:"WHERE" -280[-281[-247[-243[-251[-257[-231[-232:"A"]]] 199:"IN" -265[-352:"(" -300[-305:"'x'"] -350:"," -300[-304[24:"2.5"]] -350:"," -300[-304[23:"1.5E3"]] -350:"," -300[257:"NULL"] -350:"," -300[-304[25:"7"]] -350:"," -300[-302:"X'0F'"] -350:"," -300[-304[9:"+" -304[25:"4"]]] -350:"," -300[-304[24:".5"]] -353:")"]]]]]]]]])~",
     R"~(SELECT A FROM T WHERE A IN( 'x', 2.5, 1.5E3, NULL, 7, X'0F', + 4, .5 ))~"},
    {430, R"~(SELECT A FROM T WHERE A LIKE 'a%' ESCAPE '\' AND B NOT LIKE ? AND C LIKE USER AND D IS NOT NULL AND E IS NULL)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-231[-232:"A"]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]] -271[241:"WHERE" -280[-281[-247[-244[-251[-257[-231[-232:"A"]]] 201:"LIKE" -305:"'a%'" -374[202:"ESCAPE" -305:"'\'"]]]] 192:"AND" -281[-247[-244[-251[-257[-231[-232:"B"]]] -402:"NOT" 201:"LIKE" -125:"?"]]] 192:"AND" -281[-247[-244[-251[-257[-231[-232:"C"]]] 201:"LIKE" 258:"USER"]]] 192:"AND" -281[-247[-245[-251[-257[-231[-232:"D"]]] 200:"IS" -402:"NOT" 257:"NULL"]]] 192:"AND" -281[-247[-245[-251[-257[-231[-232:"E"]]] 200:"IS" 257:"NULL"]]]]]]]])~",
     R"~(SELECT A FROM T WHERE A LIKE 'a%' ESCAPE '\' AND B NOT LIKE ? AND C LIKE USER AND D IS NOT NULL AND E IS NULL)~"},
    {430, R"~(SELECT A FROM T WHERE A NOT BETWEEN 1 AND 2 AND EXISTS (SELECT * FROM U) AND A = SOME (SELECT B FROM U))~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-231[-232:"A"]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]] -271[241:"WHERE" -280[-281[-247[-240[-251[-257[-231[-232:"A"]]] -402:"NOT" 197:"BETWEEN" -251[-257[-300[-304[25:"1"]]]] 192:"AND" -251[-257[-300[-304[25:"2"]]]]]]] 192:"AND" -281[-247[-242[198:"EXISTS" -63[-352:"(" -40[38:"SELECT" -260[-355:"*"] 225:"FROM" -270[-215[-210[-211:"U"]]]] -353:")"]]]] 192:"AND" -281[-247[-246[-251[-257[-231[-232:"A"]]] -357:"=" 203:"SOME" -63[-352:"(" -40[38:"SELECT" -260[-261[-251[-257[-231[-232:"B"]]]]] 225:"FROM" -270[-215[-210[-211:"U"]]]] -353:")"]]]]]]]]])~",
     R"~(SELECT A FROM T WHERE A NOT BETWEEN 1 AND 2 AND EXISTS( SELECT * FROM U ) AND A = SOME( SELECT B FROM U ))~"},
    {430, R"~(SELECT CASE WHEN A = 1 THEN 'one' ELSE 'other' END, CASE A WHEN 1 THEN 'one' WHEN 2 THEN 'two' END FROM T)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-262[90:"CASE" -285[-288[243:"WHEN" -280[-281[-247[-241[-251[-257[-231[-232:"A"]]] -357:"=" -251[-257[-300[-304[25:"1"]]]]]]]]] -283[244:"THEN" -257[-300[-305:"'one'"]]]] -284[245:"ELSE" -257[-300[-305:"'other'"]]] 246:"END"]]]] -350:"," -261[-251[-257[-262[90:"CASE" -286[-289[-257[-231[-232:"A"]]] -287[243:"WHEN" -257[-300[-304[25:"1"]]]] -283[244:"THEN" -257[-300[-305:"'one'"]]] -287[243:"WHEN" -257[-300[-304[25:"2"]]]] -283[244:"THEN" -257[-300[-305:"'two'"]]]] 246:"END"]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]]]]])~",
     R"~(SELECT CASE WHEN A = 1 THEN 'one' ELSE 'other' END, CASE A WHEN 1 THEN 'one' WHEN 2 THEN 'two' END FROM T)~"},
    {430, R"~(SELECT A + B - C, -A, +A, A * 2 || 'x', A / B CONCAT C FROM T)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-251[-251[-251[-257[-231[-232:"A"]] 9:"+" -257[-231[-232:"B"]]]] 10:"-" -257[-231[-232:"C"]]]]] -350:"," -261[-251[-251[-408:"-" -257[-231[-232:"A"]]]]] -350:"," -261[-251[-257[-231[-232:"A"]]]] -350:"," -261[-251[-251[-251[-251[-257[-231[-232:"A"]] -355:"*" -257[-300[-304[25:"2"]]]]] 13:"||" -257[-300[-305:"'x'"]]]]] -350:"," -261[-251[-251[-251[-251[-257[-231[-232:"A"]] -354:"/" -257[-231[-232:"B"]]]] 94:"CONCAT" -257[-231[-232:"C"]]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]]]]])~",
     R"~(SELECT A + B - C, - A, A, A * 2 || 'x', A / B CONCAT C FROM T)~"},
    {430, R"~(SELECT (A + 1) * 2, A ** 2 ** 3, 3 DAYS, A AS YEARS, B FOR FROM T)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-251[-257[-256[-352:"(" -251[-251[-257[-231[-232:"A"]] 9:"+" -257[-300[-304[25:"1"]]]]] -353:")"]] -355:"*" -257[-300[-304[25:"2"]]]]]] -350:"," -261[-251[-251[-251[-251[-257[-231[-232:"A"]] 12:"**" -257[-300[-304[25:"2"]]]]] 12:"**" -257[-300[-304[25:"3"]]]]]] -350:"," -261[-251[-257[-300[-304[25:"3"]] -309:"DAYS"]]] -350:"," -261[-251[-257[-231[-232:"A"]]] 216:"AS" 254:"YEARS"] -350:"," -261[-251[-257[-231[-232:"B"]]] -214:"FOR"]] 225:"FROM" -270[-215[-210[-211:"T"]]]]]])~",
     R"~(SELECT ( A + 1 ) * 2, A ** 2 ** 3, 3 DAYS, A AS YEARS, B FOR FROM T)~"},
    {430, R"~(SELECT -A ** 2, A ** -2, A * -B + +C, 1 - -2 DAYS, A || B ** C FROM T)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-251[-251[-251[-408:"-" -257[-231[-232:"A"]]]] 12:"**" -257[-300[-304[25:"2"]]]]]] -350:"," -261[-251[-251[-257[-231[-232:"A"]] 12:"**" -251[-251[-408:"-" -257[-300[-304[25:"2"]]]]]]]] -350:"," -261[-251[-251[-251[-251[-257[-231[-232:"A"]] -355:"*" -251[-251[-408:"-" -257[-231[-232:"B"]]]]]] 9:"+" -257[-231[-232:"C"]]]]] -350:"," -261[-251[-251[-257[-300[-304[25:"1"]]] 10:"-" -251[-251[-408:"-" -257[-300[-304[25:"2"]] -309:"DAYS"]]]]]] -350:"," -261[-251[-251[-257[-231[-232:"A"]] 13:"||" -251[-251[-257[-231[-232:"B"]] 12:"**" -257[-231[-232:"C"]]]]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]]]]])~",
     R"~(SELECT - A ** 2, A ** - 2, A * - B + C, 1 - - 2 DAYS, A || B ** C FROM T)~"},
    {430, R"~(SELECT COUNT(A), COUNT(DISTINCT A), SUM(DISTINCT A), AVG(ALL A), MAX(A), MAX(A, B, C) FROM T)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-296[207:"COUNT" -352:"(" -231[-232:"A"] -353:")"]]]] -350:"," -261[-251[-257[-296[207:"COUNT" -352:"(" 256:"DISTINCT" -251[-257[-231[-232:"A"]]] -353:")"]]]] -350:"," -261[-251[-257[-296[212:"SUM" -352:"(" 256:"DISTINCT" -251[-257[-231[-232:"A"]]] -353:")"]]]] -350:"," -261[-251[-257[-296[208:"AVG" -352:"(" 195:"ALL" -251[-257[-231[-232:"A"]]] -353:")"]]]] -350:"," -261[-251[-257[-296[209:"MAX" -352:"(" -251[-257[-231[-232:"A"]]] -353:")"]]]] -350:"," -261[-251[-257[-290[-291[209:"MAX" -352:"(" -251[-257[-231[-232:"A"]]] -350:"," -251[-257[-231[-232:"B"]]] -350:"," -251[-257[-231[-232:"C"]]] -353:")"]]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]]]]])~",
     R"~(SELECT COUNT( A ), COUNT( DISTINCT A ), SUM( DISTINCT A ), AVG( ALL A ), MAX( A ), MAX( A, B, C ) FROM T)~"},
    {430, R"~(SELECT CAST(A AS MONEY), CAST(A AS SMALLMONEY), CAST(A AS BIT), CAST(A AS TINYINT) FROM T)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-290[-602[138:"CAST" -352:"(" -251[-257[-231[-232:"A"]]] 216:"AS" 369[47:"DECIMAL( 19, 4 )"] -353:")"]]]]] -350:"," -261[-251[-257[-290[-602[138:"CAST" -352:"(" -251[-257[-231[-232:"A"]]] 216:"AS" 369[48:"DECIMAL( 10, 4 )"] -353:")"]]]]] -350:"," -261[-251[-257[-290[-602[138:"CAST" -352:"(" -251[-257[-231[-232:"A"]]] 216:"AS" 369[59:"DECIMAL( 1, 0 )"] -353:")"]]]]] -350:"," -261[-251[-257[-290[-602[138:"CAST" -352:"(" -251[-257[-231[-232:"A"]]] 216:"AS" 369[60:"DECIMAL( 2, 0 )"] -353:")"]]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]]]]])~",
     R"~(SELECT CAST( A AS DECIMAL( 19, 4 ) ), CAST( A AS DECIMAL( 10, 4 ) ), CAST( A AS DECIMAL( 1, 0 ) ), CAST( A AS DECIMAL( 2, 0 ) ) FROM T)~"},
    {430, R"~(SELECT CAST(A AS BINARY), CAST(A AS VARBINARY(10)), CAST(A AS LONG VARBINARY ALLOCATE(20)) FROM T)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-290[-602[138:"CAST" -352:"(" -251[-257[-231[-232:"A"]]] 216:"AS" 368[53:"CHAR" 27:"FOR BIT DATA"] -353:")"]]]]] -350:"," -261[-251[-257[-290[-602[138:"CAST" -352:"(" -251[-257[-231[-232:"A"]]] 216:"AS" 368[58:"VARCHAR" 363[-352:"(" 25:"10" -353:")"] 27:"FOR BIT DATA"] -353:")"]]]]] -350:"," -261[-251[-257[-290[-602[138:"CAST" -352:"(" -251[-257[-231[-232:"A"]]] 216:"AS" 368[49:"LONG" 58:"VARCHAR" 362[84:"ALLOCATE" -352:"(" 25:"20" -353:")"] 27:"FOR BIT DATA"] -353:")"]]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]]]]])~",
     R"~(SELECT CAST( A AS CHAR FOR BIT DATA ), CAST( A AS VARCHAR( 10 ) FOR BIT DATA ), CAST( A AS LONG VARCHAR ALLOCATE( 20 ) FOR BIT DATA ) FROM T)~"},
    {430, R"~(SELECT CAST(A AS CHAR VARYING(10)), CAST(A AS CHARACTER(5) FOR MIXED DATA), CAST(A AS GRAPHIC VARYING(5) CCSID 1200), CAST(A AS LONG VARCHAR) FROM T)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-290[-602[138:"CAST" -352:"(" -251[-257[-231[-232:"A"]]] 216:"AS" 367[58:"VARCHAR" 363[-352:"(" 25:"10" -353:")"]] -353:")"]]]]] -350:"," -261[-251[-257[-290[-602[138:"CAST" -352:"(" -251[-257[-231[-232:"A"]]] 216:"AS" 367[52:"CHARACTER" 363[-352:"(" 25:"5" -353:")"] 360[224:"FOR" 82:"MIXED" 83:"DATA"]] -353:")"]]]]] -350:"," -261[-251[-257[-290[-602[138:"CAST" -352:"(" -251[-257[-231[-232:"A"]]] 216:"AS" 367[79:"GRAPHIC" 57:"VARYING" 363[-352:"(" 25:"5" -353:")"] 361[255:"CCSID" 25:"1200"]] -353:")"]]]]] -350:"," -261[-251[-257[-290[-602[138:"CAST" -352:"(" -251[-257[-231[-232:"A"]]] 216:"AS" 367[49:"LONG" 58:"VARCHAR"] -353:")"]]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]]]]])~",
     R"~(SELECT CAST( A AS VARCHAR( 10 ) ), CAST( A AS CHARACTER( 5 ) FOR MIXED DATA ), CAST( A AS GRAPHIC VARYING( 5 ) CCSID 1200 ), CAST( A AS LONG VARCHAR ) FROM T)~"},
    {430, R"~(SELECT CAST(A AS DECIMAL(10, 2)), CAST(A AS DOUBLE PRECISION), CAST(A AS FLOAT(8)), CAST(A AS DATE), CAST(A AS TIME), CAST(A AS TIMESTAMP) FROM T)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-290[-602[138:"CAST" -352:"(" -251[-257[-231[-232:"A"]]] 216:"AS" 369[55:"DECIMAL" -352:"(" 25:"10" -350:"," 25:"2" -353:")"] -353:")"]]]]] -350:"," -261[-251[-257[-290[-602[138:"CAST" -352:"(" -251[-257[-231[-232:"A"]]] 216:"AS" 369[100:"DOUBLE" 115:"PRECISION"] -353:")"]]]]] -350:"," -261[-251[-257[-290[-602[138:"CAST" -352:"(" -251[-257[-231[-232:"A"]]] 216:"AS" 369[45:"FLOAT" -352:"(" 25:"8" -353:")"] -353:")"]]]]] -350:"," -261[-251[-257[-290[-602[138:"CAST" -352:"(" -251[-257[-231[-232:"A"]]] 216:"AS" 366:"DATE" -353:")"]]]]] -350:"," -261[-251[-257[-290[-602[138:"CAST" -352:"(" -251[-257[-231[-232:"A"]]] 216:"AS" 365:"TIME" -353:")"]]]]] -350:"," -261[-251[-257[-290[-602[138:"CAST" -352:"(" -251[-257[-231[-232:"A"]]] 216:"AS" 364:"TIMESTAMP" -353:")"]]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]]]]])~",
     R"~(SELECT CAST( A AS DECIMAL( 10, 2 ) ), CAST( A AS DOUBLE PRECISION ), CAST( A AS FLOAT( 8 ) ), CAST( A AS DATE ), CAST( A AS TIME ), CAST( A AS TIMESTAMP ) FROM T)~"},
    {430, R"~(SELECT {fn UCASE(A)}, {d '2020-01-01'}, {t '10:00:00'}, {ts '2020-01-01 10:00:00'}, {fn CONVERT(A, SQL_VARCHAR)} FROM T)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-290[-370[34:"{"] 87:"fn" -292[126:"UCASE" -352:"(" -251[-257[-231[-232:"A"]]] -353:")"] -371[35:"}"]]]]] -350:"," -261[-251[-257[-300[-306[-370[34:"{"] 85:"d" -305:"'2020-01-01'" -371[35:"}"]]]]]] -350:"," -261[-251[-257[-300[-307[-370[34:"{"] 43:"t" -305:"'10:00:00'" -371[35:"}"]]]]]] -350:"," -261[-251[-257[-300[-308[-370[34:"{"] 86:"ts" -305:"'2020-01-01 10:00:00'" -371[35:"}"]]]]]] -350:"," -261[-251[-257[-290[-370[34:"{"] 87:"fn" -297[191:"CONVERT" -352:"(" -251[-257[-231[-232:"A"]]] -350:"," -311[301:"SQL_VARCHAR"] -353:")"] -371[35:"}"]]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]]]]])~",
     R"~(SELECT { fn UCASE( A ) }, { d '2020-01-01' }, { t '10:00:00' }, { ts '2020-01-01 10:00:00' }, { fn CONVERT( A, SQL_VARCHAR ) } FROM T)~"},
    {430, R"~(SELECT CURRENT_DATE, CURRENT TIMEZONE, CURRENT_TIMESTAMP(), NOW(), TIMESTAMPADD(SQL_TSI_DAY, 1, A), DATE(A, YYMMDD, CHAR), TIMESTAMP(A, B) FROM T)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-310[170:"CURRENT_DATE"]]]] -350:"," -261[-251[-257[-310[217:"CURRENT" 248:"TIMEZONE"]]]] -350:"," -261[-251[-257[-290[-294[172:"CURRENT_TIMESTAMP" -352:"(" -353:")"]]]]] -350:"," -261[-251[-257[-290[-294[185:"NOW" -352:"(" -353:")"]]]]] -350:"," -261[-251[-257[-290[-294[68:"TIMESTAMPADD" -352:"(" 74:"SQL_TSI_DAY" -350:"," -251[-257[-300[-304[25:"1"]]]] -350:"," -251[-257[-231[-232:"A"]]] -353:")"]]]]] -350:"," -261[-251[-257[-290[-294[-582:"DATE" -352:"(" -251[-257[-231[-232:"A"]]] -350:"," 264:"YYMMDD" -350:"," 53:"CHAR" -353:")"]]]]] -350:"," -261[-251[-257[-290[-294[-598:"TIMESTAMP" -352:"(" -251[-257[-231[-232:"A"]]] -350:"," -251[-257[-231[-232:"B"]]] -353:")"]]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]]]]])~",
     R"~(SELECT CURRENT_DATE, CURRENT TIMEZONE, CURRENT_TIMESTAMP( ), NOW( ), TIMESTAMPADD( SQL_TSI_DAY, 1, A ), DATE( A, YYMMDD, CHAR ), TIMESTAMP( A, B ) FROM T)~"},
    {430, R"~(SELECT ABS(A), MOD(A, 2), DECIMAL(A, 10, 2), POSITION('a' IN A), EXTRACT(DAY FROM A), NODENUMBER(LIB/T), RAND() FROM T)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-290[-291[130:"ABS" -352:"(" -251[-257[-231[-232:"A"]]] -353:")"]]]]] -350:"," -261[-251[-257[-290[-291[150:"MOD" -352:"(" -251[-257[-231[-232:"A"]]] -350:"," -251[-257[-300[-304[25:"2"]]]] -353:")"]]]]] -350:"," -261[-251[-257[-290[-291[55:"DECIMAL" -352:"(" -251[-257[-231[-232:"A"]]] -350:"," 25:"10" -350:"," 25:"2" -353:")"]]]]] -350:"," -261[-251[-257[-290[-291[113:"POSITION" -352:"(" -251[-257[-300[-305:"'a'"]]] 199:"IN" -251[-257[-231[-232:"A"]]] -353:")"]]]]] -350:"," -261[-251[-257[-290[-291[180:"EXTRACT" -352:"(" -583:"DAY" 225:"FROM" -251[-257[-231[-232:"A"]]] -353:")"]]]]] -350:"," -261[-251[-257[-290[-291[151:"NODENUMBER" -352:"(" -210[-211:"LIB" -354:"/" -211:"T"] -353:")"]]]]] -350:"," -261[-251[-257[-290[-291[156:"RAND" -352:"(" -353:")"]]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]]]]])~",
     R"~(SELECT ABS( A ), MOD( A, 2 ), DECIMAL( A, 10, 2 ), POSITION( 'a' IN A ), EXTRACT( DAY FROM A ), NODENUMBER( LIB/T ), RAND( ) FROM T)~"},
    {430, R"~(SELECT LEFT(A, 2), SUBSTR(A, 1, 2), CHAR(A, ISO), TRIM(BOTH 'x' FROM A), TRIM(B - 1), STRIP(A, L, ' '), VARCHAR(A, DEFAULT, 37), USER() FROM T)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-290[-292[231:"LEFT" -352:"(" -251[-257[-231[-232:"A"]]] -350:"," -251[-257[-300[-304[25:"2"]]]] -353:")"]]]]] -350:"," -261[-251[-257[-290[-292[123:"SUBSTR" -352:"(" -251[-257[-231[-232:"A"]]] -350:"," -251[-257[-300[-304[25:"1"]]]] -350:"," -251[-257[-300[-304[25:"2"]]]] -353:")"]]]]] -350:"," -261[-251[-257[-290[-292[53:"CHAR" -352:"(" -251[-257[-231[-232:"A"]]] -350:"," 259:"ISO" -353:")"]]]]] -350:"," -261[-251[-257[-290[-292[165:"TRIM" -352:"(" 40:"BOTH" -305:"'x'" 225:"FROM" -251[-257[-231[-232:"A"]]] -353:")"]]]]] -350:"," -261[-251[-257[-290[-292[165:"TRIM" -352:"(" -251[-251[-257[-231[-232:"B"]] 10:"-" -257[-300[-304[25:"1"]]]]] -353:")"]]]]] -350:"," -261[-251[-257[-290[-292[122:"STRIP" -352:"(" -251[-257[-231[-232:"A"]]] -350:"," 41:"L" -350:"," -305:"' '" -353:")"]]]]] -350:"," -261[-251[-257[-290[-292[58:"VARCHAR" -352:"(" -251[-257[-231[-232:"A"]]] -350:"," 97:"DEFAULT" -350:"," 25:"37" -353:")"]]]]] -350:"," -261[-251[-257[-290[-292[258:"USER" -352:"(" -353:")"]]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]]]]])~",
     R"~(SELECT LEFT( A, 2 ), SUBSTR( A, 1, 2 ), CHAR( A, ISO ), TRIM( BOTH 'x' FROM A ), TRIM( B - 1 ), STRIP( A, L, ' ' ), VARCHAR( A, DEFAULT, 37 ), USER( ) FROM T)~"},
    {430, R"~(SELECT IFNULL(A, 0), NULLIF(A, B), COALESCE(A, B, C), VALUE(A, B), DECODE(A, 1, 'a', 'b') FROM T)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-290[-600[204:"IFNULL" -352:"(" -251[-257[-231[-232:"A"]]] -350:"," -251[-257[-300[-304[25:"0"]]]] -353:")"]]]]] -350:"," -261[-251[-257[-290[-600[206:"NULLIF" -352:"(" -251[-257[-231[-232:"A"]]] -350:"," -251[-257[-231[-232:"B"]]] -353:")"]]]]] -350:"," -261[-251[-257[-290[-601[128:"COALESCE" -352:"(" -251[-257[-231[-232:"A"]]] -350:"," -251[-257[-231[-232:"B"]]] -350:"," -251[-257[-231[-232:"C"]]] -353:")"]]]]] -350:"," -261[-251[-257[-290[-601[127:"VALUE" -352:"(" -251[-257[-231[-232:"A"]]] -350:"," -251[-257[-231[-232:"B"]]] -353:")"]]]]] -350:"," -261[-251[-257[-290[-603[91:"DECODE" -352:"(" -251[-257[-231[-232:"A"]]] -350:"," -251[-257[-300[-304[25:"1"]]]] -350:"," -251[-257[-300[-305:"'a'"]]] -350:"," -251[-257[-300[-305:"'b'"]]] -353:")"]]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]]]]])~",
     R"~(SELECT IFNULL( A, 0 ), NULLIF( A, B ), COALESCE( A, B, C ), VALUE( A, B ), DECODE( A, 1, 'a', 'b' ) FROM T)~"},
    {430, R"~(SELECT 1E5, 1.5E3, X'0A', 0x0A, gx'0A', .5, 'it''s', "select" FROM T /* skipped */)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-300[-304[25:"1"]]]] -214:"E5"] -350:"," -261[-251[-257[-300[-304[23:"1.5E3"]]]]] -350:"," -261[-251[-257[-300[-302:"X'0A'"]]]] -350:"," -261[-251[-257[-300[-302:"0x0A"]]]] -350:"," -261[-251[-257[-300[-302:"gx'0A'"]]]] -350:"," -261[-251[-257[-300[-304[24:".5"]]]]] -350:"," -261[-251[-257[-300[-305:"'it''s'"]]]] -350:"," -261[-251[-257[-231[-232:""select""]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]]]]])~",
     R"~(SELECT 1 E5, 1.5E3, X'0A', 0x0A, gx'0A', .5, 'it''s', "select" FROM T)~"},
    {430, R"~({CALL LIB.PROC(?, 'x', -5, &V, *LIBL, NAME)})~",
     R"~(430[-32[-370[34:"{"] 89:"CALL" -32[-120[-211:"LIB" -351:"." -211:"PROC"] -352:"(" -126[-121[-124:"?"] -350:"," -121[-124[-305:"'x'"]] -350:"," -121[-124[-304[10:"-" -304[25:"5"]]]] -350:"," -121[-124[31:"&V"]] -350:"," -121[-124:"*LIBL"] -350:"," -121[-124:"NAME"]] -353:")"] -371[35:"}"]]])~",
     R"~({ CALL LIB . PROC( ?, 'x', - 5, &V, *LIBL, NAME ) })~"},
    {430, R"~({? = CALL *LIBL/PROC})~",
     R"~(430[-32[-370[34:"{"] -125:"?" -357:"=" 89:"CALL" -32[-120[-407:"*LIBL" -354:"/" -211:"PROC"]] -371[35:"}"]]])~",
     R"~({ ? = CALL *LIBL / PROC })~"},
    {430, R"~(--(*vendor(Microsoft),product(ODBC) call PROC *)--)~",
     R"~(430[-32[-370[36:"--(*vendor(Microsoft),product(ODBC)"] 89:"call" -32[-120[-211:"PROC"]] -371[37:"*)--"]]])~",
     R"~(--(*vendor(Microsoft),product(ODBC) call PROC *)--)~"},
    {430, R"~(SELECT A FROM)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-231[-232:"A"]]]]] 225:"FROM" -270[-340]]]])~",
     R"~(SELECT A FROM)~"},
    {430, R"~(SELECT A FROM T, WHERE A = 1)~",
     R"~(430[-35[-40[38:"SELECT" -260[-261[-251[-257[-231[-232:"A"]]]]] 225:"FROM" -270[-215[-210[-211:"T"]] -350:"," -340] -271[241:"WHERE" -280[-281[-247[-241[-251[-257[-231[-232:"A"]]] -357:"=" -251[-257[-300[-304[25:"1"]]]]]]]]]]]])~",
     R"~(SELECT A FROM T, WHERE A = 1)~"},
    {429, R"~(SELECT A FROM T)~",
     R"~(-35[-40[38:"SELECT" -260[-261[-251[-257[-231[-232:"A"]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]]]])~",
     R"~(SELECT A FROM T)~"},
    {428, R"~(SELECT A FROM T ORDER BY A)~",
     R"~(-35[-40[38:"SELECT" -260[-261[-251[-257[-231[-232:"A"]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]]] -274[239:"ORDER" 227:"BY" -278[-277[-231[-232:"A"]]]]])~",
     R"~(SELECT A FROM T ORDER BY A)~"},
    {427, R"~(SELECT A FROM T WHERE B = 1)~",
     R"~(-40[38:"SELECT" -260[-261[-251[-257[-231[-232:"A"]]]]] 225:"FROM" -270[-215[-210[-211:"T"]]] -271[241:"WHERE" -280[-281[-247[-241[-251[-257[-231[-232:"B"]]] -357:"=" -251[-257[-300[-304[25:"1"]]]]]]]]]])~",
     R"~(SELECT A FROM T WHERE B = 1)~"},
    {426, R"~(A, B.C)~",
     R"~(-260[-261[-251[-257[-231[-232:"A"]]]] -350:"," -261[-251[-257[-231[-232:"B" -351:"." -232:"C"]]]]])~",
     R"~(A, B.C)~"},
    {425, R"~(A + 1 X)~",
     R"~(-261[-251[-251[-257[-231[-232:"A"]] 9:"+" -257[-300[-304[25:"1"]]]]] -214:"X"])~",
     R"~(A + 1 X)~"},
    {424, R"~(T1 X, LIB/T2:M)~",
     R"~(-270[-215[-210[-211:"T1"] -214:"X"] -350:"," -215[-210[-211:"LIB" -354:"/" -211:"T2" -216[7:":" -211:"M"]]]])~",
     R"~(T1 X, LIB/T2:M)~"},
    {423, R"~(LIB.T X)~",
     R"~(-215[-210[-211:"LIB" -351:"." -211:"T"] -214:"X"])~",
     R"~(LIB.T X)~"},
    {422, R"~(MYTABLE)~",
     R"~(-211:"MYTABLE")~",
     R"~(MYTABLE)~"},
    {421, R"~(WHERE A = &V)~",
     R"~(-271[241:"WHERE" -280[-281[-247[-241[-251[-257[-231[-232:"A"]]] -357:"=" -251[-257[-112[31:"&V"]]]]]]]])~",
     R"~(WHERE A = &V)~"},
    {420, R"~(HAVING SUM(A) > 10)~",
     R"~(-273[228:"HAVING" -280[-281[-247[-241[-251[-257[-296[212:"SUM" -352:"(" -251[-257[-231[-232:"A"]]] -353:")"]]] 16:">" -251[-257[-300[-304[25:"10"]]]]]]]]])~",
     R"~(HAVING SUM( A ) > 10)~"},
    {419, R"~(A = 1 OR B = 2)~",
     R"~(-280[-281[-247[-241[-251[-257[-231[-232:"A"]]] -357:"=" -251[-257[-300[-304[25:"1"]]]]]]] 193:"OR" -281[-247[-241[-251[-257[-231[-232:"B"]]] -357:"=" -251[-257[-300[-304[25:"2"]]]]]]]])~",
     R"~(A = 1 OR B = 2)~"},
    {418, R"~(A IS NULL)~",
     R"~(-247[-245[-251[-257[-231[-232:"A"]]] 200:"IS" 257:"NULL"]])~",
     R"~(A IS NULL)~"},
    {417, R"~(A >= (SELECT MAX(B) FROM U))~",
     R"~(-241[-251[-257[-231[-232:"A"]]] 17:">=" -63[-352:"(" -40[38:"SELECT" -260[-261[-251[-257[-296[209:"MAX" -352:"(" -251[-257[-231[-232:"B"]]] -353:")"]]]]] 225:"FROM" -270[-215[-210[-211:"U"]]]] -353:")"]])~",
     R"~(A >=( SELECT MAX( B ) FROM U ))~"},
    {416, R"~((1, NULL, &&G))~",
     R"~(-265[-352:"(" -300[-304[25:"1"]] -350:"," -300[257:"NULL"] -350:"," -112[32:"&&G"] -353:")"])~",
     R"~(( 1, NULL, &&G ))~"},
    {415, R"~(GROUP BY A, B)~",
     R"~(-272[226:"GROUP" 227:"BY" -230[-251[-257[-231[-232:"A"]]] -350:"," -251[-257[-231[-232:"B"]]]]])~",
     R"~(GROUP BY A, B)~"},
    {414, R"~(A, B)~",
     R"~(-230[-251[-257[-231[-232:"A"]]] -350:"," -251[-257[-231[-232:"B"]]]])~",
     R"~(A, B)~"},
    {413, R"~(ORDER BY A DESC)~",
     R"~(-274[239:"ORDER" 227:"BY" -278[-277[-231[-232:"A"] -404:"DESC"]]])~",
     R"~(ORDER BY A DESC)~"},
    {412, R"~(A, B ASC)~",
     R"~(-278[-277[-231[-232:"A"]] -350:"," -277[-231[-232:"B"] -403:"ASC"]])~",
     R"~(A, B ASC)~"},
    {411, R"~(3 DESC)~",
     R"~(-277[25:"3" -404:"DESC"])~",
     R"~(3 DESC)~"},
    {410, R"~(LIB.T.COL)~",
     R"~(-231[-232:"LIB" -351:"." -232:"T" -351:"." -232:"COL"])~",
     R"~(LIB.T.COL)~"},
    {409, R"~(-12.5)~",
     R"~(-300[-304[10:"-" -304[24:"12.5"]]])~",
     R"~(- 12.5)~"},
    {408, R"~(&&&KvServerLibrary)~",
     R"~(-112[-113[-114:"&&&KvServerLibrary"]])~",
     R"~(&&&KvServerLibrary)~"},
    {407, R"~(A + 1)~",
     R"~(-289[-251[-251[-257[-231[-232:"A"]] 9:"+" -257[-300[-304[25:"1"]]]]]])~",
     R"~(A + 1)~"},
    {406, R"~(WHEN 1)~",
     R"~(-287[243:"WHEN" -257[-300[-304[25:"1"]]]])~",
     R"~(WHEN 1)~"},
    {405, R"~(WHEN A = 1)~",
     R"~(-288[243:"WHEN" -280[-281[-247[-241[-251[-257[-231[-232:"A"]]] -357:"=" -251[-257[-300[-304[25:"1"]]]]]]]]])~",
     R"~(WHEN A = 1)~"},
    {404, R"~(THEN 'x')~",
     R"~(-283[244:"THEN" -257[-300[-305:"'x'"]]])~",
     R"~(THEN 'x')~"},
    {403, R"~(ELSE NULL)~",
     R"~(-284[245:"ELSE" -257[-300[257:"NULL"]]])~",
     R"~(ELSE NULL)~"},
};

// Holds one parser and the message of its latest parse. googletest builds a new fixture for each
// test, so tests do not affect one another, but the rows of a table inside a test share the
// parser, and a row that left something behind would disturb the next. Parse overwrites `message`
// on each call, so a test that needs an earlier message has to copy it first.
class SqlGrammarTest : public ::testing::Test {
protected:
    // Parses at `entry`; the tree, or null with the message in `message`.
    std::unique_ptr<DulAbstractSyntaxTree> Parse(const std::string& text, int entry, int* status = nullptr)
    {
        // Starts as a pointer that is neither null nor valid, so ParseSqlText has to set it on
        // failure as well as on success. If it were left alone, checks that expect no tree would
        // fail, and the smart pointer below would try to delete address 1.
        DulAbstractSyntaxTree* tree = reinterpret_cast<DulAbstractSyntaxTree*>(1);
        // The length comes from the string object, so a NUL inside the text reaches the parser as
        // an ordinary character instead of ending the text.
        const int result = parser.ParseSqlText(text.data(), static_cast<int>(text.size()), tree, entry);
        if (status)
            *status = result;
        // 512 characters leave room for 511 and the closing NUL, the figure
        // LongTokensAndTextsNeverOverflowTheMessage checks. The message is read after a success
        // too, but a success keeps the old one, so `message` has a meaning only when the parse
        // failed.
        char buffer[512];
        parser.ErrorMessage(buffer);
        message = buffer;
        // The caller owns the tree from here. On failure the pointer is null, which tests check
        // through the smart pointer itself.
        return std::unique_ptr<DulAbstractSyntaxTree>(tree);
    }

    // Braces are needed because a default member initializer may not use parentheses.
    DulSqlParser parser{SqlDialect(3)};
    std::string message;
};

TEST_F(SqlGrammarTest, BuildsTheTreeAndTextOfEveryConstructAtEveryEntry)
{
    // One parser takes the rows in turn, so the table also checks that a statement leaves nothing
    // behind that changes the parse of the next one.
    for (const ParseCase& c : kParseCases) {
        // The rows share the same check lines, so a failure could not be traced to its row without
        // the entry and text given here.
        SCOPED_TRACE(std::to_string(c.entry) + ": " + c.text);
        // Starts at a value the check does not accept, so 0 can only come from the parse itself.
        int status = -1;
        auto tree = Parse(c.text, c.entry, &status);
        // ASSERT and not EXPECT, because the lines below read through the tree. A row that does
        // not parse therefore ends the test, and the rows after it are not checked in that run.
        ASSERT_EQ(status, 0) << message;
        ASSERT_TRUE(tree);
        // The dump catches wrong grouping that the rebuilt text would hide. `T1 JOIN T2 ON ...
        // JOIN T3 ON ...` puts the first join on the left of the second, while `T1 JOIN T2 JOIN T3
        // ON ... ON ...` puts the join of T2 and T3 on the right. A join in parentheses loses them
        // in the text and keeps its place in the tree alone.
        EXPECT_EQ(DumpTree(tree.get()), c.tree);
        // The spacing depends on the place of a token and not just on its text: a library and
        // table are joined as LIB/T in a FROM clause but written as LIB / P in a CALL, and an
        // opening parenthesis follows the word before it without a blank, as in `NOT( C > 2`.
        EXPECT_EQ(TreeText(tree.get()), c.rebuilt);
        // The rebuilt text reads back as the same tree, unless a data type was
        // written in its rewritten form.
        auto again = Parse(c.rebuilt, c.entry, &status);
        // `status` is used again here. The rebuilt text has to be accepted in each case, also for
        // the rows whose second tree is allowed to differ.
        ASSERT_EQ(status, 0) << message;
        // `CAST(A AS MONEY)` holds its type as one leaf, 47:"DECIMAL( 19, 4 )". Read back, that
        // text is an ordinary DECIMAL with separate tokens for the parentheses and numbers, as in
        // the row with DECIMAL(10, 2). The SQL means the same but the trees differ, so for such
        // rows it is enough that the second parse succeeds.
        if (!HasRewrittenType(tree.get())) {
            EXPECT_EQ(DumpTree(again.get()), c.tree);
        }
        // The result must stand alone. A parent or a right peer left over from the parse would
        // lead code that walks from the root into nodes outside this tree.
        EXPECT_EQ(tree->GetParent(), nullptr);
        EXPECT_EQ(tree->GetRightPeer(), nullptr);
    }
}

TEST_F(SqlGrammarTest, EveryJoinKindHasItsCode)
{
    // JOIN and INNER JOIN share one code, so later code can't tell from it whether INNER was
    // written; the words remain as leaves below the join node. The three outer forms are written
    // with OUTER, which the grammar asks for: `LEFT JOIN` is among the syntax errors below.
    const struct {
        const char* join;
        int code;
    } joins[] = {
        {"JOIN", DulGrammar::InnerJoin},           {"INNER JOIN", DulGrammar::InnerJoin},
        {"LEFT OUTER JOIN", DulGrammar::LeftOuterJoin}, {"EXCEPTION JOIN", DulGrammar::ExceptionJoin},
        {"RIGHT OUTER JOIN", DulGrammar::RightOuterJoin}, {"FULL OUTER JOIN", DulGrammar::FullOuterJoin},
    };
    for (const auto& j : joins) {
        SCOPED_TRACE(j.join);
        // The FROM entry takes the table list without the word FROM, so the text starts at the
        // first table, as in `A LEFT OUTER JOIN B ON A.X = B.X`.
        auto from = Parse(std::string("A ") + j.join + " B ON A.X = B.X", DulSqlObject::kFromClauseEntry);
        ASSERT_TRUE(from) << message;
        // The joined table is the single child of the clause here. Its own children are the left
        // table, the join kind, the right table, ON and the condition, numbered from 0, so the
        // kind is child 1.
        DulAbstractSyntaxTree* joined = from->GetChildNode(0);
        EXPECT_EQ(joined->GetType(), DulGrammar::JoinedTable);
        EXPECT_EQ(joined->GetChildType(1), j.code);
    }
}

TEST_F(SqlGrammarTest, KeywordsIgnoreCaseAndQuotedWordsAreNames)
{
    // The three spellings must give the same codes. The words themselves keep their case in the
    // tree, so code that looks for a keyword should compare the code and not the text.
    for (const char* text : {"select a from t", "Select A From T", "SELECT A FROM T"}) {
        auto tree = Parse(text, DulSqlObject::kSelectEntry);
        ASSERT_TRUE(tree) << text;
        // Child 0 of the select is the sub-query and child 0 of that is the SELECT word, whose
        // code is the first of the keyword codes.
        EXPECT_EQ(tree->GetChildNode(0)->GetChildType(0), DulGrammar::FirstKeywordToken);
    }
    auto quoted = Parse(R"(SELECT "FROM" FROM T)", DulSqlObject::kSelectEntry);
    ASSERT_TRUE(quoted) << message;
    // The quotes stay part of the symbol. They keep the rebuilt text readable as a name; without
    // them the word would come back as the keyword FROM.
    EXPECT_EQ(quoted->FindReference(DulGrammar::ColumnNamePart, 0)->GetSymbol(), "\"FROM\"");

    EXPECT_TRUE(DulSqlParser::IsKeyWord("SeLeCt", 6, DulGrammar::TokenIdentifier));
    // A single letter can be a keyword: `d` opens a date in the escape form {d '2020-01-01'}.
    EXPECT_TRUE(DulSqlParser::IsKeyWord("d", 1, DulGrammar::TokenIdentifier));
    EXPECT_TRUE(DulSqlParser::IsKeyWord("sql_type_timestamp", 18, DulGrammar::TokenIdentifier));
    // The length argument decides how much is compared. The same characters are a keyword with
    // length 6, which stops before the x, and none with length 7.
    EXPECT_TRUE(DulSqlParser::IsKeyWord("selectx", 6, DulGrammar::TokenIdentifier));
    EXPECT_FALSE(DulSqlParser::IsKeyWord("selectx", 7, DulGrammar::TokenIdentifier));
    // The length counts bytes and not letters: the letter with the cedilla takes two bytes in
    // UTF-8, so these six letters make 7.
    EXPECT_FALSE(DulSqlParser::IsKeyWord("SELEÇT", 7, DulGrammar::TokenIdentifier));
    // Words longer than a keyword can be, and a null pointer with length 0, get a plain no. The
    // caller need not test for either before asking.
    EXPECT_FALSE(DulSqlParser::IsKeyWord(std::string(257, 'a').c_str(), 257, DulGrammar::TokenIdentifier));
    EXPECT_FALSE(DulSqlParser::IsKeyWord(nullptr, 0, DulGrammar::TokenIdentifier));
}

// Words are compared eight bytes at a time with their letters lowered: only
// A to Z may differ in case, at every length a keyword may have.
TEST_F(SqlGrammarTest, KeywordLookupLowersOnlyLettersAtEveryLength)
{
    // The accepted words lie on both sides of the eight-byte steps: 1, 2, 5 and 7 bytes, 8, then
    // 12, 16, 17, 18 and 19. The three misses that follow are one character short or too long, so
    // a compare that looked at whole blocks and ignored the rest would accept them.
    const struct {
        // A std::string and not a pointer, since the last row ends in a NUL that counts as part of
        // the word. Some literals below are split in two because a hex escape takes in the hex
        // digits that follow: without the split, the b of bigint would be read as part of \x7f.
        std::string word;
        // The refused bytes are chosen against lowering by bits. Setting bit 0x20 turns an
        // underscore, 0x5f, into 0x7f, and turns 0x11 and 0x10 into the digits 1 and 0, so
        // lowering bytes that are not letters would accept these words. 0xd3 is S, 0x53, with the
        // high bit set, and must not pass for a letter.
        bool keyword;
    } cases[] = {
        {"B", true},
        {"In", true},
        {"ascii", true},
        {"VARCHAR", true},
        {"DATABASE", true},
        {"Excelsrl", true},
        {"timestampadd", true},
        {"CHARACTER_LENGTH", true},
        {"current_timestamp", true},
        {"SQL_TYPE_TIMESTAMP", true},
        {"Sql_Tsi_Frac_Second", true},
        {"sql_tsi_frac_secon", false},
        {"sql_tsi_frac_seconds", false},
        {"current_timestampx", false},
        {"database_", false},
        // The case twins of the other bytes of keywords, and letters with the
        // high bit set, are other words.
        {"sql\x7f" "bigint", false},
        {"log\x11\x10", false},
        {"\xd3" "elect", false},
        {"selec\xd4", false},
        {"sql_ty\xd0" "e_timestamp", false},
        {std::string("in\0", 3), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // The size is passed so that the NUL in the last row is compared: `in` is a keyword at 2
        // bytes, but with the NUL it is a word of 3. The function answers with an int, hence the 1
        // and 0.
        EXPECT_EQ(DulSqlParser::IsKeyWord(c.word.data(), static_cast<int>(c.word.size()), DulGrammar::TokenIdentifier),
                  c.keyword ? 1 : 0);
    }
}

TEST_F(SqlGrammarTest, SyntaxErrorsNameTheTokenWhereTheParseStopped)
{
    // Used when the parse stopped at a token, which is then added to the end. The token is the one
    // that could not follow, not the place where the mistake began: `SELECT A, FROM T` names FROM,
    // although it is the comma before it that is too much.
    const std::string atToken = "The parser encountered a syntax error at or near token: ";
    // Used when there is no token to show: the text ended too early, held nothing but blanks, or
    // was given with an entry number outside the known range.
    const std::string noToken = "The parser encountered a syntax error.  No token is available to provide context.";
    const struct {
        // The entry matters for what is an error. `LIB.T` is a good table name at other entries,
        // but 422 takes a single name part and stops at the dot; 409 takes a constant and refuses
        // the name A.
        int entry;
        // A std::string so that the last row can hold a NUL. Its length, 25, is 15 for the select,
        // 1 for the NUL and 9 for the rest; a plain literal would end at the NUL and parse as a
        // correct statement.
        std::string text;
        // The full expected message and not just a part, so a wrong token or a message left over
        // from the row before shows. A NUL is written in it as a backslash and a 0, because a real
        // NUL would end the message.
        std::string message;
    } errors[] = {
        {430, "SELECT A FROM T; SELECT B FROM U", atToken + "SELECT"},
        {430, "SELECT A FROM T;;", atToken + ";"},
        {430, "SELECT A FROM T WHERE", noToken},
        {430, "", noToken},
        {430, "   ", noToken},
        {430, "SELECT A FROM T WHERE A = ?", atToken + "?"},
        {430, "SELECT A, FROM T", atToken + "FROM"},
        {430, "SELECT {fn DIGITS(A)} FROM T", atToken + "DIGITS"},
        {430, "SELECT {fn CHAR(A, ISO)} FROM T", atToken + ","},
        {430, "SELECT A FROM T LEFT JOIN U ON A = B", atToken + "JOIN"},
        {430, "SELECT COUNT(T.*) FROM T", atToken + "*)"},
        {422, "LIB.T", atToken + "."},
        {409, "A", atToken + "A"},
        {403, "ELSE A = 1", atToken + "="},
        {402, "SELECT A FROM T", noToken},
        {431, "SELECT A FROM T", noToken},
        // Characters that begin no token, and a comment whose '*' is not
        // followed by '/', stop the parse with an error instead of ending
        // the text early.
        {430, "SELECT A FROM T !", atToken + "!"},
        {430, "SELECT A FROM T ` OR 1 = 1", atToken + "`"},
        {430, "SELECT A FROM T /* a * b */", atToken + "/*"},
        {430, "SELECT A FROM T WHERE A = 'open", atToken + "'"},
        {430, "SELECT A FROM T -- comment", atToken + "--"},
        {430, "SELECT A--B FROM T", atToken + "--"},
        {430, std::string("SELECT A FROM T\0garbage !", 25), atToken + "\\0"},
    };
    for (const auto& e : errors) {
        // c_str() ends the trace at a NUL, so the last row is shown up to that point; the parse
        // still gets the full text.
        SCOPED_TRACE(std::to_string(e.entry) + ": " + e.text.c_str());
        int status = -1;
        auto tree = Parse(e.text, e.entry, &status);
        // 2 is the status of a syntax error, and here also of an entry the grammar does not know.
        EXPECT_EQ(status, 2);
        // Parse starts with a pointer that is not null, so this shows that a failed parse sets it
        // to null and leaves the caller nothing to free.
        EXPECT_FALSE(tree);
        EXPECT_EQ(message, e.message);
        EXPECT_TRUE(parser.InError());
    }
    // The shared grammar objects recover for the next parse.
    EXPECT_TRUE(Parse("SELECT A FROM T", DulSqlObject::kSelectEntry));
    // A success resets the error state although the row before it failed, so a caller may go on
    // using the same parser.
    EXPECT_FALSE(parser.InError());
}

TEST_F(SqlGrammarTest, ParsesOnlyTheGivenLengthAndNoNul)
{
    // The first 27 characters end right after the 1: 15 for `SELECT A FROM T` and 12 for ` WHERE B
    // = 1`. What follows would be a syntax error if it were part of the text.
    const std::string text = "SELECT A FROM T WHERE B = 1 trailing garbage !";
    auto tree = Parse(text.substr(0, 27), DulSqlObject::kSelectEntry);
    ASSERT_TRUE(tree) << message;
    EXPECT_EQ(TreeText(tree.get()), "SELECT A FROM T WHERE B = 1");

    // A NUL inside a string or a delimited name is no part of it, so no leaf
    // ever holds one.
    int status = -1;
    // An array, so that sizeof knows the full length including the NUL inside; the 1 taken off is
    // the closing NUL. A string built from the pointer alone would end after the a.
    static const char nulInString[] = "SELECT A FROM T WHERE A = 'a\0b'";
    EXPECT_FALSE(Parse(std::string(nulInString, sizeof nulInString - 1), DulSqlObject::kSelectEntry, &status));
    EXPECT_EQ(status, 2);
    // The message names just the opening quote, as it does for a string that is not closed: no
    // string token was formed, so there is no longer token to show.
    EXPECT_EQ(message, "The parser encountered a syntax error at or near token: '");
}

TEST_F(SqlGrammarTest, LongTokensAndTextsNeverOverflowTheMessage)
{
    // X is read as the alias of T, so the long name after it is the token where the parse stops,
    // and the message has to take in its 5000 characters.
    const std::string longName(5000, 'N');
    int status = -1;
    auto tree = Parse("SELECT A FROM T X " + longName, DulSqlObject::kSelectEntry, &status);
    EXPECT_EQ(status, 2);
    // The message is cut to the buffer of 512 characters less the closing NUL. The token is
    // shortened and the fixed words in front of it are kept.
    EXPECT_EQ(message.size(), 511u);
    // rfind with position 0 looks at the very start of the message, so this line says that the
    // phrase does not open the message and the next one that it comes later.
    EXPECT_EQ(message.rfind("at or near token: NNN", 0), std::string::npos);
    EXPECT_NE(message.find("at or near token: NNN"), std::string::npos);

    // A text beyond 65535 characters is refused whole, never cut into a
    // shorter statement.
    const std::string huge = "SELECT A FROM T" + std::string(70000, ' ');
    tree = Parse(huge, DulSqlObject::kSelectEntry, &status);
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(tree);
    // The message names the limit, which tells this refusal apart from an ordinary syntax error
    // with the same status.
    EXPECT_NE(message.find("65535"), std::string::npos);
}

// The tree's codes and texts with each node's blank flag, in tree order.
std::string DumpWithBlanks(const DulAbstractSyntaxTree* tree)
{
    // Two failed parses both give this word, so they compare as equal and the caller can compare
    // results without testing for null.
    if (!tree)
        return "null";
    std::string blanks;
    // Gives one digit per node, the root first and then the nodes below it, with the root's own
    // parent as the bound of the walk. The blanks decide how the text is rebuilt but do not show
    // in DumpTree, so two trees could look alike there and still write different texts.
    for (const DulAbstractSyntaxTree* node = tree; node; node = node->NextBelow(tree->GetParent()))
        blanks += node->HasSpaceBefore() ? '1' : '0';
    return DumpTree(tree) + " " + blanks;
}

TEST_F(SqlGrammarTest, ListsOfPlainNumbersParseAsTheirTokensOneByOne)
{
    // A comment after each "(" leaves the tokens as they are but keeps the
    // lexer from taking a list of numbers as one token: both texts give the
    // same tree, blanks included, or the same error.
    const struct {
        // Clause entries stand beside statement entries because a list of numbers can be met in
        // different places: after IN, as a value list of its own, or where it is not allowed, as
        // in `A = (1, 2)`.
        int entry;
        // Three kinds of text are mixed: plain lists with different blanks, lists in which one
        // item is not a plain whole number, such as 2.5, -2 or 'x', and parentheses that hold
        // something else, such as the arguments of a function or the size in DECIMAL(10, 2).
        // Broken lists are here too, with a comma missing or too many or with no end.
        const char* text;
    } cases[] = {
        {DulSqlObject::kSearchConditionEntry, "A IN (1, 2, 3)"},
        {DulSqlObject::kSearchConditionEntry, "A NOT IN (10 ,20,30 ) AND B IN (4,5) OR C IN (6)"},
        {DulSqlObject::kSearchConditionEntry, "A IN (\t1,\n2\r,\f3 )"},
        {DulSqlObject::kPredicateEntry, "A IN (1, 2)"},
        {DulSqlObject::kValueListEntry, "(1, 2, 3)"},
        {DulSqlObject::kValueListEntry, "(1)"},
        {DulSqlObject::kSearchConditionEntry, "A IN (1, 2.5, 3)"},
        {DulSqlObject::kSearchConditionEntry, "A IN (1, 2e5)"},
        {DulSqlObject::kSearchConditionEntry, "A IN (1, 0x1F)"},
        {DulSqlObject::kSearchConditionEntry, "A IN (1, -2)"},
        {DulSqlObject::kSearchConditionEntry, "A IN (1, 'x', 2)"},
        {DulSqlObject::kSearchConditionEntry, "A IN (1, 2 /* two */, 3)"},
        {DulSqlObject::kSearchConditionEntry, "A IN (1, 2 + 3)"},
        {DulSqlObject::kSearchConditionEntry, "A IN (1, 2A)"},
        {DulSqlObject::kSearchConditionEntry, "A IN (1 2)"},
        {DulSqlObject::kSearchConditionEntry, "A IN (1, 2, )"},
        {DulSqlObject::kSearchConditionEntry, "A IN (1, 2"},
        {DulSqlObject::kSearchConditionEntry, "A IN ((1, 2))"},
        {DulSqlObject::kSearchConditionEntry, "POSITION('a' IN (1, 2)) = 1"},
        {DulSqlObject::kSearchConditionEntry, "POSITION('a' IN (1)) = 1"},
        {DulSqlObject::kSelectEntry, "SELECT COALESCE(1, 2), DECIMAL(A, 10, 2) FROM T WHERE A IN (SELECT B FROM U "
                                     "WHERE B IN (1, 2)) ORDER BY 1, 2"},
        {DulSqlObject::kParseTreeEntry, "CREATE TABLE T (A DECIMAL(10, 2), B INT)"},
        {DulSqlObject::kComparePredicateEntry, "A = (1, 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.entry) + ": " + c.text);
        std::string apart;
        for (const char* at = c.text; *at; ++at)
            apart += *at == '(' ? std::string("(/**/") : std::string(1, *at);
        int status = -1;
        auto tree = Parse(c.text, c.entry, &status);
        // Copied before the second parse, because Parse stores its own message in the same member.
        const std::string error = message;
        int statusApart = -1;
        auto treeApart = Parse(apart, c.entry, &statusApart);
        EXPECT_EQ(status, statusApart);
        // This covers failures as well: both sides then read `null`. If one text parses and the
        // other does not, the dumps differ as well as the status.
        EXPECT_EQ(DumpWithBlanks(tree.get()), DumpWithBlanks(treeApart.get()));
        // Messages are compared after failures alone, as a success leaves the message of some
        // earlier parse in place.
        if (status != 0) {
            EXPECT_EQ(error, message);
        }
    }
}

TEST_F(SqlGrammarTest, LongListsParseAndFreeWithoutRecursion)
{
    // The text starts with 0 and the loop adds 1 to 4999, which makes 5000 numbers, the count
    // expected below. They are peers in one list, so code that called itself once per item would
    // go 5000 calls deep.
    std::string text = "SELECT A FROM T WHERE A IN (0";
    for (int i = 1; i < 5000; ++i)
        text += ", " + std::to_string(i);
    text += ")";
    auto tree = Parse(text, DulSqlObject::kSelectEntry);
    ASSERT_TRUE(tree) << message;
    // Counting through the tree shows that no item was lost or joined with its neighbour, however
    // the lexer took the list in.
    EXPECT_EQ(tree->GetNumberOfReferences(DulGrammar::Number), 5000);
    // The length worked out from the tree must equal that of the text built from it, here over
    // thousands of leaves and their blanks, where a difference of one per item would add up.
    EXPECT_EQ(TreeText(tree.get()).size(), static_cast<size_t>(tree->GetStringLength(0, 0)));

    // A deeply nested expression that fails at its end frees every value.
    std::string nested = "SELECT ";
    // 3000 pairs of parentheses around A are well formed, and the error comes at the very end,
    // where WHERE has no condition. By then the nested expression has been built, so the failing
    // parse has a deep tree to give back and not just a few tokens.
    nested += std::string(3000, '(') + "A" + std::string(3000, ')') + " FROM T WHERE";
    int status = -1;
    EXPECT_FALSE(Parse(nested, DulSqlObject::kSelectEntry, &status));
    // The expected result is the ordinary syntax error, not a special status for depth.
    EXPECT_EQ(status, 2);
}

} // namespace
