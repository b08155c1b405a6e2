// DulOwnerDrawListBox: a list box whose entries are objects showing
// tab-separated texts at tab stops that grow with each added entry. A typed
// letter goes to the next entry starting with it; with moving enabled, an
// entry dragged to another row moves there and a window is told.
#pragma once

#include "KvsqlExport.h"

#include <KvWinTypes.h>
#include <mfc/CString.h>

#include <QListWidget>
#include <QPointer>

class DulTabStopDelegate;

class KVSQL_EXPORT DulOwnerDrawListBox : public QListWidget {
public:
    explicit DulOwnerDrawListBox(QWidget* parent = nullptr);
    ~DulOwnerDrawListBox() override;

    // enable 1 turns moving on; a finished move sends message to window
    // (wParam the list, lParam the source in the low and the target in the
    // high 16 bits) when both are given.
    void EnableItemMoving(int enable, QObject* window, UINT message);
    // item is a new CString the box then owns. Widens the tab stops and the
    // scroll width. The index, or -1 (the string stays the caller's).
    int AddItem(void* item);
    // Inserts at index, widening only the scroll width.
    int InsertItem(int index, void* item);
    // Returns the entries left.
    int DeleteItemAt(int index);
    // The first entry after `after` whose text is the key's (a CString*), exactly; -1 when none.
    int FindItem(const void* key, int after) const;
    virtual void ItemText(int index, CString& text) const;
    void SetListBoxScrollWidth(const CString& text);
    void SetTabStops(int pixels);
    void SetTabStops(int count, const int* pixels);
    void ClearTabStops();
    const QVector<int>& TabStops() const;
    void ResetTabStopsDynamic(const char* text);

protected:
    // Adds or inserts (index -1: at the end) an entry holding data; its
    // display text then comes from ItemText.
    int InsertEntry(int index, const QString& text, const QVariant& data);
    // A copy of the entry to insert elsewhere: its text and data.
    virtual QVariant CopyItem(int index) const;
    int RowAt(const QPoint& point) const;

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    DulTabStopDelegate* m_delegate;
    int m_moveSource = -1;
    int m_movingEnabled = 0;
    QPointer<QObject> m_moveWindow;
    UINT m_moveMessage = 0;
};
