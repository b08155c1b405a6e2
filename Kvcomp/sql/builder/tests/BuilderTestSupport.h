// Helpers of the query-builder window tests: the builder's texts as the
// program's resources, message boxes answered by the test, a modal window
// reached from the event loop, and the SQLite statement of the reference
// tests with tables in its FROM clause.
#pragma once

#include "RefsSqliteFixture.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

// Runs the action on the modal window of class W once it is the active
// modal window (the caller's modal loop is then running).
template <class W>
void OnModal(std::function<void(W*)> action)
{
    QTimer::singleShot(0, [action] {
        if (auto* window = dynamic_cast<W*>(QApplication::activeModalWidget()))
            action(window);
        else
            OnModal<W>(action);
    });
}

class BuilderTest : public RefsSqliteTest {
public:
    // The texts of the message boxes shown so far, and the answers the next
    // ones give (IDOK when none is left).
    static std::vector<std::string>& Boxes();
    static std::vector<int>& Answers();

protected:
    void SetUp() override;
    void TearDown() override;

    // Adds the table under the alias to the main SELECT's FROM clause.
    void AddTable(const char* table, const char* alias);

private:
    KvStringLoader m_outer = nullptr;
};
