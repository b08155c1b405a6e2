// Node types of the driver's parse tree. They travel to the host server in
// the serialised tree of every prepare, so each number is a protocol value:
// leaves carry their token's number, rule nodes the numbers below.
#pragma once

namespace sqlnode {
// Leaves of punctuation and some keywords.
constexpr int Separator = 5;          // ";" between statements
constexpr int Power = 14;             // "**"
constexpr int HexLiteral = 24;        // X'..'
constexpr int GraphicString = 25;     // G'..' / N'..'
constexpr int HexNumber = 26;         // 0x.. rewritten to X'..'
constexpr int FloatNumber = 27;
constexpr int DecimalNumber = 28;
constexpr int IntegerNumber = 29;
constexpr int StringToken = 30;
// LexContext::word gives this type to a word that keywordToken does not know and to a word in
// backslashes, even one spelt like a keyword.
constexpr int Identifier = 31;
constexpr int Comma = -350;
// SqlPsr::getNativeSql turns the Slash children of qualified and procedure names into this type,
// together with their text.
constexpr int Period = -351;
constexpr int Equal = -352;
constexpr int OpenParen = -353;
constexpr int CloseParen = -354;
// SqlPsr::qualifyNames inserts this leaf between the default collection and the name. Slashes
// outside qualified and procedure names are left alone by getNativeSql.
constexpr int Slash = -355;
constexpr int Star = -356;
constexpr int Colon = -357;
constexpr int GreaterEqual = -358;
constexpr int Greater = -359;
constexpr int LessEqual = -360;
constexpr int Less = -361;
constexpr int NotEqual = -362;
constexpr int Plus = -363;
constexpr int Minus = -364;
constexpr int ConcatOp = -365;
constexpr int UnaryMinus = -368;
constexpr int AndWord = -400;
constexpr int OrWord = -401;
constexpr int NotWord = -402;
constexpr int AscWord = -403;
constexpr int DescWord = -404;
constexpr int AllWord = -405;
constexpr int DistinctWord = -406;
constexpr int XorWord = -409;
constexpr int NullWord = -410;
constexpr int UnionWord = -253;
// SqlPsr::statementNodes counts these leaves before the statement hook runs, and the sum over the
// statements becomes the parameter count.
constexpr int ParameterMarker = -125;

// Statement kinds.
constexpr int StmtCreateLibrary = -14;
// Unlike CREATE TABLE and CREATE VIEW, where only the first qualified name is looked at, the first
// two names here can receive the default collection.
constexpr int StmtCreateIndex = -15;
constexpr int StmtCreateTable = -17;
constexpr int StmtCreateView = -19;
constexpr int StmtDelete = -20;
constexpr int StmtDropLibrary = -22;
constexpr int StmtInsert = -31;
constexpr int StmtCall = -32;
// The kind a query has before SqlPsr::addQueryClauses; it stays so only if the query has a
// read-only clause or is given one.
constexpr int StmtQuery = -35;
constexpr int StmtSelectVariable = -36;
constexpr int StmtSetVariable = -39;
constexpr int StmtCommit = -42;
constexpr int StmtRollback = -43;
constexpr int StmtUpdate = -46;
constexpr int StmtUse = -47;
constexpr int StmtDrop = -48;
// Set by addQueryClauses on a query that has no read-only clause while fetch-only is off. Code
// that looks for queries after the parse has to test both kinds.
constexpr int StmtUpdatableQuery = -50;
constexpr int StmtDeleteCurrent = -51;
constexpr int StmtUpdateCurrent = -53;
// Counts one parameter more than its marker leaves: a call with two marker leaves gives 3. The
// rewriting parse reads its text back as StmtCall, so the kind is restored by the statement's
// position in the list.
constexpr int StmtCallReturn = -56;
constexpr int StmtCreateCollection = -60;
constexpr int StmtSetRunPriority = -62;
constexpr int StmtCallHost = -65;
constexpr int StmtCreateSchema = -66;
constexpr int StmtRelease = -67;
constexpr int StmtSetIsolation = -68;
constexpr int StmtConnect = -13;
constexpr int StmtDisconnect = -21;
constexpr int StmtSetConnection = -37;
constexpr int StmtAlterTable = -12;
constexpr int StmtGrant = -29;
constexpr int StmtGrantProgram = -30;
constexpr int StmtRevoke = -33;
constexpr int StmtRevokeProgram = -34;
constexpr int StmtSetConvert = -38;
constexpr int StmtComment = -57;
constexpr int StmtLabel = -58;
constexpr int StmtLock = -59;
constexpr int StmtRename = -70;
constexpr int StmtCreateAlias = -71;
// These words share the number range of the statement kinds, so a range test cannot tell a kind
// from a word.
constexpr int DropCollectionWord = -61;
constexpr int DropAliasWord = -72;
constexpr int DropIndexWord = -23;
constexpr int DropPackageWord = -24;
constexpr int DropTableWord = -26;
constexpr int DropViewWord = -28;

// Names and references.
constexpr int CollectionOfUse = -100;
constexpr int CursorName = -102;
constexpr int DriverVariable = -110;
constexpr int VariableValue = -111;
// Its slashes become periods in native SQL, as those of a QualifiedName do, but the
// default-collection pass looks only for QualifiedName.
constexpr int ProcedureName = -120;
constexpr int CallArgument = -121;
constexpr int LiteralArgument = -124;
constexpr int CallArguments = -126;
// The child count tells whether a name is qualified: with one child it is bare and may get a
// default collection. For LIB/T the children are the qualifier, the separator and the name, so
// dropping a qualifier deletes children 1 and 0.
constexpr int QualifiedName = -210;
constexpr int NamePart = -211;
constexpr int ProcCollection = -212;
constexpr int ProcDatabase = -213;
constexpr int CorrelationName = -214;
constexpr int TableReference = -215;
constexpr int MemberName = -216;
constexpr int QualifiedSelectAll = -218;
constexpr int UserName = -220;
constexpr int Password = -221;
constexpr int ResetWord = -222;
constexpr int Grantees = -223;
constexpr int Privileges = -127;
constexpr int Privilege = -255;
constexpr int PrivilegeObject = 518;
constexpr int ColumnReference = -231;
constexpr int ColumnNamePart = -232;
constexpr int ColumnItem = -230;

// Queries.
constexpr int QueryExpression = -69;
// This number, Subquery and QueryExpression fall between those of the statement kinds, which run
// from -12 to -71. Check a new number against the whole list, not just its own group.
constexpr int QuerySpec = -40;
constexpr int Subquery = -49;
constexpr int SelectList = -250;
constexpr int FromList = -270;
constexpr int WhereClause = -271;
constexpr int GroupBy = -272;
constexpr int Having = -273;
constexpr int OrderBy = -274;
// Looked for only among the direct children of the statement node. The front end adds it as a
// single leaf holding the whole text FOR FETCH ONLY.
constexpr int ReadOnlyClause = -275;
constexpr int UpdateClause = -276;
constexpr int SortItem = -277;
// Added to a query only when the row count is at least 1 and the statement has no such clause yet.
// For 100 rows its four leaves read OPTIMIZE FOR 100 ROWS.
constexpr int OptimizeClause = -279;
constexpr int OptimizeCount = -312;
constexpr int CurrentOfClause = -283;
constexpr int IsolationClause = -285;
// When a right-nested join is reshaped, the former inner join node takes this type and becomes the
// first operand of the outer one.
constexpr int JoinedTable = -340;
constexpr int CrossJoin = -341;
constexpr int InnerJoin = -342;
constexpr int LeftJoin = -343;
constexpr int ExceptionJoin = -344;
// Reshaped only when it has five children, innermost first; the node then takes the type of the
// join it held. Finding one in a statement also forces the rewriting parse to run from text.
constexpr int RightNestedJoin = -345;
constexpr int ValueList = -260;
constexpr int SetList = -234;
constexpr int Assignment = -235;

// Conditions.
constexpr int Between = -240;
constexpr int Comparison = -241;
constexpr int Exists = -242;
constexpr int InPredicate = -243;
constexpr int LikePredicate = -244;
constexpr int NullTest = -245;
constexpr int Quantified = -246;
constexpr int SearchCondition = -280;
constexpr int PredicateHolder = -281;
constexpr int Combination = -282;
constexpr int EscapeClause = -313;

// Expressions.
constexpr int ValueExpression = -251;
constexpr int Term = -252;
constexpr int CaseExpression = -256;
constexpr int ThenClause = -286;
constexpr int ElseClause = -287;
constexpr int SearchedWhen = -288;
constexpr int SimpleWhen = -289;
constexpr int NumericFunction = -290;
constexpr int StringFunction = -291;
constexpr int SystemFunction = -292;
constexpr int DateFunction = -293;
constexpr int FurtherFunction = -294;
constexpr int SetFunction = -295;
constexpr int Value = -300;
constexpr int HexValue = -302;
constexpr int NumericLiteral = -304;
constexpr int StringLiteral = -305;
constexpr int DateLiteral = -306;
constexpr int TimeLiteral = -307;
constexpr int TimestampLiteral = -308;
constexpr int DurationUnit = -309;
constexpr int SpecialRegister = -310;
constexpr int GraphicLiteral = -311;
constexpr int CastExpression = -646;
constexpr int LegacyDate = -699;

// Definitions and data types.
constexpr int ColumnDefinition = -237;
constexpr int ColumnName = -238;
constexpr int NotNullClause = -267;
constexpr int DefaultClause = -268;
constexpr int ElementList = 531;
constexpr int InClause = -284;
constexpr int InClauseName = -103;
constexpr int Constraint = -264;
constexpr int ConstraintName = -261;
constexpr int KeyConstraint = -262;
constexpr int ForeignKey = -263;
constexpr int CheckConstraint = -297;
constexpr int References = -269;
constexpr int OnDelete = -265;
constexpr int OnUpdate = -266;
constexpr int AlterDrop = 540;
constexpr int AlterSet = 541;
constexpr int ColumnList = 516;
constexpr int IndexColumnList = 533;
constexpr int ForDataClause = 453;
constexpr int CcsidClause = 454;
constexpr int AllocateClause = 455;
constexpr int LengthClause = 456;
constexpr int TimestampType = 457;
constexpr int TimeType = 458;
constexpr int DateType = 459;
constexpr int CharacterType = 460;
constexpr int BinaryType = 461;
constexpr int NumericType = 462;
constexpr int ConnectTarget = 535;

// Special values (one leaf each).
constexpr int SpecialDul = 481;
// The pass that drops library-list qualifiers compares the child's text with *LIBL and *CURLIB,
// not with this type or the next.
constexpr int SpecialLibl = 482;
constexpr int SpecialCurlib = 483;
constexpr int SpecialAll = 485;
constexpr int SpecialLast = 486;
constexpr int SpecialFirst = 487;

// Start symbols and the statement list.
constexpr int StartSearchCondition = 586;
constexpr int StartWhereClause = 587;
constexpr int StartSelectList = 588;
constexpr int StartLiteral = 589;
constexpr int StartValueExpression = 590;
// Not mapped by entryToken: given as a start value, it would take the default like 0.
constexpr int StatementList = 591;
} // namespace sqlnode
