/*
 * Turns syntax trees into indented text and moves test cases between files and memory, so that a
 * parse result can be compared with a stored one as plain strings. Dump walks a tree and asks
 * CodeName for the label of each node, which comes from a fixed table, from the keyword list or
 * from the number itself. ReadCases and WriteCases share one block format, so what one writes the
 * other reads back. The file functions get their folder through CasePath, which reads the
 * environment on each call.
 */
#include "PsrTestSupport.h"

#include "PsrNodeCodes.h"
#include "StoredSqlKeywords.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

using namespace rxpsr;

namespace psrtest {

namespace {

// Built on the first call and shared afterwards. The macro makes key and name from the same token,
// so the two cannot drift apart; for a bare number it would give the digits as the name, so the
// entries at the end spell theirs out.
const std::map<int, std::string>& Names()
{
    static const std::map<int, std::string> names = {
#define N(x) {x, #x}
        N(Query), N(QueryForUpdate), N(InsertStatement), N(UpdateStatement), N(PositionedUpdate),
        N(DeleteStatement), N(PositionedDelete), N(CreateTable), N(CreateView), N(CreateIndex), N(CreateAlias),
        N(CreateCollection), N(CreateLibrary), N(CreateSchema), N(AlterTable), N(AlterColumnSet),
        N(AlterColumnDrop), N(DropStatement), N(CommentOn), N(LabelOn), N(GrantTables), N(GrantObjects),
        N(RevokeTables), N(RevokeObjects), N(LockTable), N(CallStatement), N(RenameStatement),
        N(CommitStatement), N(RollbackStatement), N(ConnectStatement), N(DisconnectStatement),
        N(ReleaseStatement), N(SetConnection), N(SetConvert), N(SetTransaction), N(DropCollection),
        N(DropAlias), N(DropIndex), N(DropProgram), N(DropTable), N(DropView), N(StatementList),
        N(TableReference), N(QualifiedNameNode), N(NamePart), N(MemberName), N(Alias), N(ProcedureName),
        N(ColumnNameNode), N(ColumnPart), N(QualifierStar), N(Subselect), N(QueryExpression), N(Subquery),
        N(SelectList), N(FromList), N(WhereClause), N(GroupBy), N(Having), N(OrderBy), N(SortKey),
        N(ForFetchOnly), N(ForUpdateOf), N(OptimizeFor), N(WithIsolation), N(WhereCurrentOf), N(JoinedTable),
        N(CrossJoin), N(InnerJoin), N(LeftOuterJoin), N(ExceptionJoin), N(BetweenPredicate),
        N(ComparisonPredicate), N(ExistsPredicate), N(InPredicate), N(LikePredicate), N(NullPredicate),
        N(QuantifiedPredicate), N(EscapeClause), N(ValueList), N(ColumnList), N(ParenColumnList), N(Assignment),
        N(SetList), N(FunctionCall), N(CaseExpression), N(SpecialRegister), N(NumericConstant), N(Condition),
        N(Arithmetic), N(LabeledDuration), N(CastExpression), N(Negation), N(Parenthesised),
        N(ColumnDefinition), N(DefinitionColumnName), N(UniqueConstraint), N(ForeignKey), N(ConstraintElement),
        N(NotNull), N(DefaultClause), N(References), N(Check), N(ElementList), N(KeyList), N(ObjectList),
        N(GranteeList), N(PrivilegeList), N(Privilege), N(NumericType), N(ByteStringType), N(CharacterType),
        N(DateType), N(TimeType), N(TimestampType), N(TypeLength), N(Allocate), N(Ccsid), N(ForData),
        N(OpenParen), N(CloseParen), N(ColonLeaf), N(Comma), N(PlusLeaf), N(MinusLeaf), N(StarLeaf),
        N(PowerLeaf), N(ConcatLeaf), N(SlashLeaf), N(PeriodLeaf), N(ParameterMarker), N(GreaterLeaf),
        N(GreaterEqualLeaf), N(LessLeaf), N(LessEqualLeaf), N(EqualLeaf), N(NotEqualLeaf), N(HexConstant),
        N(HexString), N(GraphicString), N(FloatNumber), N(DecimalNumber), N(IntegerNumber), N(StringLeaf),
        N(Identifier), N(UnaryMinus), N(SpecialAll), N(SpecialCurlib), N(SpecialFirst), N(SpecialLast),
        N(SpecialLibl), N(SpecialDul),
        {-405, "AllLeaf"}, {-409, "XorLeaf"}, {-400, "AndLeaf"}, {-401, "OrLeaf"}, {-402, "NotLeaf"},
        {-403, "AscLeaf"}, {-404, "DescLeaf"}, {-253, "UnionLeaf"}, {-406, "DistinctLeaf"}, {-410, "NullLeaf"},
#undef N
    };
    return names;
}

} // namespace

// The table is asked first, then the keyword list, which counts from zero and so needs the first
// keyword code subtracted. A code that neither knows still gets a distinct label: -9999 would
// become "Code-9999".
std::string CodeName(int code)
{
    auto found = Names().find(code);
    if (found != Names().end())
        return found->second;
    if (const char* word = KeywordText(code - kFirstKeywordCode))
        return std::string("K_") + word;
    return "Code" + std::to_string(code);
}

// Visits parents before children without recursion, so a deep tree does not use up the call stack.
// A null node gives an empty string.
std::string Dump(Ast* node)
{
    std::string out;
    for (Ast* n = node; n;) {
        int depth = 0;
        // getPrev leads from a first child to its parent (link 1) and from a later child to the
        // sibling before it (link 2). Only link 1 steps add depth: the third child of the root
        // takes two sibling steps and one parent step, so its depth is 1.
        for (Ast* up = n; up != node; up = up->getPrev())
            depth += up->getLink() == 1;
        out += std::string(static_cast<size_t>(depth) * 2, ' ') + CodeName(n->getType());
        if (n->isLeafNode())
            out += std::string(n->hasSpace() ? " '" : " ^'") + static_cast<const char*>(n->getSym()) + "'";
        out += '\n';
        if (n->getChild()) {
            n = n->getChild();
            continue;
        }
        // With no child to enter, climb until a node has a next sibling: back along the siblings
        // to the first child, then one step up to the parent. Stopping at the start node keeps the
        // walk from running into that node's own siblings.
        while (n != node && !n->getPeer()) {
            while (n->getLink() == 2)
                n = n->getPrev();
            n = n->getPrev();
        }
        n = n == node ? nullptr : n->getPeer();
    }
    return out;
}

std::string CasePath(const std::string& file)
{
    const char* folder = std::getenv("RXPSR_CASES");
    return std::string(folder ? folder : "cases") + "/" + file;
}

// A file that cannot be opened gives an empty list, as does one without a "== " line.
std::vector<Case> ReadCases(const std::string& file)
{
    std::ifstream in(CasePath(file));
    std::vector<Case> cases;
    std::string line;
    bool inTree = false;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0) {
            cases.push_back({line.substr(3), "", "", "", ""});
            inTree = false;
            // The input is taken straight from the next line, so it may be empty or look like a
            // header or a key without being misread.
            std::getline(in, cases.back().input);
        } else if (cases.empty()) {
            continue;
        } else if (inTree) {
            // Blank lines are dropped here, so the separator that WriteCases puts after a block
            // does not become part of the tree.
            if (!line.empty())
                cases.back().tree += line + "\n";
        } else if (line.rfind("code: ", 0) == 0) {
            cases.back().code = line.substr(6);
        } else if (line.rfind("text: ", 0) == 0) {
            cases.back().text = line.substr(6);
        } else if (line == "tree:") {
            inTree = true;
        }
    }
    return cases;
}

// Replaces the whole file with the given cases. Text before the first header is not held in a Case
// and so is not written again.
void WriteCases(const std::string& file, const std::vector<Case>& cases)
{
    std::ofstream out(CasePath(file));
    for (const Case& c : cases) {
        out << "== " << c.name << "\n" << c.input << "\n";
        out << "code: " << c.code << "\ntext: " << c.text << "\n";
        // Each tree line already ends in a newline, so the blank line below closes the block.
        if (!c.tree.empty())
            out << "tree:\n" << c.tree;
        out << "\n";
    }
}

std::vector<std::string> ReadLines(const std::string& file)
{
    std::ifstream in(CasePath(file));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

} // namespace psrtest
