// An editable drop-down box that tells its owner each time its list is
// about to open, so that the owner can fill the list from the server first.
#pragma once

#include <QComboBox>

class DropDownBox : public QComboBox {
public:
    // The notification code the owner receives with KV_WM_NOTIFY.
    enum : int { CBN_DROPDOWN = 7 };
    explicit DropDownBox(QWidget* parent);
    void showPopup() override;
};
