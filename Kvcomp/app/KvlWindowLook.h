#pragma once
// The look shared by the splash, About and wait windows: light grey
// background, black control texts, "MS Sans Serif" (or the nearest sans
// face), and the splash picture with the program's name and texts on it.
#include "KvWinTypes.h"

#include <mfc/afx.h>

#include <QColor>
#include <QFont>

class KvResourceModule;
class QPainter;
class QWidget;

QColor KvlColor(COLORREF colour);
// The windows' background grey, RGB(192,192,192).
QColor KvlWindowBackground();
// A font of the given character height in pixels.
QFont KvlWindowFont(int height, bool bold = false);
// Gives widget the grey background with black texts.
void KvlApplyWindowLook(QWidget* widget);

struct KvlSplashTexts {
  CString name;
  UINT appInfoId;
  UINT copyrightId;
  COLORREF fontColor;
  CString moreDetails;
  const KvResourceModule* resources;  // asked first for the texts
  CString versionText;
};
// Paints the name (bold, 150,12 to 460,40) above the picture's rule and the
// information, details and copyright texts (150,50 to 460,180,
// word-wrapped) below it.
void KvlPaintSplashTexts(QPainter& painter, const KvlSplashTexts& texts);
