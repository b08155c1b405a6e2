// The questions and warnings a test meets: message boxes answered from a
// preset answer and recorded, and modal windows (the error list) closed and
// counted while the test runs.
#pragma once

#include <mfc/KvHooks.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

namespace KvDinfTest {

class Dialogs {
public:
    Dialogs()
    {
        s_boxes.clear();
        s_answer = IDYES;
        m_old = KvSetMessageBoxHandler([](LPCTSTR text, UINT, UINT) {
            s_boxes.push_back(text);
            return s_answer;
        });
        QObject::connect(&m_watcher, &QTimer::timeout, [this] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                ++m_modals;
                box->close();
            }
        });
        m_watcher.start(20);
    }
    ~Dialogs() { KvSetMessageBoxHandler(m_old); }
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;

    void Answer(int answer) { s_answer = answer; }
    // The message boxes shown since the last call.
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> boxes;
        boxes.swap(s_boxes);
        return boxes;
    }
    int Modals() const { return m_modals; }

private:
    static inline std::vector<std::string> s_boxes;
    static inline int s_answer = IDYES;
    KvMessageBoxHandler m_old = nullptr;
    QTimer m_watcher;
    int m_modals = 0;
};

} // namespace KvDinfTest
