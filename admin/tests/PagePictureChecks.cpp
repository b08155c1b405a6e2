/*
 * Compares the picture a wizard page shows with the bitmap loaded from the resources, pixel for
 * pixel, and checks how the controls beside it line up. Both checks first require a bitmap of 64
 * by 64, so one that did not load stops them there. One reads the picture back from a label, the
 * other from a grab of the painted page.
 */
#include "PagePictureChecks.h"

#include <KvResourceModule.h>
#include <KvlListCtrl.h>
#include <PelSelectDatasourcePage.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The picture as the screen shows it, to compare pixel for pixel.
QImage Shown(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

}  // namespace

void ExpectChoicePagePicture(QWidget* page, int pictureId, int promptId, int listId, unsigned bitmap) {
  const QImage expected = KvResources::LoadBitmap(bitmap);
  ASSERT_EQ(QSize(64, 64), expected.size()) << "bitmap " << bitmap;
  // Controls are found by object name, which is their id in decimal. The page must already be
  // shown, or the isVisible check fails.
  auto* picture = page->findChild<QLabel*>(QString::number(pictureId));
  auto* prompt = page->findChild<QLabel*>(QString::number(promptId));
  auto* list = page->findChild<QWidget*>(QString::number(listId));
  ASSERT_TRUE(picture != nullptr && prompt != nullptr && list != nullptr);
  ASSERT_TRUE(picture->isVisible()) << "bitmap " << bitmap;
  EXPECT_EQ(Shown(expected), Shown(picture->pixmap().toImage())) << "bitmap " << bitmap;
  EXPECT_EQ(expected.size(), picture->size());
  EXPECT_EQ(picture->geometry().top(), prompt->geometry().top());
  EXPECT_GT(prompt->geometry().left(), picture->geometry().right());
  EXPECT_EQ(prompt->geometry().left(), list->geometry().left());
}

void ExpectDatasourcePagePicture(PelSelectDatasourcePage* page, unsigned bitmap) {
  const QImage expected = KvResources::LoadBitmap(bitmap);
  ASSERT_EQ(QSize(64, 64), expected.size()) << "bitmap " << bitmap;
  const QImage shown = page->grab().toImage();
  EXPECT_EQ(Shown(expected), Shown(shown.copy(QRect(QPoint(6, 6), expected.size())))) << "bitmap " << bitmap;
  // The list starts at x = 76: 6 of margin, 64 of picture and 6 of gap.
  EXPECT_EQ(QPoint(6 + 64 + 6, 6), page->List()->geometry().topLeft());
}
