#pragma once
// A bitmap loaded from a resource module, drawn at its own size or stretched.
#include <mfc/afx.h>

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>

class KvResourceModule;
class QPainter;

class KvlDib {
public:
  KvlDib() = default;

  // Loads bitmap id from module, then along the program's resource order
  // (module may be null); FALSE when it is found nowhere.
  BOOL Load(const KvResourceModule* module, UINT id);
  // The same for a bitmap known by name ("#123" names id 123).
  BOOL Load(const KvResourceModule* module, const char* name);
  BOOL Attach(const QImage& image);
  // Copies up to count colour-table entries of an indexed bitmap.
  UINT GetColorTable(QRgb* table, UINT count) const;
  QSize GetSize() const { return m_image.size(); }
  // FALSE when no bitmap is loaded; otherwise draws it into rect (at 0,0 in
  // its own size when rect is null).
  BOOL Draw(QPainter& dc, const QRect* rect) const;
  void DeleteObject() { m_image = QImage(); }
  BOOL IsLoaded() const { return !m_image.isNull(); }
  const QImage& Image() const { return m_image; }

private:
  QImage m_image;
};

// Width and height of a bitmap, 0 by 0 for none.
QSize GetBitmapSize(const QImage* bitmap);
// Copies bitmap into rect (at 0,0 in its own size when rect is null),
// stretched when the sizes differ. FALSE for a null bitmap.
BOOL DrawBitmap(QPainter& dc, const QImage* bitmap, const QRect* rect);
