#pragma once
// Numbered and registered window messages, carried between widgets as one
// event type. Numbers keep the values the suite's components agree on.
#include <QEvent>
#include <QObject>
#include <cstdint>

using KvWParam = std::uintptr_t;
using KvLParam = std::intptr_t;
using KvLResult = std::intptr_t;

enum : unsigned {
  KV_WM_NOTIFY = 0x004E,    // wParam: the control's id; lParam: its KvNotifyHeader*
  KV_WM_COMMAND = 0x0111,   // wParam: command id
  KV_WM_USER = 0x0400,
  KV_WM_REGISTERED_FIRST = 0xC000,
  KV_WM_REGISTERED_LAST = 0xFFFF,
};

class KvWindowMessage : public QEvent {
public:
  KvWindowMessage(unsigned message, KvWParam wParam, KvLParam lParam);

  // The one QEvent type that carries every window message.
  static QEvent::Type EventType();
  // The message carried by event, or null when it is another kind of event.
  static KvWindowMessage* From(QEvent* event);

  unsigned Message() const { return m_message; }
  KvWParam WParam() const { return m_wParam; }
  KvLParam LParam() const { return m_lParam; }
  KvLResult Result() const { return m_result; }
  // A receiver that gives a result has handled the message.
  void SetResult(KvLResult result) {
    m_result = result;
    accept();
  }
  // Whether a receiver took the message (accept() or SetResult()); a
  // message starts out not taken.
  bool Handled() const { return isAccepted(); }
  // Whether the message was queued (KvPostMessage) rather than sent: a
  // message pump judges only what waits in the queue.
  bool Posted() const { return m_posted; }
  void SetPosted() { m_posted = true; }

private:
  unsigned m_message;
  KvWParam m_wParam;
  KvLParam m_lParam;
  KvLResult m_result = 0;
  bool m_posted = false;
};

// What a control tells its parent with KV_WM_NOTIFY; a notification with
// more to say starts its own structure with this header.
struct KvNotifyHeader {
  QObject* hwndFrom;
  KvWParam idFrom;
  int code;
};

// Notification codes every control may send.
enum : int { NM_RETURN = -4 };

// A control's id: its object name read as a decimal number (how dialog
// controls carry their ids), 0 when it has none.
KvWParam KvControlId(const QObject* control);
// Sends KV_WM_NOTIFY with the header (filled with from, its id and code)
// to target; returns the receiver's result.
KvLResult KvSendNotify(QObject* target, QObject* from, int code);
KvLResult KvSendNotify(QObject* target, KvNotifyHeader& header);

// Sends a message to the nearest window above from that handles it: the
// parent, then its parent and so on, however deep from sits in containers
// (group boxes, splitters, tab pages). Returns that window's result, 0 when
// none handled it. This is how a control tells its "owner".
KvLResult KvSendToOwner(QObject* from, unsigned message, KvWParam wParam = 0, KvLParam lParam = 0);
// KV_WM_NOTIFY from a control to its owner (the header filled with from,
// its id and code).
KvLResult KvNotifyOwner(QObject* from, int code);
KvLResult KvNotifyOwner(QObject* from, KvNotifyHeader& header);

// Registers a message name and returns its number (0xC000 and above); the
// same name always gives the same number in a process. 0 for an empty name
// or when the numbers are used up.
unsigned KvRegisterWindowMessage(const char* name);

// Sends the message to target at once and returns the receiver's result
// (0 when target is null or nobody handled it).
KvLResult KvSendMessage(QObject* target, unsigned message, KvWParam wParam = 0, KvLParam lParam = 0);
// Queues the message for target; false when target is null.
bool KvPostMessage(QObject* target, unsigned message, KvWParam wParam = 0, KvLParam lParam = 0);
