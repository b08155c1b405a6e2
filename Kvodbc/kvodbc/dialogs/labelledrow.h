// A label and its field on the next row of a grid: the label's mnemonic
// moves the focus to the field, and every page and dialog keeps its labels
// in the grid's first column.
#pragma once

#include <QGridLayout>
#include <QLabel>

inline void AddLabelledRow(QGridLayout* grid, QLabel* label, QWidget* field)
{
    label->setBuddy(field);
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
}
