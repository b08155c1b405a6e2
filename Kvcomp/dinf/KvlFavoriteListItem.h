// Favourites: list items that name a folder, a library, a table or a column
// of a data source by their names and system names, so they can be shown and
// opened without reading the server first. Each kind keeps its fields in the
// order of its value text, the tab-joined line the favourites file holds.
#pragma once

#include "KvdinfExport.h"

#include <KvlStringListItem.h>

#include <vector>

class KvlConnection;
class KvlDataListItem;
class KvlDatasource;

class KVDINF_EXPORT KvlFavoriteListItem : public KvlStringListItem {
    DECLARE_DYNAMIC(KvlFavoriteListItem)

public:
    KvlFavoriteListItem(const char* text, UINT imageId);

    virtual void GetItemSpec(CString& valueText) const = 0;
    // Names the data source after the connection (not attached).
    void GetDatasource(KvlDatasource& datasource) const;
    // A new data source named after the connection; the caller deletes it.
    KvlDatasource* GetDatasource() const;
    virtual int SetField(const char* heading, const char* text);
    virtual int SetField(long field, const char* text);

    BOOL GetToolTip(CString& tip) const override;
    BOOL HasChildren() const override { return TRUE; }

    const CString& GetFolder() const { return m_strFolder; }
    KvlConnection* GetConnection() const { return m_pConnection; }
    void SetConnection(KvlConnection* connection) { m_pConnection = connection; }

protected:
    // The field number a heading stands for (Name 1, Type 2, Description 3,
    // System Name 4), or 0.
    static long FieldOfHeading(const char* heading);

    CString m_strFolder;
    KvlConnection* m_pConnection = nullptr;
};

class KVDINF_EXPORT KvlFavoriteFolderListItem : public KvlFavoriteListItem {
    DECLARE_DYNAMIC(KvlFavoriteFolderListItem)

public:
    enum : UINT { kImage = 16919 };
    KvlFavoriteFolderListItem(const char* valueText, const char* folder, KvlConnection* connection);
    static CString GenerateValueText(const char* path);

    void GetItemSpec(CString& valueText) const override;
    // The key of the folder this folder stands for.
    const CString& GetPath() const { return m_strPath; }
    const CString& GetField(long column) override;
    BOOL GetField(const char* name, CString& value) const override;
    BOOL GetField(long column, CString& value) const override;
    // The favourites of the folder this folder stands for.
    BOOL GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    BOOL GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    void FreeChildren(CWnd* control, int flag) override;
    BOOL GetChildColumnHeadings(KvlDisplayColumnArray& headings) override;

private:
    CString m_strPath;
    mutable CString m_strScratch;
};

// The library, table and column favourites: fields in value-text order and,
// per field number, where it comes from.
class KVDINF_EXPORT KvlFavoriteObjectListItem : public KvlFavoriteListItem {
    DECLARE_DYNAMIC(KvlFavoriteObjectListItem)

public:
    void GetItemSpec(CString& valueText) const override;
    const CString& GetField(long column) override;
    BOOL GetField(const char* name, CString& value) const override;
    BOOL GetField(long column, CString& value) const override;
    int SetField(const char* heading, const char* text) override;
    int SetField(long field, const char* text) override;
    // "text - (SYSTEM)", or "(SYSTEM)" when there is no text.
    BOOL GetToolTip(CString& tip) const override;
    void GetOwnerSystemName(CString& name) const;

protected:
    // A field number's source: an index into the fields, or one of these.
    enum : int { kEmpty = -1, kLibraryWord = -2, kNotInRow = -3 };
    // fields: the value text's (the kind first), then any the value text does not carry.
    KvlFavoriteObjectListItem(UINT imageId, std::vector<CString> fields, int valueTextFields, const char* folder,
                              KvlConnection* connection);
    virtual int Source(long field) const = 0;
    virtual CString DisplayText() const = 0;
    const CString& Field(int index) const { return m_fields[static_cast<size_t>(index)]; }
    static KvlConnection* ConnectionOf(const KvlDataListItem& item);

    std::vector<CString> m_fields;
    int m_nValueTextFields;

private:
    mutable CString m_strScratch;
};

class KVDINF_EXPORT KvlFavoriteCollectionListItem : public KvlFavoriteObjectListItem {
    DECLARE_DYNAMIC(KvlFavoriteCollectionListItem)

public:
    enum : UINT { kImage = 16934 };
    KvlFavoriteCollectionListItem(const char* valueText, const char* folder, KvlConnection* connection);
    // From a library row: its shown name, system name and text.
    KvlFavoriteCollectionListItem(const KvlDataListItem& library, const char* folder);
    static CString GenerateValueText(const char* name, const char* systemName, const char* text);

    // The library's tables from the table manager.
    BOOL GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    BOOL GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    void FreeChildren(CWnd* control, int flag) override;
    BOOL GetChildColumnHeadings(KvlDisplayColumnArray& headings) override;

protected:
    int Source(long field) const override;
    CString DisplayText() const override { return Field(1); }

private:
    CString ChildListName() const;
};

class KVDINF_EXPORT KvlFavoriteTableListItem : public KvlFavoriteObjectListItem {
    DECLARE_DYNAMIC(KvlFavoriteTableListItem)

public:
    KvlFavoriteTableListItem(const char* valueText, const char* folder, KvlConnection* connection);
    // From a table row: type, name, system name, text, library and its system name.
    KvlFavoriteTableListItem(const KvlDataListItem& table, const char* folder);
    static CString GenerateValueText(const char* type, const char* name, const char* systemName, const char* text,
                                     const char* library, const char* librarySystemName);
    // The image of a table type; a logical file has its own only when read from the file.
    static UINT ImageOfType(const char* type, int fromFile);

    void GetTableSystemName(CString& name) const;
    // The table's columns from the column manager.
    BOOL GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    BOOL GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
    void FreeChildren(CWnd* control, int flag) override;
    BOOL GetChildColumnHeadings(KvlDisplayColumnArray& headings) override;

protected:
    int Source(long field) const override;
    CString DisplayText() const override;

private:
    CString ChildListName() const;
};

class KVDINF_EXPORT KvlFavoriteColumnListItem : public KvlFavoriteObjectListItem {
    DECLARE_DYNAMIC(KvlFavoriteColumnListItem)

public:
    enum : UINT { kImage = 16909 };
    KvlFavoriteColumnListItem(const char* valueText, const char* folder, KvlConnection* connection);
    // From a column row: name, system name, text, table, its system name, library and its system name.
    KvlFavoriteColumnListItem(const KvlDataListItem& column, const char* folder);
    static CString GenerateValueText(const char* name, const char* systemName, const char* text, const char* table,
                                     const char* tableSystemName, const char* library,
                                     const char* librarySystemName);

    void GetTableSystemName(CString& name) const;
    void GetColumnSystemName(CString& name) const;

protected:
    int Source(long field) const override;
    CString DisplayText() const override;
};
