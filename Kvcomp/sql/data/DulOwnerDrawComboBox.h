// DulOwnerDrawComboBox: the combo box of the SQL components' dialogs. Items
// are texts whose tab-separated fields line up at tab stops; the box can ask
// its owner to fill its list just before the list drops down.
#pragma once

#include "KvsqlExport.h"

#include <KvWinTypes.h>
#include <mfc/CString.h>

#include <QComboBox>
#include <QPointer>

class DulTabStopDelegate;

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
    // stays the caller's) when the box holds as many items as it may.
    int AddItem(void* item);
    // The index of the first item after `after` (-1: from the start) whose
    // tab-separated field `field` (from 0) equals the text (a const char*)
    // exactly; an item without tabs is compared whole. -1 when none.
    int FindItem(int after, const void* text, unsigned field) const;
    // Stops every `each` dialog units, or at the given dialog units.
    void SetTabStops(int each);
    void SetTabStops(int count, const int* stops);
    // One stop, count average characters of the box's font from the left.
    void SetCharacterTabStops(int count);
    // The size of the dropped-down list in pixels (0: as the box decides).
    void SetListBoxSize(int width, int height);
    // The box sends message (wParam its id, lParam the box) to target when
    // it needs its list filled: before the list drops down and before a
    // name lookup.
    void SetMessageHandlers(QObject* target, UINT message);

    void showPopup() override;

protected:
    // Asks the target registered by SetMessageHandlers to fill the list.
    void RequestList();
    int DialogUnitsToPixels(int units) const;

private:
    DulTabStopDelegate* m_delegate;
    QPointer<QObject> m_target;
    UINT m_message = 0;
    int m_listWidth = 0;
    int m_listHeight = 0;
};
