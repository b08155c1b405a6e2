// Fixed regional settings for the tests (United States, German, Japanese),
// installed in place of the user's locale for the life of a TestLocale.
#pragma once

#include "DulLocaleSource.h"

DulLocaleItems UnitedStatesItems();
DulLocaleItems GermanItems();
DulLocaleItems JapaneseItems();

class TestLocale : public DulLocaleSource {
public:
    explicit TestLocale(const DulLocaleItems& items);
    ~TestLocale() override;
    DulLocaleItems Read() const override { return fItems; }

private:
    DulLocaleItems fItems;
    DulLocaleSource* fPrevious;
};
