/*
 * Tests window messages carried as Qt events: registered numbers, sending with a result, posting,
 * and notifications from a control.
 */
#include "KvWindowMessage.h"
#include "TestApp.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Answers with the sum of both parameters, so a result shows that each of them arrived.
class Receiver : public QObject {
public:
  std::vector<unsigned> seen;
  bool event(QEvent* e) override {
    if (KvWindowMessage* m = KvWindowMessage::From(e)) {
      seen.push_back(m->Message());
      m->SetResult(static_cast<KvLResult>(m->WParam() + m->LParam()));
      return true;
    }
    return QObject::event(e);
  }
};

TEST(WindowMessage, RegisteredNamesKeepTheirNumbers) {
  const unsigned begin = KvRegisterWindowMessage("KestrovaBeginWait");
  const unsigned end = KvRegisterWindowMessage("KestrovaEndWait");
  // Registered messages start at 0xC000, as on Windows, clear of the KV_WM_USER numbers; 0 stands
  // for a refused name.
  EXPECT_GE(begin, 0xC000u);
  EXPECT_NE(begin, end);
  EXPECT_EQ(begin, KvRegisterWindowMessage("KestrovaBeginWait"));
  EXPECT_EQ(0u, KvRegisterWindowMessage(""));
  EXPECT_EQ(0u, KvRegisterWindowMessage(nullptr));
}

TEST(WindowMessage, SendReturnsResultAndPostArrivesLater) {
  KvTestApp();
  Receiver receiver;
  // 3 + 4 comes back from the call itself, without an event loop.
  EXPECT_EQ(7, KvSendMessage(&receiver, 2025, 3, 4));
  ASSERT_TRUE(KvPostMessage(&receiver, KV_WM_USER + 1, 0, 0));
  // Still just the sent message: the posted one waits for processEvents.
  EXPECT_EQ(1u, receiver.seen.size());
  QCoreApplication::processEvents();
  EXPECT_EQ((std::vector<unsigned>{2025, KV_WM_USER + 1}), receiver.seen);
  EXPECT_EQ(0, KvSendMessage(nullptr, 2025));
  EXPECT_FALSE(KvPostMessage(nullptr, 2025));
}

TEST(WindowMessage, NotifyCarriesTheControlItsIdAndTheCode) {
  KvTestApp();
  struct Parent : QObject {
    KvNotifyHeader seen{};
    bool event(QEvent* e) override {
      KvWindowMessage* m = KvWindowMessage::From(e);
      if (m == nullptr || m->Message() != KV_WM_NOTIFY) return QObject::event(e);
      // Copies the header, so the checks after the send do not depend on its storage.
      seen = *reinterpret_cast<KvNotifyHeader*>(m->LParam());
      m->SetResult(static_cast<KvLResult>(m->WParam()));
      return true;
    }
  } parent;
  QObject control;
  // The id is the control's object name read as a number; IDOK and the empty name are not numbers
  // and give 0.
  for (auto [name, id] : {std::pair{"1201", 1201u}, std::pair{"IDOK", 0u}, std::pair{"", 0u}}) {
    control.setObjectName(name);
    EXPECT_EQ(static_cast<KvLResult>(id), KvSendNotify(&parent, &control, NM_RETURN)) << name;
    EXPECT_EQ(&control, parent.seen.hwndFrom);
    EXPECT_EQ(id, parent.seen.idFrom);
    EXPECT_EQ(NM_RETURN, parent.seen.code);
  }
  EXPECT_EQ(0, KvSendNotify(nullptr, &control, NM_RETURN));
}

}  // namespace
