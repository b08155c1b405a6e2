// DulJoin: the handle and its shared body, validation of a join's sides and
// the tables a join connects.
#include "DulJoin.h"

#include "DulFromClause.h"
#include "DulGrammarCodes.h"
#include "DulPredicate.h"
#include "DulSqlError.h"
#include "DulTableAlias.h"

#include <DulAbstractSyntaxTree.h>

// The body is registered as well as the handle because the archive writes it as an object of its
// own, which is how handles that share a body can find it again.
IMPLEMENT_SERIAL(DulJoinRepresentation, CObject, 1)
IMPLEMENT_SERIAL(DulJoin, CObject, 1)

namespace {

// The first three codes are passed as messages and the last three as the source that goes with
// them.
const unsigned kOperatorRequired = 22322;
const unsigned kNotAJoin = 22321;
const unsigned kAssociativeJoin = 22227;
const unsigned kJoinSource = 22320;
const unsigned kSelectSource = 22064;
const unsigned kResultColumnSource = 22240;

void SetJoinError(DulSqlError& error, unsigned message, unsigned source)
{
    error.SetError(message, source, DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
}

} // namespace

// Leaves the operator empty, so validating such a join stops at once with the operator error. The
// count starts at 1 for the handle that creates the body.
DulJoinRepresentation::DulJoinRepresentation() : m_error(new DulSqlError) {}

DulJoinRepresentation::DulJoinRepresentation(const CString& leftText, const CString& leftDescription,
                                             const CString& op, const CString& rightText,
                                             const CString& rightDescription)
    : m_leftText(leftText), m_leftDescription(leftDescription), m_operator(op), m_rightText(rightText),
      m_rightDescription(rightDescription), m_error(new DulSqlError)
{
}

namespace {

// The text a result column built from `node` parses, as it takes it; empty
// for a select item, which it takes whole.
CString SourceText(DulAbstractSyntaxTree* node)
{
    // An empty result also matters to ValidateSide, which takes it as a sign that the side must be
    // built again.
    CString text;
    if (node != nullptr && node->GetType() != DulGrammar::SelectItem)
        node->GetString(text, 0, 0);
    return text;
}

} // namespace

// The sides are never shown: they take no default heading and format.
DulJoinRepresentation::DulJoinRepresentation(DulAbstractSyntaxTree* comparison, const DulFromClause* from)
    : m_left(comparison->GetChildNode(0), from, DulResultColumn::Probe::Checked),
      m_right(comparison->GetChildNode(2), from, DulResultColumn::Probe::Checked), m_error(new DulSqlError)
{
    // Child 0 is the left side, child 1 the operator and child 2 the right side. The texts and
    // descriptions are derived from the columns just built, and the source texts are recorded so
    // that the first Validate can tell whether those columns still match.
    comparison->GetChildNode(1)->GetString(m_operator, 0, 0);
    m_operator.TrimLeft();
    m_left.GetSystemText(m_leftText, 0, 1);
    m_right.GetSystemText(m_rightText, 0, 1);
    m_left.GetDescriptedText(m_leftDescription, 1, 1);
    m_right.GetDescriptedText(m_rightDescription, 1, 1);
    m_leftSource = SourceText(comparison->GetChildNode(0));
    m_rightSource = SourceText(comparison->GetChildNode(2));
}

DulJoinRepresentation::~DulJoinRepresentation()
{
    delete m_error;
}

// Creates the reference on first use, so a body that is never stored, loaded or validated carries
// none. An existing reference is returned unchanged.
DulColumnReference& DulJoinRepresentation::Column(std::optional<DulColumnReference>& column)
{
    if (!column.has_value())
        column.emplace();
    return *column;
}

DulJoin::DulJoin() : m_body(new DulJoinRepresentation) {}

DulJoin::DulJoin(const CString& leftText, const CString& leftDescription, const CString& op,
                 const CString& rightText, const CString& rightDescription)
    : m_body(new DulJoinRepresentation(leftText, leftDescription, op, rightText, rightDescription))
{
}

namespace {

DulAbstractSyntaxTree* ComparisonOf(const DulAbstractSyntaxTree* predicate)
{
    // The predicate node wraps the comparison as its first child. Fewer than three children cannot
    // supply left side, operator and right side, so the result is null; the body's constructor
    // reads all three without checking.
    const DulAbstractSyntaxTree* comparison = predicate != nullptr ? predicate->GetChildNode(0) : nullptr;
    if (comparison == nullptr || comparison->GetNumberOfChildNodes() < 3)
        return nullptr;
    return const_cast<DulAbstractSyntaxTree*>(comparison);
}

} // namespace

DulJoin::DulJoin(const DulAbstractSyntaxTree* predicate, const DulFromClause* from)
{
    // A node that is no comparison still gets an empty body and not a null one, because the other
    // methods use m_body without testing it.
    DulAbstractSyntaxTree* comparison = ComparisonOf(predicate);
    m_body = comparison != nullptr ? new DulJoinRepresentation(comparison, from) : new DulJoinRepresentation;
}

// Copying shares the body, so validating or initializing one handle changes what every handle on
// that body sees, its error included.
DulJoin::DulJoin(const DulJoin& other) : CObject(), m_body(other.m_body)
{
    ++m_body->m_copies;
}

DulJoin::~DulJoin()
{
    Release();
}

// Drops this handle's claim and frees the body with the last one. It leaves m_body null, so a
// caller must set a new body at once or be in the destructor.
void DulJoin::Release()
{
    if (--m_body->m_copies < 1)
        delete m_body;
    m_body = nullptr;
}

// Counts the new body before the old one goes, so a body shared with the
// old one is never freed on the way.
void DulJoin::Share(DulJoinRepresentation* body)
{
    // A body fresh from an archive has a count of 0, since loading resets it, and this increment
    // makes it 1 for the first handle that reads it.
    ++body->m_copies;
    Release();
    m_body = body;
}

DulJoin& DulJoin::operator=(const DulJoin& other)
{
    if (this != &other && m_body != other.m_body)
        Share(other.m_body);
    return *this;
}

int DulJoin::operator==(const DulJoin& other) const
{
    if (this == &other || m_body == other.m_body)
        return 1;
    // Descriptions, columns and errors take no part. The sides are not swapped either: A = B and B
    // = A are different joins.
    return m_body->m_leftText.CompareNoCase(other.m_body->m_leftText) == 0 &&
           m_body->m_operator.CompareNoCase(other.m_body->m_operator) == 0 &&
           m_body->m_rightText.CompareNoCase(other.m_body->m_rightText) == 0;
}

// Clears the source texts as well, so the next Validate builds both sides again and does not reuse
// the ones made with the join.
void DulJoin::Initialize(const DulFromClause* from)
{
    m_body->m_leftSource.Empty();
    m_body->m_rightSource.Empty();
    m_body->m_left.Initialize(from);
    m_body->m_right.Initialize(from);
}

// Checks in order: an operator is present, each side is allowed, the joined text parses as a
// predicate, and that predicate is a join for `from`. It returns the body's own error object,
// never null, which the next validation overwrites; callers must test HasError and must not delete
// it.
DulSqlError* DulJoin::Validate(const DulFromClause* from)
{
    DulJoinRepresentation& body = *m_body;
    DulSqlError& error = *body.m_error;
    error.ClearError();
    if (body.m_operator.IsEmpty()) {
        SetJoinError(error, kOperatorRequired, kJoinSource);
        return &error;
    }
    int kept = 0;
    // The right side is checked first, and a failure there leaves the left side untouched and its
    // error unreported.
    const bool sides = ValidateSide(body.m_rightText, from, body.m_right, body.m_rightSource, kept, error) &&
                       ValidateSide(body.m_leftText, from, body.m_left, body.m_leftSource, kept, error);
    // The sources serve one validation only and are cleared whether it succeeds or fails, so later
    // calls rebuild the sides.
    body.m_leftSource.Empty();
    body.m_rightSource.Empty();
    if (!sides)
        return &error;
    // Keeps the first column reference of each side, which the archive stores and FillResultColumn
    // later rebuilds from. A side without references, such as a constant, gets an empty one.
    body.m_leftColumn = body.m_left.GetNumberOfColumnReferences() ? *body.m_left.GetColumnReferenceAt(0)
                                                                   : DulColumnReference();
    body.m_rightColumn = body.m_right.GetNumberOfColumnReferences() ? *body.m_right.GetColumnReferenceAt(0)
                                                                    : DulColumnReference();
    // Sides kept from when the join was made gave its texts and descriptions
    // then: written again they are the same.
    const bool both = kept == 2;
    CString left = body.m_leftText, right = body.m_rightText;
    // `kept` counts the sides reused as they were. With 0 or 1 the system texts are taken afresh
    // from the columns; with 2 the stored texts already equal them.
    if (!both) {
        body.m_left.GetSystemText(left, 0, 1);
        body.m_right.GetSystemText(right, 0, 1);
    }
    const DulPredicate predicate(left + body.m_operator + right, ConjunctionAnd, 0);
    error = *predicate.GetSqlError();
    if (error.HasError())
        return &error;
    if (!predicate.IsJoin(from)) {
        SetJoinError(error, kNotAJoin, kSelectSource);
        return &error;
    }
    if (!both && SetDescription(body.m_right, body.m_rightDescription))
        SetDescription(body.m_left, body.m_leftDescription);
    return &error;
}

// A side built from `text` against `from` when the join was made is what
// building it again would give: the first validation runs only its checks.
// Later ones build it again, as the clause may have changed since.
BOOL DulJoin::ValidateSide(const CString& text, const DulFromClause* from, DulResultColumn& column,
                           const CString& source, int& kept, DulSqlError& error)
{
    // All three must hold to reuse the column: a source was recorded, it equals the system text
    // exactly, case included, and the column was built against this same FROM clause.
    if (source.IsEmpty() || source != text || column.FromClause() != from)
        return ValidateColumnReference(text, from, column, error);
    ++kept;
    error = *column.GetSqlError();
    return !error.HasError() && AllowedInJoin(column, error);
}

// Builds the side in a local column and assigns it only after its checks pass, so a failed
// validation leaves the previous column in place.
BOOL DulJoin::ValidateColumnReference(const CString& text, const DulFromClause* from, DulResultColumn& column,
                                      DulSqlError& error)
{
    const DulResultColumn side(text, from, DulResultColumn::Probe::Checked);
    error = *side.GetSqlError();
    if (error.HasError() || !AllowedInJoin(side, error))
        return FALSE;
    column = side;
    return !error.HasError();
}

BOOL DulJoin::AllowedInJoin(const DulResultColumn& side, DulSqlError& error)
{
    for (int i = 0; i < side.GetNumberOfColumnReferences(); ++i) {
        const DulColumnReference& reference = *side.GetColumnReferenceAt(i);
        if (!reference->AllowInJoinCondition() || (i == 0 && reference->HasAssociativeJoin())) {
            CString name;
            (*side.GetColumnReferenceAt(0))->GetQualifiedName(name, 1);
            SetJoinError(error, kAssociativeJoin, kResultColumnSource);
            error.SetMessage(name, kAssociativeJoin);
            return FALSE;
        }
    }
    return TRUE;
}

// Writes the description and reports whether there was any; `out` is overwritten even when the
// result is empty.
BOOL DulJoin::SetDescription(const DulResultColumn& column, CString& out)
{
    column.GetDescriptedText(out, 1, 1);
    return !out.IsEmpty();
}

int DulJoin::ReferencesTable(const DulTableAlias& table) const
{
    return m_body->m_left.ReferencesTable(&table) || m_body->m_right.ReferencesTable(&table);
}

int DulJoin::ReferencesTable(const DulTableAlias* table, DulDataSourceManager*, const DulFromClause*) const
{
    return table != nullptr && ReferencesTable(*table);
}

const DulTableAlias* DulJoin::LeftTable() const
{
    return m_body->m_left.GetTableAlias(m_body->m_left.MaxTableReference());
}

const DulTableAlias* DulJoin::RightTable() const
{
    return m_body->m_right.GetTableAlias(m_body->m_right.MaxTableReference());
}

// Gives the higher of the two sides' table indexes, whichever side it is on: sides at 3 and 1 give
// 3. It is -1 when neither side names a table.
int DulJoin::GetRightTableIndex() const
{
    const int left = m_body->m_left.MaxTableReference(), right = m_body->m_right.MaxTableReference();
    return left > right ? left : right;
}

int DulJoin::JoinsTables(const DulTableAlias& a, const DulTableAlias& b) const
{
    if (a == b)
        return 0;
    const DulResultColumn& left = m_body->m_left;
    const DulResultColumn& right = m_body->m_right;
    // The side that reaches the higher table index is the later one, and that table must be `a` or
    // `b` while the other side references the remaining one. With left at 0 and right at 2, table
    // 2 is matched first and the left side is then searched for the other table. On equal indexes
    // the left side counts as the later.
    const int l = left.MaxTableReference(), r = right.MaxTableReference();
    const DulResultColumn& later = r > l ? right : left;
    const DulResultColumn& earlier = r > l ? left : right;
    const DulTableAlias* table = later.GetTableAlias(r > l ? r : l);
    if (table == nullptr)
        return 0;
    return (*table == a && earlier.ReferencesTable(&b)) || (*table == b && earlier.ReferencesTable(&a));
}

// Turns each stored reference back into a column through its qualified name, using the FROM clause
// the side already holds, so Initialize must come first. A side whose reference is absent or has
// no name keeps its present column.
void DulJoin::FillResultColumn()
{
    DulJoinRepresentation& body = *m_body;
    body.m_leftSource.Empty();
    body.m_rightSource.Empty();
    // A column never taken is an empty reference: it names no column.
    CString name;
    if (body.m_leftColumn.has_value() && !(*body.m_leftColumn)->ColumnName().IsNull()) {
        (*body.m_leftColumn)->GetQualifiedName(name, 1);
        body.m_left = DulResultColumn(name, body.m_left.FromClause(), DulResultColumn::Probe::Checked);
    }
    if (body.m_rightColumn.has_value() && !(*body.m_rightColumn)->ColumnName().IsNull()) {
        (*body.m_rightColumn)->GetQualifiedName(name, 1);
        body.m_right = DulResultColumn(name, body.m_right.FromClause(), DulResultColumn::Probe::Checked);
    }
}
