/*
 * Loads a bitmap on the first request for its id and hands out its position in one shared list.
 * The map leads from id to index, and images are only appended, so an index stays good until the
 * list is emptied. The static calls go through the process-wide instance and give -1 or a null
 * icon when there is none.
 */
#include "KvlSharedImageList.h"

#include "KvResourceModule.h"

#include <QBitmap>
#include <QPainter>

KvlSharedImageList* KvlSharedImageList::m_Self = nullptr;

KvlSharedImageList::KvlSharedImageList() {
  if (m_Self == nullptr) m_Self = this;
}

KvlSharedImageList::~KvlSharedImageList() {
  if (m_Self != nullptr) {
    m_Self->m_images.clear();
    m_Self->m_map.clear();
  }
  m_Self = nullptr;
}

int KvlSharedImageList::FindImage(UINT id) const {
  auto found = m_map.find(id);
  return found == m_map.end() ? -1 : found->second;
}

int KvlSharedImageList::LoadImageA(UINT id) {
  const int known = FindImage(id);
  if (known >= 0) return known;
  const QImage bitmap = KvResources::LoadBitmap(id);
  // A failed load is not recorded, so the next request for the id tries again.
  if (bitmap.isNull()) return -1;
  QPixmap image = QPixmap::fromImage(bitmap.scaled(16, 16));
  image.setMask(QBitmap::fromImage(bitmap.scaled(16, 16).createMaskFromColor(qRgb(255, 255, 255), Qt::MaskInColor)));
  return Add(image, id);
}

int KvlSharedImageList::Add(const QPixmap& image, UINT id) {
  const int known = FindImage(id);
  if (known >= 0) return known;
  m_images.append(image);
  const int index = static_cast<int>(m_images.size()) - 1;
  m_map[id] = index;
  return index;
}

QIcon KvlSharedImageList::Icon(int index) const {
  // Covers the -1 of a failed load too, which lets IconFor pass the index on unchecked.
  if (index < 0 || index >= m_images.size()) return QIcon();
  if (!m_background.isValid()) return QIcon(m_images[index]);
  // Painting on a filled copy leaves the stored image transparent, so SetBkColor affects only
  // icons made after it.
  QPixmap filled(m_images[index].size());
  filled.fill(m_background);
  QPainter painter(&filled);
  painter.drawPixmap(0, 0, m_images[index]);
  painter.end();
  return QIcon(filled);
}

QColor KvlSharedImageList::SetBkColor(const QColor& colour) {
  const QColor previous = m_background;
  m_background = colour;
  return previous;
}

int KvlSharedImageList::GetImage(UINT id) { return m_Self ? m_Self->LoadImageA(id) : -1; }

QIcon KvlSharedImageList::IconFor(UINT id) { return m_Self ? m_Self->Icon(m_Self->LoadImageA(id)) : QIcon(); }
