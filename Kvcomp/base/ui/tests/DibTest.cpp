/*
 * Checks KvlDib by painting into an in-memory image and by loading an embedded bitmap through two
 * resource modules. The second test installs a program module for its own duration and clears it
 * at the end, since the module is a local of the test.
 */
#include "KvlDib.h"
#include "KvResourceModule.h"

#include <QPainter>
#include <gtest/gtest.h>

// 3 x 2 blue pixels, embedded by the name "Toolbar" and as id 77.
extern const KvResourcePart kvDibTestBitmaps;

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
  // Twice the bitmap's size, so pixel (7,7) turns red only if the 4 by 4 image is stretched.
  const QRect stretched(0, 0, 8, 8);
  EXPECT_TRUE(dib.Draw(painter, &stretched));
  painter.end();
  EXPECT_EQ(QColor(Qt::red).rgb(), target.pixel(7, 7));
  dib.DeleteObject();
  EXPECT_FALSE(dib.IsLoaded());
}

TEST(Dib, LoadsBitmapsByNameAlongTheResourceOrder) {
  // A module with one string and no bitmaps, so a bitmap lookup there has to go on to the
  // program's module.
  const KvResString none[] = {{1, ""}};
  const KvResourcePart empty = {.strings = none, .stringCount = 1};
  const KvResourcePart* const parts[] = {&kvDibTestBitmaps, nullptr};
  const KvResourcePart* const emptyParts[] = {&empty, nullptr};
  const KvResourceTable table = {KV_RESOURCE_TABLE_ABI, parts};
  const KvResourceTable emptyTable = {KV_RESOURCE_TABLE_ABI, emptyParts};
  KvResourceModule program(&table, "program");
  KvResourceModule other(&emptyTable, "other");
  KvResources::SetProgramModule(&program);
  KvlDib dib;
  for (const char* name : {"Toolbar", "TOOLBAR", "#77"}) {
    // Emptied before each name, so the size and pixel checks can't pass on the bitmap of the round
    // before.
    dib.DeleteObject();
    EXPECT_TRUE(dib.Load(&other, name)) << name;  // not in the module given: the program has it
    EXPECT_EQ(QSize(3, 2), dib.GetSize());
    EXPECT_EQ(QColor(Qt::blue).rgb(), dib.Image().pixel(2, 1));
  }
  // An unknown name, a number sign without digits, one with a stray letter and an empty name must
  // fail alike.
  for (const char* name : {"Missing", "#", "#12x", ""}) {
    EXPECT_FALSE(dib.Load(&other, name)) << name;
    EXPECT_EQ(QSize(3, 2), dib.GetSize());  // a failed load keeps the bitmap
  }
  KvResources::SetProgramModule(nullptr);
}

}  // namespace
