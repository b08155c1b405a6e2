/*
 * Both constructor and destructor install first, since the load reads whichever source is
 * installed.
 */
#include "DbqTestLocale.h"

#include "DbqLocale.h"

DbqTestLocale::DbqTestLocale(const char* name) : fSource(name), fPrevious(DulLocaleSource::Install(&fSource))
{
    dbq::LoadLocale();
}

DbqTestLocale::~DbqTestLocale()
{
    DulLocaleSource::Install(fPrevious);
    dbq::LoadLocale();
}
