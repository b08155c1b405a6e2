/*
 * Builds the options sheet under its caption and adds its three member pages, Defaults first.
 */
#include "CDPrefPropSheet.h"

namespace {

const UINT kOptionsCaption = 500;

}  // namespace

CDPrefPropSheet::CDPrefPropSheet(QWidget* parent) : CPropertySheet(kOptionsCaption, parent) {
  AddPage(&m_defaults);
  AddPage(&m_dates);
  AddPage(&m_logging);
}
