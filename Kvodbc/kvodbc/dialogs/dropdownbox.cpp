/*
 * Notifies the owner before opening the list; typed text never becomes an entry.
 */
#include "dropdownbox.h"

#include "KvWindowMessage.h"

DropDownBox::DropDownBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void DropDownBox::showPopup()
{
    KvNotifyOwner(this, CBN_DROPDOWN);
    QComboBox::showPopup();
}
