// Codes of the stored-SQL parse tree: statement and clause nodes, leaves of
// punctuation and constants, and the name and table-reference shapes the
// list and update operations of SqlPsr read.
#pragma once

namespace rxpsr {

// Gives the builders and the tree searches one vocabulary of node codes. The enum is unscoped with
// int beneath it, so its values pass straight into Ast's int codes and compare with them. No code
// is 0, because Ast uses 0 for "no such child" in getChildType and for "this node" in findRef.
enum NodeCode : int {
    // Statements
    Query = -35, QueryForUpdate = -50, InsertStatement = -31, UpdateStatement = -46,
    // Positioned can put such a code on a finished statement once it finds WhereCurrentOf inside.
    PositionedUpdate = -53, DeleteStatement = -20, PositionedDelete = -51, CreateTable = -17,
    CreateView = -19, CreateIndex = -15, CreateAlias = -71, CreateCollection = -60,
    CreateLibrary = -14, CreateSchema = -66, AlterTable = -12, AlterColumnSet = 501,
    AlterColumnDrop = 500, DropStatement = -48, CommentOn = -57, LabelOn = -58, GrantTables = -29,
    GrantObjects = -30, RevokeTables = -33, RevokeObjects = -34, LockTable = -59,
    CallStatement = -65, RenameStatement = -70, CommitStatement = -42, RollbackStatement = -43,
    ConnectStatement = -13, DisconnectStatement = -21, ReleaseStatement = -67,
    SetConnection = -37, SetConvert = -38, SetTransaction = -68,
    // DROP object kinds
    DropCollection = -61, DropAlias = -72, DropIndex = -23, DropProgram = -24, DropTable = -26,
    DropView = -28,
    // Lists, names and table references
    StatementList = 544, TableReference = -215, QualifiedNameNode = -210, NamePart = -211,
    // MemberName and Alias are repeated as constants in AstSearch.cpp, as are TableReference and
    // QualifiedNameNode; the values have to stay equal.
    MemberName = -216, Alias = -214, ProcedureName = -120, ColumnNameNode = -231,
    // numParamMarkers adds one when the node it is called on has ParameterMarkerCount.
    ColumnPart = -232, QualifierStar = -218, ParameterMarkerCount = -56,
    // Queries
    Subselect = -40, QueryExpression = -69, Subquery = -49, SelectList = -250, FromList = -270,
    WhereClause = -271, GroupBy = -272, Having = -273, OrderBy = -274, SortKey = -277,
    // QueryStatement tells these clauses apart: a last ForUpdateOf can make the statement
    // QueryForUpdate, while OptimizeFor and WithIsolation are checked for repeats separately.
    ForFetchOnly = -275, ForUpdateOf = -276, OptimizeFor = -279, WithIsolation = -285,
    WhereCurrentOf = -283, JoinedTable = -340, CrossJoin = -341, InnerJoin = -342,
    LeftOuterJoin = -343, ExceptionJoin = -344,
    // Predicates and expressions
    BetweenPredicate = -240, ComparisonPredicate = -241, ExistsPredicate = -242,
    InPredicate = -243, LikePredicate = -244, NullPredicate = -245, QuantifiedPredicate = -246,
    EscapeClause = -313, ValueList = -260, ColumnList = -230, ParenColumnList = 477,
    Assignment = -235, SetList = -234, FunctionCall = -295, CaseExpression = -256,
    SpecialRegister = -310, NumericConstant = -304, Condition = -320, Arithmetic = -301,
    LabeledDuration = -305, CastExpression = -306, Negation = -307, Parenthesised = -308,
    // Definitions
    ColumnDefinition = -237, DefinitionColumnName = -238, UniqueConstraint = -262,
    ForeignKey = -263, ConstraintElement = -264, NotNull = -267, DefaultClause = -268,
    References = -269, Check = -297, ElementList = 491, KeyList = 493, ObjectList = 479,
    GranteeList = -223, PrivilegeList = -127, Privilege = -255,
    NumericType = 430, ByteStringType = 429, CharacterType = 428, DateType = 427, TimeType = 426,
    TimestampType = 425, TypeLength = 424, Allocate = 423, Ccsid = 422, ForData = 421,
    // Leaves
    Semicolon = 3, OpenParen = -353, CloseParen = -354, ColonLeaf = -357, Comma = -350,
    PlusLeaf = -363, MinusLeaf = -364, StarLeaf = -356, PowerLeaf = 12, ConcatLeaf = -365,
    // SlashLeaf and PeriodLeaf are the separators QualifiedName leaves uncoded as NamePart;
    // getBuffSqlSyntax later turns the first into the second.
    SlashLeaf = -355, PeriodLeaf = -351, ParameterMarker = -125, GreaterLeaf = -359,
    GreaterEqualLeaf = -358, LessLeaf = -361, LessEqualLeaf = -360, EqualLeaf = -352,
    NotEqualLeaf = -362, HexConstant = -302, HexString = 22, GraphicString = 23,
    FloatNumber = 25, DecimalNumber = 26, IntegerNumber = 27, StringLeaf = 28, Identifier = 29,
    UnaryMinus = -368, SpecialAll = 450, SpecialCurlib = 448, SpecialFirst = 452,
    // SpecialLibl, SpecialDul and SpecialCurlib form the set IsSpecialLibrary accepts: they may
    // stand as a library but not as the last part of a longer name. SpecialAll, SpecialFirst and
    // SpecialLast are outside that set.
    SpecialLast = 451, SpecialLibl = 447, SpecialDul = 446,
};

} // namespace rxpsr
