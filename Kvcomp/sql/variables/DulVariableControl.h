// DulVariableControl: one control a variable built into a prompt dialog:
// its window, its kind, its place relative to the variable's slot and its
// id (100 x (variable index + 1) + the kind's offset).
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

#include <QPointer>
#include <QRect>
#include <QWidget>

class KVSQL_EXPORT DulVariableControl {
public:
    enum VariableControlType {
        Title = 1,
        FirstLabel = 2,
        SecondLabel = 3,
        SingleEdit = 4,
        FirstEdit = 5,
        SecondEdit = 6,
        EntryList = 7,
        ChosenList = 8,
        AddButton = 9,
        RemoveButton = 10,
        SingleCombo = 11,
        MinimumCombo = 12,
        MaximumCombo = 13,
        EntryCombo = 17
    };

    DulVariableControl(QWidget* window, VariableControlType type, const QRect& position, int id)
        : m_window(window), m_type(type), m_position(position), m_id(id)
    {
    }
    DulVariableControl(const DulVariableControl&) = delete;
    DulVariableControl& operator=(const DulVariableControl&) = delete;
    // The window goes with the record, unless the dialog took it already.
    ~DulVariableControl() { delete m_window.data(); }

    QWidget* VariableControlWindow() const { return m_window.data(); }
    VariableControlType GetVariableControlType() const { return m_type; }
    const QRect& GetVariableControlPosition() const { return m_position; }
    int GetVariableControlId() const { return m_id; }

private:
    QPointer<QWidget> m_window;
    VariableControlType m_type;
    QRect m_position;
    int m_id;
};

inline QString ToQt(const CString& text)
{
    return QString::fromUtf8(static_cast<const char*>(text));
}

// The dialog font's measures the prompt layout is made of.
struct DulTextMetric {
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int height = 0;

    static DulTextMetric Of(const QWidget& dialog);
    int X(int units) const { return units * aveCharWidth / 4; }
    int Y(int units) const { return units * height / 8; }
};
