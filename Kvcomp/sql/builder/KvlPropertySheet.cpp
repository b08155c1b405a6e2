// KvlPropertySheet: the builder's sheet.
#include "KvlPropertySheet.h"

#include <KvWnd.h>

// A negative selectPage would reach the base as a huge unsigned index.
KvlPropertySheet::KvlPropertySheet(unsigned int captionId, CWnd* parent, int selectPage)
    : CPropertySheet(captionId, KvWidget(parent), static_cast<UINT>(selectPage))
{
}
