/*
 * Draws one-pixel frames, fills and resource bitmaps through a painter that the caller owns and
 * keeps active during the calls. Overloads taking colour indexes look them up with KvlSysColor and
 * hand on to the pen or brush overloads. Pen frames are built from Line, which leaves out its end
 * point, so the direction of the edges decides which one paints a corner. DrawBitmap loads, cuts,
 * places and masks an image, then paints it once as it is or twice in system colours.
 */
#include "KvlCDCExtension.h"

#include "KvResourceModule.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

// The palette is read afresh on each call, so colours follow a palette change at the next paint.
// Indexes without a case give the Window role, while COLOR_WINDOW itself gives Base.
QColor KvlSysColor(DWORD index) {
  const QPalette palette = QApplication::palette();
  switch (index) {
    case COLOR_WINDOW: return palette.color(QPalette::Base);
    case COLOR_WINDOWFRAME: return palette.color(QPalette::Shadow);
    case COLOR_WINDOWTEXT: return palette.color(QPalette::WindowText);
    case COLOR_BTNFACE: return palette.color(QPalette::Button);
    case COLOR_BTNSHADOW: return palette.color(QPalette::Dark);
    case COLOR_BTNTEXT: return palette.color(QPalette::ButtonText);
    case COLOR_BTNHIGHLIGHT: return palette.color(QPalette::Light);
    default: return palette.color(QPalette::Window);
  }
}

namespace {
// Right and bottom as the frames count them: just outside the rect.
int Right(const QRect& r) { return r.left() + r.width(); }
int Bottom(const QRect& r) { return r.top() + r.height(); }
QPen SolidPen(DWORD colour) { return QPen(KvlSysColor(colour), 1); }
}  // namespace

// A line from (x1,y1) up to but not including (x2,y2), as the platform draws them.
void KvlCDCExtension::Line(int x1, int y1, int x2, int y2, const QPen& pen) {
  // Without this, a line of no length would still paint one pixel, since drawLine includes both
  // ends.
  if (x1 == x2 && y1 == y2) return;
  m_dc->save();
  m_dc->setPen(pen);
  // The end moves one pixel back towards the start: x from 1 to 6 paints 1 to 5, and from 6 to 1
  // paints 6 to 2.
  const int ex = x2 == x1 ? x2 : (x2 > x1 ? x2 - 1 : x2 + 1);
  const int ey = y2 == y1 ? y2 : (y2 > y1 ? y2 - 1 : y2 + 1);
  m_dc->drawLine(x1, y1, ex, ey);
  m_dc->restore();
}

// For QRect(1,1,6,6) r and b are 7: the top paints x 1 to 5, the left y 2 to 5, and the right and
// bottom edges 1 to 6. The top-right and bottom-left corners thus take the bottomRight pen.
void KvlCDCExtension::Draw3dFrame(const QRect& rect, const QPen& topLeft, const QPen& bottomRight) {
  const int l = rect.left(), t = rect.top(), r = Right(rect), b = Bottom(rect);
  Line(l, t + 1, l, b - 1, topLeft);
  Line(l, t, r - 1, t, topLeft);
  Line(r - 1, t, r - 1, b, bottomRight);
  Line(l, b - 1, r, b - 1, bottomRight);
}

void KvlCDCExtension::Draw3dFrame(const QRect& rect, DWORD topLeftColour, DWORD bottomRightColour) {
  Draw3dFrame(rect, SolidPen(topLeftColour), SolidPen(bottomRightColour));
}

void KvlCDCExtension::DrawBlack3dFrame(const QRect& rect) { Draw3dFrame(rect, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT); }
void KvlCDCExtension::DrawWhite3dFrame(const QRect& rect) { Draw3dFrame(rect, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW); }

void KvlCDCExtension::Draw3dInputFrame(const QRect& rect) {
  DrawBlack3dFrame(rect);
  Draw3dFrame(rect.adjusted(1, 1, -1, -1), COLOR_WINDOWFRAME, COLOR_BTNFACE);
}

void KvlCDCExtension::DrawGray3dFrame(const QRect& rect) {
  // One pixel smaller than rect, so that the copy shifted by (1,1) still ends inside it; drawn
  // second, the highlight wins where the two cross.
  const QRect inner = rect.adjusted(0, 0, -1, -1);
  DrawSolidFrame(inner, COLOR_BTNSHADOW);
  DrawSolidFrame(inner.translated(1, 1), COLOR_BTNHIGHLIGHT);
}

void KvlCDCExtension::DrawSolidFrame(const QRect& rect, const QPen& pen) {
  const int l = rect.left(), t = rect.top(), r = Right(rect), b = Bottom(rect);
  // The edges run round the rect, each starting on the corner the one before left out, so from 2
  // by 2 pixels up no corner is painted twice.
  Line(l, b - 1, l, t, pen);
  Line(l, t, r - 1, t, pen);
  Line(r - 1, t, r - 1, b - 1, pen);
  Line(r - 1, b - 1, l, b - 1, pen);
}

void KvlCDCExtension::DrawSolidFrame(const QRect& rect, const QBrush& brush) {
  const int l = rect.left(), t = rect.top(), w = rect.width(), h = rect.height();
  m_dc->fillRect(QRect(l, t, w, 1), brush);
  m_dc->fillRect(QRect(l, t + h - 1, w, 1), brush);
  m_dc->fillRect(QRect(l, t, 1, h), brush);
  m_dc->fillRect(QRect(l + w - 1, t, 1, h), brush);
}

void KvlCDCExtension::DrawSolidFrame(const QRect& rect, DWORD colour) { DrawSolidFrame(rect, QBrush(KvlSysColor(colour))); }

void KvlCDCExtension::DrawOpenCornerFrame(const QRect& rect, const QPen& pen) {
  const int l = rect.left(), t = rect.top(), r = Right(rect), b = Bottom(rect);
  Line(l + 1, t, r - 1, t, pen);
  Line(l + 1, b - 1, r - 1, b - 1, pen);
  Line(l, t + 1, l, b - 1, pen);
  Line(r - 1, t + 1, r - 1, b - 1, pen);
}

void KvlCDCExtension::DrawOpenCornerFrame(const QRect& rect, DWORD colour) { DrawOpenCornerFrame(rect, SolidPen(colour)); }

void KvlCDCExtension::FillRect(const QRect& rect, DWORD colour) { m_dc->fillRect(rect, KvlSysColor(colour)); }

// HLeft and VTop leave x and y as they came, so the caller sets them to the rect's corner first. A
// width of 4 in a rect 10 wide at left 2 gives x = 5 centred and 8 at the right.
void KvlCDCExtension::PositionBitmap(const QRect& rect, HorizontalOptions horizontal, VerticalOptions vertical,
                                     int width, int height, int& x, int& y) {
  if (horizontal == HCenter) x = rect.left() + (rect.width() - width) / 2;
  else if (horizontal == HRight) x = Right(rect) - width;
  if (vertical == VCenter) y = rect.top() + (rect.height() - height) / 2;
  else if (vertical == VBottom) y = Bottom(rect) - height;
}

QSize KvlCDCExtension::DrawBitmap(UINT id, const QRect& rect, HorizontalOptions horizontal, VerticalOptions vertical,
                                  BOOL embossed) {
  const QImage bitmap = KvResources::LoadBitmap(id).convertToFormat(QImage::Format_ARGB32);
  if (bitmap.isNull()) return QSize(0, 0);
  // An oversized bitmap is cut, not scaled, and keeps its top-left part whatever the alignment.
  const int width = qMin(bitmap.width(), rect.width());
  const int height = qMin(bitmap.height(), rect.height());
  int x = rect.left(), y = rect.top();
  PositionBitmap(rect, horizontal, vertical, width, height, x, y);
  const QImage part = bitmap.copy(0, 0, width, height);
  // Light grey is transparent; embossed drawing also drops the highlight colour.
  const QRgb grey = qRgb(192, 192, 192);
  const QRgb highlight = KvlSysColor(COLOR_BTNHIGHLIGHT).rgb();
  QImage shape(width, height, QImage::Format_ARGB32);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      // Forcing full alpha makes the comparison depend on red, green and blue alone.
      const QRgb pixel = part.pixel(column, row) | 0xFF000000u;
      const bool transparent = pixel == (grey | 0xFF000000u) || (embossed && pixel == (highlight | 0xFF000000u));
      shape.setPixel(column, row, transparent ? 0u : part.pixel(column, row) | 0xFF000000u);
    }
  }
  if (!embossed) {
    m_dc->drawImage(x, y, shape);
    return QSize(width, height);
  }
  auto tinted = [&shape](const QColor& colour, int w, int h) {
    QImage image = shape.copy(0, 0, w, h);
    QPainter p(&image);
    // SourceIn keeps the shape's alpha and replaces its colour, so transparent pixels stay
    // transparent.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), colour);
    return image;
  };
  // The highlight copy goes first, one pixel right and down; the shadow copy then covers most of
  // it and leaves a light rim.
  m_dc->drawImage(x + 1, y + 1, tinted(KvlSysColor(COLOR_BTNHIGHLIGHT), width, height));
  m_dc->drawImage(x, y, tinted(KvlSysColor(COLOR_BTNSHADOW), qMax(width - 1, 0), qMax(height - 1, 0)));
  return QSize(width, height);
}
