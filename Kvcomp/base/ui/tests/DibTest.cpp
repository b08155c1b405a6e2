#include "KvlDib.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

TEST(Dib, DrawsOnlyOnceLoaded) {
  QImage target(8, 8, QImage::Format_RGB32);
  target.fill(Qt::white);
  QPainter painter(&target);
  KvlDib dib;
  EXPECT_FALSE(dib.Draw(painter, nullptr));
  EXPECT_EQ(QSize(0, 0), GetBitmapSize(nullptr));
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(dib.Attach(red));
  EXPECT_EQ(QSize(4, 4), dib.GetSize());
  const QRect stretched(0, 0, 8, 8);
  EXPECT_TRUE(dib.Draw(painter, &stretched));
  painter.end();
  EXPECT_EQ(QColor(Qt::red).rgb(), target.pixel(7, 7));
  dib.DeleteObject();
  EXPECT_FALSE(dib.IsLoaded());
}

}  // namespace
