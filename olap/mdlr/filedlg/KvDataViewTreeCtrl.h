// The tree of data views in the remote file dialog: the suite's ODBC data
// sources, their collections and views in the columns Name, Description and
// Modified, loaded on demand, and the walk to an "odbc://" path.
#pragma once

#include "KvlOdbcListItems.h"

#include <KvlSECTreeCtrl.h>
#include <mfc/CString.h>

class KvDataViewTreeCtrl : public KvlSECTreeCtrl {
public:
    explicit KvDataViewTreeCtrl(QWidget* parent = nullptr);
    // Saves the column widths.
    ~KvDataViewTreeCtrl() override;

    // Selects the item the path names; true when the whole path was found,
    // else rest holds the part from the first name not found (the whole path
    // when its data source is not listed, the selection then unchanged, or
    // when the tree is busy with another walk or load: that walk is refused).
    bool WalkTree(const char* path, CString& rest);
    QModelIndex RootIndex() const { return Model()->index(0, 0); }
    // The owner may check or take away entries of a popup menu before it shows.
    void RemovePopUpItems(QMenu& menu) override;
    // By the items' own order (names), as the lists were loaded.
    void SortChildren(const QModelIndex& parent) override;

    static const char* const kColumnWidthsEntry;
    // The registered "KestrovaInitializeKvDataViewTreeCtrl".
    static const unsigned nInitializeMsg;
    enum : UINT { kImageRootLoading = 16970, kImageRoot = 17959 };

protected:
    // Columns, their widths and the "Initializing..." root; the tree is
    // loaded when the posted initialise message arrives.
    void Initialize() override;
    bool event(QEvent* event) override;
    // The root loaded again (put off while the tree is busy).
    void Reload() override { LoadRoot(); }

private:
    void LoadRoot();
    bool Walk(const char* path, CString& rest);
    QModelIndex FindChild(const QModelIndex& parent, const CString& name) const;
    // Selects and opens each folder named in rest in turn.
    bool WalkFolders(QModelIndex at, CString& rest);

    KvlOdbcDatasourceListItem m_root;
};
