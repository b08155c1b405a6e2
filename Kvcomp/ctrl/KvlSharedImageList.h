#pragma once
// The one image list of the process: 16 x 16 images by resource id, shared by
// every list, tree, list box and combo box.
#include <mfc/afx.h>

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <unordered_map>

class KvlSharedImageList {
public:
  // The first instance made while none is set becomes the process-wide one.
  KvlSharedImageList();
  // Empties the process-wide list, whichever instance goes.
  ~KvlSharedImageList();
  KvlSharedImageList(const KvlSharedImageList&) = delete;
  KvlSharedImageList& operator=(const KvlSharedImageList&) = delete;

  int FindImage(UINT id) const;
  // The index of bitmap id, loaded on first use (white is transparent); -1
  // when the bitmap cannot be loaded.
  int LoadImageA(UINT id);
  int Add(const QPixmap& image, UINT id);
  // The image at index, drawn over the background colour when one is set.
  QIcon Icon(int index) const;
  // The colour behind the images' transparent parts (invalid: none, the
  // images stay transparent); returns the previous one.
  QColor SetBkColor(const QColor& colour);
  QColor GetBkColor() const { return m_background; }
  int Count() const { return static_cast<int>(m_images.size()); }

  static int GetImage(UINT id);
  static KvlSharedImageList* GetList() { return m_Self; }
  // The icon of bitmap id from the process-wide list; null when none.
  static QIcon IconFor(UINT id);

private:
  static KvlSharedImageList* m_Self;
  QList<QPixmap> m_images;
  std::unordered_map<UINT, int> m_map;
  QColor m_background;
};
