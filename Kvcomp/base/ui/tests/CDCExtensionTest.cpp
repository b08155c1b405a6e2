#include "KvlCDCExtension.h"
#include "KvResourceModule.h"
#include "UiTestApp.h"

#include <QBuffer>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QImage Canvas() {
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

TEST(CDCExtension, FrameEdgesStopShortOfTheOutsideCorner) {
  KvUiTestApp();
  QImage image = Canvas();
  {
    QPainter painter(&image);
    KvlCDCExtension dc(&painter);
    dc.Draw3dFrame(QRect(1, 1, 6, 6), QPen(Qt::red), QPen(Qt::blue));  // right and bottom at 7
  }
  const QRgb red = QColor(Qt::red).rgb(), blue = QColor(Qt::blue).rgb(), white = QColor(Qt::white).rgb();
  EXPECT_EQ(red, image.pixel(1, 1));    // top edge from the corner
  EXPECT_EQ(red, image.pixel(1, 5));    // left edge
  EXPECT_EQ(blue, image.pixel(6, 1));   // right edge from the top
  EXPECT_EQ(blue, image.pixel(6, 6));   // bottom-right corner
  EXPECT_EQ(blue, image.pixel(1, 6));   // bottom edge from the left
  EXPECT_EQ(white, image.pixel(7, 7));  // outside the rect
  EXPECT_EQ(white, image.pixel(3, 3));  // inside stays
}

TEST(CDCExtension, BitmapIsCutToTheRectAndGreyIsTransparent) {
  KvUiTestApp();
  // A 4 x 4 bitmap: light grey in its top-left pixel, red elsewhere.
  QImage bitmap(4, 4, QImage::Format_RGB32);
  bitmap.fill(Qt::red);
  bitmap.setPixel(0, 0, qRgb(192, 192, 192));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  bitmap.save(&buffer, "PNG");
  const KvResBitmap bitmaps[] = {{77, reinterpret_cast<const unsigned char*>(png.constData()),
                                  static_cast<unsigned>(png.size())}};
  const KvResourcePart part = {.bitmaps = bitmaps, .bitmapCount = 1};
  const KvResourcePart* const parts[] = {&part, nullptr};
  const KvResourceTable table = {KV_RESOURCE_TABLE_ABI, parts};
  KvResourceModule program(&table, "test");
  KvResources::SetProgramModule(&program);

  QImage image = Canvas();
  QSize drawn;
  {
    QPainter painter(&image);
    KvlCDCExtension dc(&painter);
    drawn = dc.DrawBitmap(77, QRect(2, 2, 2, 3), KvlCDCExtension::HLeft, KvlCDCExtension::VTop, FALSE);
    EXPECT_EQ(QSize(0, 0), dc.DrawBitmap(78, QRect(0, 0, 5, 5), KvlCDCExtension::HLeft, KvlCDCExtension::VTop, FALSE));
  }
  KvResources::SetProgramModule(nullptr);
  EXPECT_EQ(QSize(2, 3), drawn);
  EXPECT_EQ(QColor(Qt::white).rgb(), image.pixel(2, 2));  // the grey pixel lets the white through
  EXPECT_EQ(QColor(Qt::red).rgb(), image.pixel(3, 4));
  EXPECT_EQ(QColor(Qt::white).rgb(), image.pixel(4, 2));  // cut at the rect's width
  EXPECT_EQ(QColor(Qt::white).rgb(), image.pixel(2, 5));
}

}  // namespace
