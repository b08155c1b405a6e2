// DulColumnReferenceCore: validation against the table's catalog list, the
// host attributes read from the column's row, and the check of a column
// whose table or data source moved.
#include "DulColumnReference.h"

#include "SqlNames.h"

#include <DulCatalogInfo.h>

#include <memory>

namespace {

const unsigned kCatalogSource = 22336;
const unsigned kColumnReferenceSource = 22224;
const unsigned kColumnNotInTable = 22338;
const unsigned kIncompatibleType = 22337;

// A text value read in place: trimmed and made null when empty (`trim` 0
// only nulls).
void ReadText(const DulCatalogInfo& catalog, long row, unsigned id, int trim, DulString& value)
{
    // A body read again may still hold null from its last reading, so the flag is cleared first
    // and set again only if isNull remains set after CheckString.
    value.SetNull(FALSE);
    int isNull = 1;
    catalog.GetColumnValueAt(row, id, isNull, value);
    CheckString(isNull, value, trim);
    if (isNull)
        value.SetNull(TRUE);
}

} // namespace

// A kept error ends validation before the catalog is asked. The qualifier rule and the link to the
// table follow only a successful lookup, so a refused column is not linked here.
DulSqlReference::ValidationState DulColumnReferenceCore::Validate(DulSqlError& error, int)
{
    if (m_error->HasError()) {
        SetNotValid();
        error = *m_error;
        return State();
    }
    if (!ValidateInCatalog(error)) {
        SetNotValid();
        return State();
    }
    SetValid();
    SetQualifierRequired(error);
    m_alias->TableReference()->LinkReference(this);
    return State();
}

int DulColumnReferenceCore::ValidateInCatalog(DulSqlError& error)
{
    error.ClearError();
    // The lookup goes by system name; a body that has none yet is searched under its column name.
    if (m_systemName.IsEmpty())
        m_systemName = m_column;
    DulTableReferenceCore* table = m_alias->TableReference().Body();
    long row = 0;
    // The list must exist as well as the row, because InitializeColumnAttributes dereferences it
    // without a test.
    const int found = table->FindColumn(m_systemName, row, error) && table->CatalogInfo() != nullptr;
    if (found) {
        InitializeColumnAttributes(row);
    } else if (!error.HasError() || error.Message() == 22225) {
        CString tableName;
        // The scratch error keeps trouble in naming the table from overwriting the caller's error.
        DulSqlError scratch;
        table->GetUserSuppliedName(tableName, scratch, DulTableReferenceCore::SqlNameFormat);
        error.SetError(CString(m_column), tableName, kColumnNotInTable, kCatalogSource,
                       DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
    }
    // The list is unlocked on both outcomes, and only after the row's attributes have been taken
    // from it.
    table->UnlockCatalogInfo(0);
    return found;
}

// This must run before ReadNumbers, which looks at the join literal.
void DulColumnReferenceCore::ReadTexts(const DulCatalogInfo& catalog, long row)
{
    ReadText(catalog, row, 11020, 1, m_heading1);
    ReadText(catalog, row, 11021, 1, m_heading2);
    ReadText(catalog, row, 11022, 1, m_heading3);
    ReadText(catalog, row, 11025, 1, m_upperLimit);
    ReadText(catalog, row, 11024, 1, m_lowerLimit);
    ReadText(catalog, row, 11023, 1, m_defaultValue);
    ReadText(catalog, row, 11018, 1, m_editCode);
    ReadText(catalog, row, 11028, 1, m_editRoutine);
    ReadText(catalog, row, 11030, 1, m_joinLiteral);
    m_editWord.SetNull(FALSE);
    int isNull = 1;
    catalog.ColumnEditWord(row, isNull, m_editWord);
    // The edit word is not trimmed, unlike the texts above.
    CheckString(isNull, m_editWord, 0);
    if (isNull)
        m_editWord.SetNull(TRUE);
    isNull = 1;
    // The null flag is not looked at here: a missing remark is left to GetDescription, which puts
    // the column name in place of an empty description.
    catalog.Remarks(row, isNull, m_description);
    m_description.TrimLeft();
    m_description.TrimRight();
}

void DulColumnReferenceCore::ReadNumbers(const DulCatalogInfo& catalog, long row)
{
    // The flag is shared by the five calls below and not examined; these attributes have no null
    // flag of their own in the body.
    int isNull = 1;
    catalog.ColumnDataType(row, isNull, m_dataType);
    catalog.ColumnLength(row, isNull, m_length);
    catalog.ColumnPrecision(row, isNull, m_precision);
    catalog.ColumnScale(row, isNull, m_scale);
    catalog.ColumnNullable(row, isNull, m_nullable);
    catalog.ColumnDisplaySize(row, m_displaySizeNull, m_displaySize);
    // The catalog value is read as a short and then widened; starting at zero means no list if
    // nothing is written.
    short valueList = 0;
    catalog.GetColumnValueAt(row, 11029, m_valueListNull, valueList);
    m_valueList = valueList;
    // A column with a join literal and no usable precision takes its length instead: length 10 and
    // precision 0 give precision 10.
    if (!m_joinLiteral.IsEmpty() && m_precision < 1)
        m_precision = m_length;
}

void DulColumnReferenceCore::ReadHostValues(const DulCatalogInfo& catalog, long row)
{
    catalog.ColumnAS400Type(row, m_hostTypeNull, m_hostType);
    catalog.ColumnAS400Length(row, m_hostLengthNull, m_hostLength);
    catalog.ColumnDisplayDecimals(row, m_displayDecimalsNull, m_displayDecimals);
    catalog.ColumnAlignment(row, m_alignmentNull, m_alignment);
    int isNull = 1;
    catalog.ColumnAllowListOfUniqueValues(row, isNull, m_allowUnique);
    // Both permissions are granted unless the catalog gives a value, so a null counts as 1.
    if (isNull)
        m_allowUnique = 1;
    // The flag is set again because the call above may have cleared it.
    isNull = 1;
    catalog.ColumnAllowInJoinCondition(row, isNull, m_allowInJoin);
    if (isNull)
        m_allowInJoin = 1;
}

// A row's attributes as a fresh body reads them, kept with the catalog list.
struct DulColumnReferenceCore::RowNote : DulCatalogRowNote {
    // Only the catalog fields of this body are used. Its alias, column alias and error stay those
    // of a new body, which is why it is copied with CopyCatalogFields.
    DulColumnReferenceCore body;
};

// The names and attributes of the row; the names unquoted.
void DulColumnReferenceCore::ReadRow(const DulCatalogInfo& catalog, long row)
{
    m_column.SetNull(FALSE);
    int isNull = 1;
    catalog.ActualColumnNameString(row, isNull, m_column);
    if (isNull)
        m_column.SetNull(TRUE);
    ReadText(catalog, row, 11040, 0, m_systemName);
    ReadTexts(catalog, row);
    ReadNumbers(catalog, row);
    ReadHostValues(catalog, row);
}

// The attributes whose reading keeps what the body held when the catalog
// gives nothing for them.
bool DulColumnReferenceCore::SameKeptAttributes(const DulColumnReferenceCore& other) const
{
    // An attribute that a reading may leave untouched belongs in this list; without it a body
    // could take the kept reading where its own would have given another result.
    return m_dataType == other.m_dataType && m_nullable == other.m_nullable &&
           m_displaySize == other.m_displaySize && m_displaySizeNull == other.m_displaySizeNull &&
           m_valueListNull == other.m_valueListNull && m_hostTypeNull == other.m_hostTypeNull &&
           m_hostLengthNull == other.m_hostLengthNull && m_displayDecimalsNull == other.m_displayDecimalsNull &&
           m_alignment == other.m_alignment && m_alignmentNull == other.m_alignmentNull &&
           m_allowUnique == other.m_allowUnique && m_allowInJoin == other.m_allowInJoin;
}

// A row is read once per state of its list: a body that still holds what a
// fresh body holds, or what the row gave before, takes the kept reading.
void DulColumnReferenceCore::InitializeColumnAttributes(long row)
{
    // The caller must have checked that the table has a catalog list and that the row was found in
    // it.
    const DulCatalogInfo& catalog = *m_alias->TableReference()->CatalogInfo();
    static const DulColumnReferenceCore fresh;
    // The cast gives null both when the row has no note and when its note is of another kind.
    const auto* kept = dynamic_cast<const RowNote*>(catalog.KeptRowNote(row));
    if (kept == nullptr && SameKeptAttributes(fresh)) {
        auto note = std::make_unique<RowNote>();
        note->body.ReadRow(catalog, row);
        // The pointer is taken before ownership moves to the catalog list, because `note` is empty
        // after the move.
        kept = note.get();
        catalog.KeepRowNote(row, std::move(note));
    }
    // A body that matches neither state reads the row itself, and that reading is not kept, since
    // it may mix in values the body held before.
    if (kept != nullptr && (SameKeptAttributes(fresh) || SameKeptAttributes(kept->body)))
        CopyCatalogFields(kept->body);
    else
        ReadRow(catalog, row);
    // Names are quoted after the copy, so the kept note stays unquoted and this body's own data
    // source decides the quoting.
    if (!m_column.IsNull())
        QuoteIdentifier(m_column, '"', DataSource());
    if (!m_systemName.IsNull())
        QuoteIdentifier(m_systemName, '"', DataSource());
    // The fallback takes the column name after its quoting, so both names have the same form.
    if (m_systemName.IsEmpty())
        m_systemName = m_column;
}

DulSqlReference::ValidationState DulColumnReferenceCore::ValidateLinks(DulSqlError& error)
{
    // The copy keeps the old type for the comparison and the old fields for the way back. A failed
    // lookup needs no restoring, as no attributes are read then.
    DulColumnReferenceCore saved(*this);
    if (!ValidateInCatalog(error)) {
        SetNotValid();
        return State();
    }
    // Groups are compared, not exact types: a move from type 4 to 11 stays within characters and
    // passes, while 4 to 3 goes from character to bit and is refused.
    if (LinkDataType(saved.m_dataType) != LinkDataType(m_dataType)) {
        // The name is built before the body is restored, so it shows the column as the new table
        // gives it.
        const CString name = m_alias->Alias() + "." + CString(m_column);
        error.SetError(name, kIncompatibleType, kColumnReferenceSource, DulSqlError::kNoCodeAvailable,
                       DulSqlError::SqlModelError);
        *this = saved;
        // The assignment leaves the validation state alone, so it has to be set separately.
        SetNotValid();
        return State();
    }
    SetValid();
    return State();
}
