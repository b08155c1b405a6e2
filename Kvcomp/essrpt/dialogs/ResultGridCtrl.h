// The result columns of a report as a grid: one grid column per result
// column, headed by a prefix and a number, its members below, one row per
// column dimension. The user picks whole columns; the grid tells its owner
// of a chosen column (1523) and of a double click on one (1522).
#pragma once

#include <KvWindowMessage.h>

#include <QTableWidget>

class EssbaseResultSet;

// What the grid sends with 1522 and 1523 (in wParam): the column in iSubItem.
struct EssGridNotify {
    KvNotifyHeader hdr;
    int iItem;
    int iSubItem;
};

// A data column's members as one text, as the user reads it.
QString EssDataColumnText(const EssbaseResultSet* result, int dataColumn);

class ResultGridCtrl : public QTableWidget {
public:
    enum : unsigned { kColumnDoubleClicked = 1522, kColumnSelected = 1523 };

    explicit ResultGridCtrl(QWidget* parent = nullptr);

    // Every column after the row headers; without all, data columns only,
    // numbered 1, 2, 3 ... as shown.
    void Fill(const QString& prefix, const EssbaseResultSet& result, bool all);
    // Result column number n (counted after the row headers) at the end.
    void AddColumn(const QString& prefix, const EssbaseResultSet& result, int n, bool all);
    // Selects the column and tells the owner (1523).
    virtual void SelectColumn(int index);
    // -1 for none; the owner is not told.
    void SetSelectedColumn(int index);
    int GetSelectedColumn() const { return m_selected; }
    void MakeColumnVisible(int index);
    void RemoveColumn(int index);
    int ColumnCount() const { return columnCount(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Tell(unsigned message, int column);
    void SetCellTexts(int column, const QStringList& texts);

    int m_selected = -1;
};
