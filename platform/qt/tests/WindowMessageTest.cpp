#include "KvWindowMessage.h"
#include "TestApp.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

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
  EXPECT_GE(begin, 0xC000u);
  EXPECT_NE(begin, end);
  EXPECT_EQ(begin, KvRegisterWindowMessage("KestrovaBeginWait"));
  EXPECT_EQ(0u, KvRegisterWindowMessage(""));
  EXPECT_EQ(0u, KvRegisterWindowMessage(nullptr));
}

TEST(WindowMessage, SendReturnsResultAndPostArrivesLater) {
  KvTestApp();
  Receiver receiver;
  EXPECT_EQ(7, KvSendMessage(&receiver, 2025, 3, 4));
  ASSERT_TRUE(KvPostMessage(&receiver, KV_WM_USER + 1, 0, 0));
  EXPECT_EQ(1u, receiver.seen.size());
  QCoreApplication::processEvents();
  EXPECT_EQ((std::vector<unsigned>{2025, KV_WM_USER + 1}), receiver.seen);
  EXPECT_EQ(0, KvSendMessage(nullptr, 2025));
  EXPECT_FALSE(KvPostMessage(nullptr, 2025));
}

}  // namespace
