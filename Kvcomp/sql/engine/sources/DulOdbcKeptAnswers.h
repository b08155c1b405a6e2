// The driver answers an ODBC data source keeps for its life, by information
// type. An entry holding its not-yet-asked value (-1, 0xFFFF, empty text)
// counts as not asked, but for the terms answered empty, listed apart.
// Internal to the data engine.
#pragma once

#include "DulOdbcDataSource.h"

#include <map>
#include <set>

struct DulOdbcDataSource::KeptAnswers {
    static constexpr long kMaskNotAsked = -1;
    static constexpr short kValueNotAsked = static_cast<short>(0xFFFF);

    std::map<unsigned short, long> masks;
    std::map<unsigned short, short> values;
    std::map<unsigned short, CString> texts;
    std::set<unsigned short> emptyTerms;

    long& Mask(unsigned short infoType) { return masks.try_emplace(infoType, kMaskNotAsked).first->second; }
    short& Value(unsigned short infoType) { return values.try_emplace(infoType, kValueNotAsked).first->second; }
    CString& Text(unsigned short infoType) { return texts[infoType]; }
};
