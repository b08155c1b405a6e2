// Labels with an access key reach their control with Alt and the key,
// wherever the window's layouts put the control.
#include "DialogTestApp.h"

#include <CDialog.h>
#include <KvLabelBuddies.h>

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Each arrangement of a template: a form row, a label above its box in a
// grid beside another pair, a label ending a row whose control is in the
// next row of the outer box, and a label outside any layout (by id).
class ArrangedDialog : public CDialog {
public:
  ArrangedDialog() : CDialog(0) {
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(Label(10, "&Form:"), Control<QLineEdit>(11));
    outer->addLayout(form);
    auto* grid = new QGridLayout;
    grid->addWidget(Label(20, "&Left:"), 0, 0);
    grid->addWidget(Label(22, "&Right:"), 0, 1);
    grid->addWidget(Control<QComboBox>(21), 1, 0);
    grid->addWidget(Control<QComboBox>(23), 1, 1);
    outer->addLayout(grid);
    auto* row = new QHBoxLayout;
    row->addWidget(Label(30, "&Below:"));
    row->addStretch();
    outer->addLayout(row);
    outer->addWidget(Control<QLineEdit>(31));
    Label(40, "L&oose:");
    Control<QLineEdit>(41)->setGeometry(0, 0, 10, 10);
    outer->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  }

private:
  QLabel* Label(int id, const char* text) {
    auto* label = KvControl<QLabel>(this, id);
    label->setText(text);
    return label;
  }
  template <class W>
  W* Control(int id) {
    return KvControl<W>(this, id);
  }
};

TEST(LabelBuddies, EveryLabelReachesTheControlAfterItInReadingOrder) {
  KvDialogTestApp();
  ArrangedDialog dialog;
  std::vector<std::pair<int, QString>> reached;
  KvWhenModal([&](QWidget* shown) {
    for (const auto& [key, label] : {std::pair{Qt::Key_F, 10}, {Qt::Key_L, 20}, {Qt::Key_R, 22}, {Qt::Key_B, 30},
                                    {Qt::Key_O, 40}}) {
      QTest::keyClick(shown, key, Qt::AltModifier);
      reached.emplace_back(label, QApplication::focusWidget()->objectName());
    }
    QTest::keyClick(shown, Qt::Key_Escape);
  });
  dialog.DoModal();
  EXPECT_EQ(reached, (std::vector<std::pair<int, QString>>{{10, "11"}, {20, "21"}, {22, "23"}, {30, "31"}, {40, "41"}}));
}

TEST(LabelBuddies, AGivenBuddyAndALabelWithoutAccessKeyAreLeftAlone) {
  KvDialogTestApp();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* plain = new QLabel("Plain && simple:", &window);
  auto* given = new QLabel("&Given:", &window);
  auto* shown = new QLabel("A server's <b>&</b> text", &window);
  shown->setTextFormat(Qt::PlainText);
  auto* first = new QLineEdit(&window);
  auto* second = new QLineEdit(&window);
  given->setBuddy(second);
  for (QWidget* w : {static_cast<QWidget*>(plain), static_cast<QWidget*>(given), static_cast<QWidget*>(shown),
                     static_cast<QWidget*>(first), static_cast<QWidget*>(second)})
    layout->addWidget(w);
  KvGiveLabelsBuddies(&window);
  EXPECT_EQ(nullptr, plain->buddy());
  EXPECT_EQ(second, given->buddy());
  EXPECT_EQ(nullptr, shown->buddy());  // plain text shows its "&" as it is
}

}  // namespace
