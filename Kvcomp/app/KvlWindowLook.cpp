/*
 * Supplies the colours, font and palette shared by the program's small windows, and draws the
 * splash texts over a picture already painted. The caller passes the painter and the texts in a
 * KvlSplashTexts; the resource strings are looked up at each call.
 */
#include "KvQtString.h"
#include "KvlWindowLook.h"

#include "KvResourceModule.h"

#include <QPainter>
#include <QPalette>
#include <QWidget>

// A COLORREF holds red in its lowest byte: 0x00C08040 gives red 64, green 128, blue 192.
QColor KvlColor(COLORREF colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

QColor KvlWindowBackground() { return QColor(192, 192, 192); }

QFont KvlWindowFont(int height, bool bold) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
  font.setPixelSize(height);
  font.setBold(bold);
  return font;
}

void KvlApplyWindowLook(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, KvlWindowBackground());
  palette.setColor(QPalette::WindowText, Qt::black);
  widget->setPalette(palette);
  // Without this a child widget would not paint the palette's background itself.
  widget->setAutoFillBackground(true);
}

void KvlPaintSplashTexts(QPainter& painter, const KvlSplashTexts& texts) {
  painter.save();
  painter.setPen(KvlColor(texts.fontColor));
  painter.setFont(KvlWindowFont(18, true));
  painter.drawText(QRect(QPoint(150, 12), QPoint(459, 39)), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   KvToQString(texts.name));
  QString info, copyright;
  KvResources::FindString(texts.resources, texts.appInfoId, info);
  KvResources::FindString(texts.resources, texts.copyrightId, copyright);
  // Every %1 in the information text becomes the version; a text without it is drawn unchanged.
  QString body = info.replace(QLatin1String("%1"), KvToQString(texts.versionText));
  if (!texts.moreDetails.IsEmpty()) body += '\n' + KvToQString(texts.moreDetails);
  body += '\n' + copyright;
  painter.setFont(KvlWindowFont(10));
  // Below the picture's rule (rows 43 and 44), which no line may cross.
  painter.drawText(QRect(QPoint(150, 50), QPoint(459, 179)), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, body);
  painter.restore();
}
