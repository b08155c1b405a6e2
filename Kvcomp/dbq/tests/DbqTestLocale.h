// A system locale by name, installed as the locale source and read into the
// library's settings for the life of one scope.
#pragma once

#include <DulLocaleSource.h>

class DbqTestLocale {
public:
    explicit DbqTestLocale(const char* name);
    ~DbqTestLocale();
    DbqTestLocale(const DbqTestLocale&) = delete;
    DbqTestLocale& operator=(const DbqTestLocale&) = delete;

private:
    DulPosixLocaleSource fSource;
    DulLocaleSource* fPrevious;
};
