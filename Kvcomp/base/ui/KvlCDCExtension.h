#pragma once
// Drawing helpers on a painter: 3-D and solid frames in system colours, and
// bitmaps drawn transparently (light grey) or embossed. A rect's right and
// bottom lie outside it.
#include <mfc/afx.h>

#include <QBrush>
#include <QPen>
#include <QRect>
#include <QSize>

class QPainter;

// System colour indexes.
enum : DWORD {
  COLOR_WINDOW = 5,
  COLOR_WINDOWFRAME = 6,
  COLOR_WINDOWTEXT = 8,
  COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16,
  COLOR_BTNTEXT = 18,
  COLOR_BTNHIGHLIGHT = 20,
};
QColor KvlSysColor(DWORD index);

class KvlCDCExtension {
public:
  enum HorizontalOptions { HCenter = 0, HLeft = 1, HRight = 2 };
  enum VerticalOptions { VCenter = 0, VTop = 1, VBottom = 2 };

  explicit KvlCDCExtension(QPainter* dc) : m_dc(dc) {}

  void Draw3dFrame(const QRect& rect, const QPen& topLeft, const QPen& bottomRight);
  void Draw3dFrame(const QRect& rect, DWORD topLeftColour, DWORD bottomRightColour);
  void DrawBlack3dFrame(const QRect& rect);
  void DrawWhite3dFrame(const QRect& rect);
  void Draw3dInputFrame(const QRect& rect);
  void DrawGray3dFrame(const QRect& rect);
  void DrawSolidFrame(const QRect& rect, const QPen& pen);
  void DrawSolidFrame(const QRect& rect, const QBrush& brush);
  void DrawSolidFrame(const QRect& rect, DWORD colour);
  void DrawOpenCornerFrame(const QRect& rect, const QPen& pen);
  void DrawOpenCornerFrame(const QRect& rect, DWORD colour);
  void FillRect(const QRect& rect, DWORD colour);
  // Draws bitmap id (from the program's resources) in rect, cut to it and
  // placed by the options, light grey RGB(192,192,192) pixels transparent;
  // embossed draws it as a raised grey shape. Returns the size drawn.
  QSize DrawBitmap(UINT id, const QRect& rect, HorizontalOptions horizontal, VerticalOptions vertical, BOOL embossed);

private:
  static void PositionBitmap(const QRect& rect, HorizontalOptions horizontal, VerticalOptions vertical, int width,
                             int height, int& x, int& y);
  void Line(int x1, int y1, int x2, int y2, const QPen& pen);

  QPainter* m_dc;
};
