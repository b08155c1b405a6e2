/*
 * Carries numbered messages between QObjects as one custom Qt event type. Sending builds the event
 * on the stack, delivers it at once and reads the result back; posting hands a heap event to Qt's
 * queue. The notify functions pass a header's address in lParam and use the sending path, so the
 * header need only live for the call. The owner functions climb the parent chain until a receiver
 * accepts.
 */
#include "KvWindowMessage.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <map>
#include <string>

KvWindowMessage::KvWindowMessage(unsigned message, KvWParam wParam, KvLParam lParam)
    : QEvent(EventType()), m_message(message), m_wParam(wParam), m_lParam(lParam) {
  // A QEvent starts out accepted; without this, KvSendToOwner would stop at the first parent.
  setAccepted(false);
}

QEvent::Type KvWindowMessage::EventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

KvWindowMessage* KvWindowMessage::From(QEvent* event) {
  if (event == nullptr || event->type() != EventType()) return nullptr;
  return static_cast<KvWindowMessage*>(event);
}

unsigned KvRegisterWindowMessage(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  static QMutex lock;
  static std::map<std::string, unsigned> numbers;
  QMutexLocker guard(&lock);
  auto found = numbers.find(name);
  if (found != numbers.end()) return found->second;
  // Names are not removed, so the map's size gives the next free number: the first name gets
  // 0xC000, the second 0xC001.
  const unsigned next = KV_WM_REGISTERED_FIRST + static_cast<unsigned>(numbers.size());
  if (next > KV_WM_REGISTERED_LAST) return 0;
  numbers.emplace(name, next);
  return next;
}

KvLResult KvSendMessage(QObject* target, unsigned message, KvWParam wParam, KvLParam lParam) {
  if (target == nullptr) return 0;
  KvWindowMessage event(message, wParam, lParam);
  QCoreApplication::sendEvent(target, &event);
  return event.Result();
}

bool KvPostMessage(QObject* target, unsigned message, KvWParam wParam, KvLParam lParam) {
  if (target == nullptr) return false;
  auto* event = new KvWindowMessage(message, wParam, lParam);
  // Must come before postEvent, which takes ownership; the event may be gone after that call.
  event->SetPosted();
  QCoreApplication::postEvent(target, event);
  return true;
}

KvWParam KvControlId(const QObject* control) {
  if (control == nullptr) return 0;
  bool ok = false;
  const unsigned id = control->objectName().toUInt(&ok);
  // An object named "1001" gives 1001; "okButton" is not a number and gives 0.
  return ok ? id : 0;
}

KvLResult KvSendNotify(QObject* target, KvNotifyHeader& header) {
  return KvSendMessage(target, KV_WM_NOTIFY, header.idFrom, reinterpret_cast<KvLParam>(&header));
}

KvLResult KvSendNotify(QObject* target, QObject* from, int code) {
  KvNotifyHeader header{from, KvControlId(from), code};
  return KvSendNotify(target, header);
}

KvLResult KvSendToOwner(QObject* from, unsigned message, KvWParam wParam, KvLParam lParam) {
  for (QObject* owner = from ? from->parent() : nullptr; owner != nullptr; owner = owner->parent()) {
    // A fresh event for each parent keeps changes made by one receiver from reaching the next.
    KvWindowMessage event(message, wParam, lParam);
    QCoreApplication::sendEvent(owner, &event);
    if (event.Handled()) return event.Result();
  }
  return 0;
}

KvLResult KvNotifyOwner(QObject* from, KvNotifyHeader& header) {
  return KvSendToOwner(from, KV_WM_NOTIFY, header.idFrom, reinterpret_cast<KvLParam>(&header));
}

KvLResult KvNotifyOwner(QObject* from, int code) {
  KvNotifyHeader header{from, KvControlId(from), code};
  return KvNotifyOwner(from, header);
}
