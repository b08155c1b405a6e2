// KvlOwnerDrawListBox: a light list box of texts at tab stops. It stores
// its texts, or (without LBS_HASSTRINGS) holds a data word per entry and asks
// its parent for the text when it needs it (UM_GETITEMTEXT). A line break
// shows as a blank; with moving enabled, an entry dragged to another row
// moves there and the parent is told (UM_MOVEITEM).
#pragma once

#include "KvlListMessages.h"
#include "KvsqlExport.h"

#include <KvWinTypes.h>
#include <mfc/CString.h>
#include <mfc/types.h>

#include <QListWidget>

class DulTabStopDelegate;

class KVSQL_EXPORT KvlOwnerDrawListBox : public QListWidget {
public:
    enum : DWORD { HasStrings = 0x0040, MultipleSel = 0x0008, ExtendedSel = 0x0800 };

    explicit KvlOwnerDrawListBox(QWidget* parent = nullptr);
    ~KvlOwnerDrawListBox() override;

    BOOL Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    bool HasStoredStrings() const { return m_hasStrings; }

    void EnableItemMoving(BOOL enable) { m_moveState = enable ? -1 : -2; }
    // Tab stops in pixels; a count below 1 leaves none.
    BOOL SetTabStops();
    BOOL SetTabStops(const int& pixels);
    BOOL SetTabStops(int count, const int* pixels);
    void SetColumnWidth(int pixels) { SetTabStops(pixels); }
    const QVector<int>& TabStops() const;
    // Widens the tab stops for one entry (empty fields do not count).
    void SetTabStops(const char* text);
    // Widens the scroll width for one text.
    void SetScrollWidth(const char* text);

    // A list with stored strings: the text, its stops and width taken in.
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    // A list without: the entry's data word.
    int AddData(quintptr data);
    int InsertData(int index, quintptr data);
    quintptr GetItemData(int index) const;
    // The entry's text (from the parent without stored strings) and its
    // length; -1 past the entries.
    int GetText(int index, CString& text) const;
    int GetTextLen(int index) const;

protected:
    int RowAt(const QPoint& point) const;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class Painter;

    int AskParent(int index, char* buffer, int size) const;

    bool m_hasStrings = true;
    int m_moveState = -2;
    Painter* m_painter;
};
