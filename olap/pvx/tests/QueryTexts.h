// The query program's texts for the test programs, installed as an
// application object would install them.
#pragma once

namespace pvxtest {

// True when the language module was loaded (once per program).
bool LoadQueryTexts();

} // namespace pvxtest
