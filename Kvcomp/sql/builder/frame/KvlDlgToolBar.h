// KvlDlgToolBar: a small tool bar inside a dialog or page, right-aligned
// just above a list (its placeholder), with accelerators and tips. Its
// buttons send KV_WM_COMMAND with their ids to the window above them that
// takes it (the page); that window gives their states when the bar asks
// (UpdateBar).
#pragma once

#include "KvsqlExport.h"

#include <KvWinTypes.h>

#include <QToolBar>

#include <functional>
#include <vector>

class KvWindowMessage;
class QEvent;

// Asks the bar's dialog for a button's state: wParam the command id; the
// dialog answers 1 to enable, 2 to disable; no answer leaves the button as
// the bar's update says.
enum : unsigned { KVL_WM_COMMAND_STATE = 0x0364 };

class KVSQL_EXPORT KvlDlgToolBar : public QToolBar {
public:
    // The standard box bar: its picture, its buttons and accelerators.
    enum : unsigned {
        kBoxBitmap = 18503,
        kBoxAccelerators = 18577,
        kMoveUp = 18996,
        kMoveDown = 18997,
        kRemove = 18998,
        kProperties = 18999,
        kStandardBarId = 59392,
        kSeparator = 0, // in a button list: a separator, which takes no picture
    };
    // Sent to the bar itself: update the buttons' states.
    enum : unsigned { WM_IDLEUPDATECMDUI = 0x0363 };

    KvlDlgToolBar();

    // Creates the bar in the placeholder's parent, right-aligned above the
    // placeholder; 1 on success, 0 when the picture or the buttons are missing.
    // The strip holds one picture per button that is no separator.
    int CreateBoxBar(QWidget* placeholder, UINT bitmapId, const UINT* buttons, UINT count, UINT barId);
    // The box bar (Remove, Move Up, Move Down, and Properties when asked)
    // with its accelerators.
    int CreateBoxBar(QWidget* placeholder, int withProperties);
    // 1 when the table is known.
    int LoadAccelerator(unsigned short id);
    // A key press that the table names sends its command to the dialog (null:
    // the window above the bar that takes it); 1 when it did. Characters and
    // other events are never translated. Key presses in the placeholder are
    // translated by the bar itself.
    int TranslateAccelerator(QWidget* dialog, QEvent* event);
    // Asks for the buttons' states (queued).
    void UpdateBar();
    // The buttons' tips: the text after the line feed of their strings.
    QString ButtonTip(UINT id) const;

    // Remove, Properties, Move Up and Move Down over the selected row of a
    // list of `count` rows: 1 enables, 2 disables, 0 for another command.
    static int ListCommandState(UINT id, int selected, int count);
    // Answers KVL_WM_COMMAND_STATE with the page's non-zero state for its
    // command; false for another message or a command left to the bar.
    static bool AnswerCommandState(KvWindowMessage& message, const std::function<int(UINT)>& state);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Accelerator {
        int key;
        Qt::KeyboardModifiers modifiers;
        UINT command;
    };
    void Place();
    void OnIdleUpdateCmdUI(WPARAM disableIfNoHandler);

    QWidget* m_placeholder = nullptr;
    std::vector<Accelerator> m_accelerators;
};
