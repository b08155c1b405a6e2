// KvlDialogAttributes: the options a host hands to the query builder's
// windows: feature and data-source flags, the mode word, the default format,
// the expression title, the initial table, the row limit and the callback
// that approves an apply; with the presets of the products that host them.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

class CWnd;
class DulSelectStatement;

// The apply callback: the statement, the apply parameter and the window that
// applies; non-zero accepts, 0 keeps the window open.
using KvlApplyCallback = int (*)(DulSelectStatement& statement, unsigned long param, CWnd* window);

// What the expression windows hand their apply callback as the parameter:
// the attributes' apply parameter (a page's apply context), the edited text
// with SQL's separators, the address of the window's apply flag and the
// attributes' apply parameter.
struct KvlExpressionApplyRecord {
    unsigned long applyParam;
    CString* text;
    int* applyFlag = nullptr;
    unsigned long attributesParam = 0;
};

class KVSQL_EXPORT KvlDialogAttributes {
public:
    // The flag word's bits.
    enum Flag : unsigned {
        kShowDescriptions = 1u << 0,
        kUsePrompts = 1u << 1,
        kUsesVariables = 1u << 2,
        kUsesOperators = 1u << 3,
        kAS400only = 1u << 4,
        kShowDefaultDataSource = 1u << 5,
        kForceValidate = 1u << 6,
        kConfirmDataSourceChanges = 1u << 7,
        kUseMembers = 1u << 8,
        kAllowChangeLink = 1u << 9,
        kAssumeSourceRunTimeOnly = 1u << 10,
        kIgnoreSourceRunTimeOnly = 1u << 11,
        kDocumentIsOpening = 1u << 12,
        kShowColumnPropNamesPage = 1u << 13,
        kShowColumnSystemInformation = 1u << 14,
        kOnlyDisplayDataSource = 1u << 15,
        kUseRolapAlias = 1u << 16,
    };

    KvlDialogAttributes();

// A query answers -1 when the flag is set, 0 when clear; a setter takes
// bit 0 of its argument and returns the attributes for chaining.
#define KVL_DIALOG_FLAG(Name)                                                                                          \
    int Name() const { return Get(k##Name); }                                                                          \
    KvlDialogAttributes& Name(int on) { return Set(k##Name, on); }
    KVL_DIALOG_FLAG(ShowDescriptions)
    KVL_DIALOG_FLAG(UsePrompts)
    KVL_DIALOG_FLAG(UsesVariables)
    KVL_DIALOG_FLAG(UsesOperators)
    KVL_DIALOG_FLAG(AS400only)
    KVL_DIALOG_FLAG(ShowDefaultDataSource)
    KVL_DIALOG_FLAG(ForceValidate)
    KVL_DIALOG_FLAG(ConfirmDataSourceChanges)
    KVL_DIALOG_FLAG(UseMembers)
    KVL_DIALOG_FLAG(AllowChangeLink)
    KVL_DIALOG_FLAG(AssumeSourceRunTimeOnly)
    KVL_DIALOG_FLAG(IgnoreSourceRunTimeOnly)
    KVL_DIALOG_FLAG(DocumentIsOpening)
    KVL_DIALOG_FLAG(ShowColumnPropNamesPage)
    KVL_DIALOG_FLAG(ShowColumnSystemInformation)
    KVL_DIALOG_FLAG(OnlyDisplayDataSource)
    KVL_DIALOG_FLAG(UseRolapAlias)
#undef KVL_DIALOG_FLAG

    // 1 for a data view, 0 for the other hosts.
    int Mode() const { return m_mode; }
    KvlDialogAttributes& Mode(int mode);

    // The output format a new query starts with ("TEXT").
    const CString& DefaultFormat() const { return m_defaultFormat; }
    KvlDialogAttributes& DefaultFormat(const CString& format);
    // The text of string `id`.
    KvlDialogAttributes& DefaultFormat(unsigned id);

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

    // The presets of the hosts; each changes only its own fields.
    void SetForFerrant();
    void SetForDataView();
    void SetForModel();
    void SetForQuery();
    void SetForLookup() { SetForQuery(); }

private:
    int Get(Flag flag) const { return (m_flags & flag) != 0 ? -1 : 0; }
    KvlDialogAttributes& Set(Flag flag, int on);

    int m_mode = 0;
    unsigned m_flags = kShowDescriptions | kUsePrompts | kUsesVariables | kShowDefaultDataSource |
                       kConfirmDataSourceChanges | kUseMembers | kAllowChangeLink | kShowColumnPropNamesPage;
    unsigned m_initialTable = 0;
    CString m_defaultFormat;
    CString m_expressionTitle;
    long m_rowLimit = -1;
    KvlApplyCallback m_applyCallback = nullptr;
    unsigned long m_applyParam = 0;
};
