// The data-source option sheet: the General, Debugging, Commitment Control
// and Optimization pages over one data source's ODBC.INI section.
#pragma once

#include "CPropertySheet.h"
#include "propedpages.h"

class PropEd32 : public CPropertySheet {
public:
    enum : UINT { IDS_CAPTION = 112 };
    PropEd32(const QString& dataSource, QWidget* parent);
    ~PropEd32() override;

private:
    PropEdP4 m_general;
    PropEdP2 m_debugging;
    PropEdP1 m_commitment;
    PropEdP3 m_optimization;
};
