// Turns a report into the report scripts of its two runs: the layout query
// (column headings and row dimensions) and the data query with pages, row
// members, restrictions, ranking and ordering. Every name goes between
// double quotes as it is, so names that cannot be quoted fail the build.
#pragma once

#include <mfc/CString.h>

class EssbaseDimension;
class EssbaseDimensionList;
class EssbaseMemberSelection;
class EssbaseReport;

// What the data query needs of the layout the first run gave.
class EssScriptColumns {
public:
    virtual ~EssScriptColumns() = default;
    virtual bool IsCalculatedColumn(int column) const = 0;
    // A data column's 0-based number, or a calculation's index.
    virtual int NumberInKind(int column) const = 0;
    // A row-header column's dimension name.
    virtual CString Heading(int column) const = 0;
};

class EssbaseScriptGenerator {
public:
    explicit EssbaseScriptGenerator(const EssbaseReport& report) : m_report(report) {}

    // False with message 3009 or 3010, or the refusal of a name.
    bool BuildPass1Script(CString& script, CString& message) const;
    bool BuildFinalScript(const EssScriptColumns& columns, bool withData, CString& script, CString& message) const;
    static CString SortCommand(int descriptionFormat, int headerSort);

private:
    CString Header(bool withData, bool pass1) const;
    static bool DimensionList(const EssbaseDimensionList& axis, CString& text, CString& message);
    bool MemberList(const EssbaseDimensionList& axis, CString& text, CString& message) const;
    static bool SelectionText(const EssbaseDimension& dimension, const EssbaseMemberSelection& selection,
                              CString& text, CString& message);
    static bool TimeSeriesText(const EssbaseMemberSelection& selection, CString& text, CString& message);
    bool RestrictionText(CString& text, CString& message) const;
    bool TopBottomText(const EssScriptColumns& columns, CString& text, CString& message) const;
    bool OrderByText(const EssScriptColumns& columns, CString& text, CString& message) const;

    const EssbaseReport& m_report;
};
