// KvlDialogAttributes: the options a host hands to the query builder's
// windows: feature and data-source flags, the expression title, the initial
// table, the row limit and the callback that approves an apply.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

class CWnd;
class DulSelectStatement;

// The apply callback: the statement, the apply parameter and the window that
// applies; non-zero accepts, 0 keeps the window open.
using KvlApplyCallback = int (*)(DulSelectStatement& statement, unsigned long param, CWnd* window);

// What the expression dialog hands its apply callback as the parameter: the
// attributes' apply parameter first, then the edited text.
struct KvlExpressionApplyRecord {
    unsigned long applyParam;
    CString* text;
};

class KVSQL_EXPORT KvlDialogAttributes {
public:
    // The flag word's bits.
    enum Flag : unsigned {
        kShowDescriptions = 0x1,
        kUsePrompts = 0x2,
        kUsesVariables = 0x4,
        kUsesOperators = 0x8,
        kShowDefaultDataSource = 0x20,
        kConfirmDataSourceChanges = 0x80,
        kUseMembers = 0x100,
        kAllowChangeLink = 0x200,
        kAssumeSourceRunTimeOnly = 0x400,
        kIgnoreSourceRunTimeOnly = 0x800,
        kDocumentIsOpening = 0x1000,
        kShowColumnPropNamesPage = 0x2000,
    };

    // A query answers -1 when the flag is set, 0 when clear; a setter takes
    // bit 0 of its argument and returns the attributes for chaining.
    int ShowDescriptions() const { return Get(kShowDescriptions); }
    KvlDialogAttributes& ShowDescriptions(int on) { return Set(kShowDescriptions, on); }
    int UsesVariables() const { return Get(kUsesVariables); }
    KvlDialogAttributes& UsesVariables(int on) { return Set(kUsesVariables, on); }
    int UsesOperators() const { return Get(kUsesOperators); }
    KvlDialogAttributes& UsesOperators(int on) { return Set(kUsesOperators, on); }
    int ShowDefaultDataSource() const { return Get(kShowDefaultDataSource); }
    KvlDialogAttributes& ShowDefaultDataSource(int on) { return Set(kShowDefaultDataSource, on); }
    int ConfirmDataSourceChanges() const { return Get(kConfirmDataSourceChanges); }
    KvlDialogAttributes& ConfirmDataSourceChanges(int on) { return Set(kConfirmDataSourceChanges, on); }
    int UseMembers() const { return Get(kUseMembers); }
    KvlDialogAttributes& UseMembers(int on) { return Set(kUseMembers, on); }
    int AssumeSourceRunTimeOnly() const { return Get(kAssumeSourceRunTimeOnly); }
    KvlDialogAttributes& AssumeSourceRunTimeOnly(int on) { return Set(kAssumeSourceRunTimeOnly, on); }
    int IgnoreSourceRunTimeOnly() const { return Get(kIgnoreSourceRunTimeOnly); }
    KvlDialogAttributes& IgnoreSourceRunTimeOnly(int on) { return Set(kIgnoreSourceRunTimeOnly, on); }
    int DocumentIsOpening() const { return Get(kDocumentIsOpening); }
    KvlDialogAttributes& DocumentIsOpening(int on) { return Set(kDocumentIsOpening, on); }

    const CString& ExpressionTitle() const { return m_expressionTitle; }
    KvlDialogAttributes& ExpressionTitle(const CString& title);
    // The text of string `id`.
    KvlDialogAttributes& ExpressionTitle(unsigned id);

    unsigned InitialTable() const { return m_initialTable; }
    KvlDialogAttributes& InitialTable(unsigned table);
    // -1 offers no row limit, 0 means no limit, n > 0 limits to n rows.
    long RowLimit() const { return m_rowLimit; }
    KvlDialogAttributes& RowLimit(long limit);
    KvlApplyCallback ApplyCallbackFunction() const { return m_applyCallback; }
    KvlDialogAttributes& ApplyCallbackFunction(KvlApplyCallback callback);
    // Callers keep addresses here, so it holds a whole pointer.
    unsigned long ApplyParam() const { return m_applyParam; }
    KvlDialogAttributes& ApplyParam(unsigned long param);

    // The callback's answer for the window; 1 when there is none.
    int Apply(DulSelectStatement& statement, unsigned long param, CWnd* window) const;

private:
    int Get(Flag flag) const { return (m_flags & flag) != 0 ? -1 : 0; }
    KvlDialogAttributes& Set(Flag flag, int on);

    unsigned m_flags = kShowDescriptions | kUsePrompts | kUsesVariables | kShowDefaultDataSource |
                       kConfirmDataSourceChanges | kUseMembers | kAllowChangeLink | kShowColumnPropNamesPage;
    unsigned m_initialTable = 0;
    CString m_expressionTitle;
    long m_rowLimit = -1;
    KvlApplyCallback m_applyCallback = nullptr;
    unsigned long m_applyParam = 0;
};
