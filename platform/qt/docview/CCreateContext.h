#pragma once
// What a frame needs to make its views: the view class, the document they
// show and the template that opened it.
#include <mfc/CObject.h>

class CDocument;
class CMDIChildWnd;
class CMultiDocTemplate;

struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CMultiDocTemplate* m_pNewDocTemplate = nullptr;
  CMDIChildWnd* m_pCurrentFrame = nullptr;
};
