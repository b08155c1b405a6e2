// DulOwnerDrawComboBox: the combo box of the SQL components' dialogs. Items
// are texts whose tab-separated fields line up at tab stops that grow with
// each added entry; the box can ask its owner to fill its list just before
// the list drops down, finds entries by their first letters as they are
// typed, and widens its dropped list to its widest entry.
#pragma once

#include "KvsqlExport.h"

#include <KvWinTypes.h>
#include <mfc/CString.h>

#include <QComboBox>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QPointer>

class DulTabStopDelegate;
class QFontMetrics;

class KVSQL_EXPORT DulOwnerDrawComboBox : public QComboBox {
public:
    // Create's styles: an editable box, or one that only picks from its list.
    enum : DWORD { DropDown = 0x2, DropDownList = 0x3 };

    explicit DulOwnerDrawComboBox(QWidget* parent = nullptr);
    ~DulOwnerDrawComboBox() override;

    // Places the box in parent at rect with the control id; editable unless
    // the style is DropDownList.
    BOOL Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    // item is a new CString the box then owns: the index, or -1 (the string
    // stays the caller's) when the box holds as many items as it may. The
    // entry's text widens the tab stops and the list; an entry that reads
    // "NULL", a tab, "NULL" (in any case) is taken out again at once.
    int AddItem(void* item);
    // Inserts at index without touching tab stops or widths.
    int InsertItem(int index, void* item);
    // Adds the texts in one change of the list, as AddItem would one by one
    // for a box that shows the texts it is given: an all-null entry is left
    // out but still measured. The entries added (fewer when the box is full).
    int AddItems(const QStringList& texts);
    // Deletes the entry; returns the entries left.
    int DeleteItem(int index);
    // The entry's display text, tab-separated.
    virtual void ItemText(int index, CString& text) const;
    // The index of the first item after `after` (-1: from the start) whose
    // tab-separated field `field` (from 0) equals the text (a const char*)
    // exactly; an item without tabs is compared whole. -1 when none.
    int FindItem(int after, const void* text, unsigned field) const;
    // Stops every `each` dialog units, or at the given dialog units.
    void SetTabStops(int each);
    void SetTabStops(int count, const int* stops);
    // One stop, count average characters of the box's font from the left.
    void SetCharacterTabStops(int count);
    void ClearTabStops();
    // The tab stops in pixels from the entry's left edge.
    const QVector<int>& TabStops() const;
    // Widens the tab stops for one entry's text.
    void ResetTabStopsDynamic(const char* text);
    // Widens the widest entry (what the dropped list shows whole) for one entry.
    void SetListBoxWidth(const CString& text);
    int WidestEntry() const;
    // The size of the dropped-down list in pixels (0: as the box decides).
    void SetListBoxSize(int width, int height);
    // The box sends message (wParam its id, lParam the box) to target when
    // it needs its list filled: before the list drops down and before a
    // name lookup.
    void SetMessageHandlers(QObject* target, UINT message);
    // The drop-down hook: the target's answer (0: filling failed, the list
    // stays closed on Alt+Down), or 1 without a target or while dropped.
    int OnDropDown();
    // Whether a character typed into the edit field goes in.
    virtual BOOL OnEditChar(UINT character, UINT repeat, UINT flags) { return TRUE; }

    void showPopup() override;

protected:
    // Asks the target registered by SetMessageHandlers to fill the list.
    void RequestList() { OnDropDown(); }
    int DialogUnitsToPixels(int units) const;
    // Adds an entry showing text and holding data; ItemText may then make
    // its display text from the data. Grows tab stops and widths.
    int AddEntry(const QString& text, const QVariant& data);
    // Adds the entries in one change of the model, each showing its text and
    // holding its data (an invalid QVariant: none), as AddEntry would one by
    // one but without the null-entry rule: the caller leaves those out and
    // hands their texts to MeasureLater. The entries added.
    int AddEntries(const QStringList& texts, const QList<QVariant>& data);
    // Counts a text that is not listed in the tab stops and widths, as an
    // entry taken out again is.
    void MeasureLater(const QString& text);
    // Whether the entry stands for nothing and is taken out again: its text
    // reads "NULL", a tab, "NULL".
    virtual bool IsNullEntry(int index, const CString& text) const;
    // Selects the next entry after the current one whose text starts with
    // typed (any case); the current entry is never a candidate.
    void OnPosition(const QString& typed);
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WatchEditField();
    bool PageDown();
    // Tab stops and widths take in the entries added since they were last
    // asked for: measuring every text as it is added costs more than adding it.
    void MeasureEntries() const;
    // Sets the stops; the texts not yet measured are later measured at the
    // stops they were added under, as if measured now.
    void ReplaceTabStops(const QVector<int>& stops);
    // Grows stops for the text and widens the list to it drawn at them.
    void Measure(const QString& text, const QFontMetrics& metrics, QVector<int>& stops) const;
    // The dropped list and its items at least width (and a margin) wide.
    void WidenList(int width) const;
    // An emptied box forgets its widths and the texts it had yet to measure.
    void ForgetWidthsWhenEmpty();

    DulTabStopDelegate* m_delegate;
    QPointer<QObject> m_target;
    UINT m_message = 0;
    int m_listWidth = 0;
    int m_listHeight = 0;
    mutable int m_widest = 0;
    // Texts added since the stops were last measured or set, and those whose
    // stops were replaced before they were measured, with those stops.
    mutable QStringList m_unmeasured;
    struct Replaced {
        QVector<int> stops;
        QStringList texts;
    };
    mutable QList<Replaced> m_replaced;
    int m_minimumListWidth = 0;
    bool m_hookAnswered = false;
    bool m_takingOut = false;
    QMetaObject::Connection m_emptied[2];
    QObject* m_watchedEdit = nullptr;
};
