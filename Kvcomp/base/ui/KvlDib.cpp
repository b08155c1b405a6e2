/*
 * Holds one image, filled from resources or by Attach, and paints it through the free DrawBitmap,
 * which also serves images held elsewhere. Loading goes through a local image, so a failure leaves
 * the earlier bitmap in place.
 */
#include "KvlDib.h"

#include "KvResourceModule.h"

#include <QPainter>

BOOL KvlDib::Load(const KvResourceModule* module, UINT id) {
  QImage image = KvResources::LoadBitmap(module, id);
  if (image.isNull()) return FALSE;
  m_image = image;
  return TRUE;
}

BOOL KvlDib::Load(const KvResourceModule* module, const char* name) {
  QImage image = KvResources::LoadBitmap(module, name);
  if (image.isNull()) return FALSE;
  m_image = image;
  return TRUE;
}

BOOL KvlDib::Attach(const QImage& image) {
  if (image.isNull()) return FALSE;
  m_image = image;
  return TRUE;
}

// Stops at the smallest of count, the image's table size and 256, and returns the number copied;
// an image without a colour table gives 0.
UINT KvlDib::GetColorTable(QRgb* table, UINT count) const {
  const QList<QRgb> colours = m_image.colorTable();
  UINT copied = 0;
  for (; copied < count && copied < static_cast<UINT>(colours.size()) && copied < 256; ++copied)
    table[copied] = colours[copied];
  return copied;
}

BOOL KvlDib::Draw(QPainter& dc, const QRect* rect) const {
  if (m_image.isNull()) return FALSE;
  return DrawBitmap(dc, &m_image, rect);
}

QSize GetBitmapSize(const QImage* bitmap) {
  return bitmap == nullptr || bitmap->isNull() ? QSize(0, 0) : bitmap->size();
}

BOOL DrawBitmap(QPainter& dc, const QImage* bitmap, const QRect* rect) {
  if (bitmap == nullptr || bitmap->isNull()) return FALSE;
  // Equal sizes need just a position, so the pixels are copied unscaled.
  if (rect == nullptr || rect->size() == bitmap->size()) {
    dc.drawImage(rect ? rect->topLeft() : QPoint(0, 0), *bitmap);
  } else {
    dc.drawImage(*rect, *bitmap);
  }
  return TRUE;
}
