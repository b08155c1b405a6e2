#pragma once
// The row every page of the set sheet opens with: "Set Name:" and the edit
// of the name the pages share.
#include <mfc/CString.h>

class QHBoxLayout;
class QLineEdit;
class QWidget;

enum : int { IDC_SET_NAME_LABEL = 1247, IDC_SET_NAME = 1155 };

// The label and the edit (made under page); a typed name goes into *name.
QHBoxLayout* SetNameRow(QWidget* page, QLineEdit*& edit, CString** name);
