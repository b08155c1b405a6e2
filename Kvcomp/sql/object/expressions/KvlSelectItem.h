// KvlSelectItem: the lasting identity of one column of a query: a handle on a
// shared, counted SelectItemRep holding the column's names, its format and
// typed properties (ROLAP, look-up).
#pragma once

#include "KvsqlExport.h"

#include <DulFormatInfo.h>
#include <KvlPropertyHolder.h>

#include <mfc/CString.h>

class DulResultColumn;
class KvlSelectItem;

class KVSQL_EXPORT SelectItemRep : public KvlPropertyHolder {
    DECLARE_SERIAL(SelectItemRep)

public:
    SelectItemRep(const SelectItemRep& other);
    SelectItemRep& operator=(const SelectItemRep& other);
    ~SelectItemRep() override;
    void Serialize(CArchive& ar) override;

    unsigned long SelectItemHandle() const { return m_handle; }
    void SetSelectItemHandle(unsigned long handle) { m_handle = handle; }
    const CString& Name() const { return m_name; }
    const CString& SystemName() const { return m_systemName; }
    const CString& Description() const { return m_description; }
    void SetName(const char* name) { m_name = name; }
    void SetSystemName(const char* name) { m_systemName = name; }
    void SetDescription(const char* text) { m_description = text; }
    DulFormatInfo& FormatInfo() { return m_format; }
    const DulFormatInfo& FormatInfo() const { return m_format; }
    void SetColumnHeading(const char* text) { m_format.SetHeadingText(text); }
    const CString& ColumnHeading() const { return m_format.HeadingText(); }
    int IsPlaceHolderColumn() const { return m_placeHolder; }
    void SetPlaceHolderColumn(int flag) { m_placeHolder = flag; }
    int Copies() const { return m_copies; }
    bool LoadFailed() const { return m_loadFailed; }
    // Makes the column share this body; the body fills its empty handle,
    // names and description from the column's previous body (the name, when
    // that has none, from the column's alias) and takes its format when asked.
    void Associate(DulResultColumn& column, int takeFormat) const;

private:
    friend class KvlSelectItem;
    explicit SelectItemRep(unsigned long handle = 0);
    void TakeFrom(const SelectItemRep& other);

    unsigned long m_handle;
    CString m_name;
    CString m_systemName;
    CString m_description;
    DulFormatInfo m_format;
    mutable int m_copies = 1;
    int m_placeHolder = 0;
    bool m_loadFailed = false;
};

class KVSQL_EXPORT KvlSelectItem : public CObject {
    DECLARE_SERIAL(KvlSelectItem)

public:
    KvlSelectItem();
    explicit KvlSelectItem(unsigned long handle);
    KvlSelectItem(const KvlSelectItem& other);
    KvlSelectItem& operator=(const KvlSelectItem& other);
    ~KvlSelectItem() override;
    void Serialize(CArchive& ar) override;

    // The same body.
    int operator==(const KvlSelectItem& other) const { return m_body == other.m_body; }
    int operator!=(const KvlSelectItem& other) const { return m_body != other.m_body; }
    // Copies the other body's contents into this one (the count stays).
    virtual KvlSelectItem& DeepCopy(const KvlSelectItem& other);

    SelectItemRep* operator->() const { return m_body; }
    SelectItemRep* Body() const { return m_body; }

private:
    friend class SelectItemRep;
    void Share(SelectItemRep* body);
    void Release();

    SelectItemRep* m_body;
};
