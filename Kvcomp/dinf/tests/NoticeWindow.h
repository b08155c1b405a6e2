// A window that records the catalog notices it receives, for the tests that
// register a control with a list and check what it is told.
#pragma once

#include <KvWindowMessage.h>
#include <QWidget>

#include <vector>

class CWnd;

namespace KvDinfTest {

class NoticeWindow : public QWidget {
public:
    bool event(QEvent* e) override
    {
        if (auto* m = KvWindowMessage::From(e)) {
            m_notices.push_back(m->Message());
            m->SetResult(0);
            return true;
        }
        return QWidget::event(e);
    }
    CWnd* Handle() { return reinterpret_cast<CWnd*>(static_cast<QWidget*>(this)); }
    std::vector<unsigned> m_notices;
};

} // namespace KvDinfTest
