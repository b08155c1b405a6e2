#include "AdmOlapTexts.h"

#include <KvQtString.h>
#include <KvResourceModule.h>

#include <cstring>

CString AdmOlapText(unsigned id) { return KvToCString(KvResources::LoadString(id)); }

CString AdmOlapFormat(unsigned id, const char* first, const char* second) {
  // The arguments go in by position, never as part of the format.
  CString text = AdmOlapText(id);
  int from = 0;
  for (const char* argument : {first, second}) {
    const int at = text.Find("%s", from);
    if (at < 0 || argument == nullptr) break;
    text = text.Left(at) + argument + text.Mid(at + 2);
    from = at + static_cast<int>(std::strlen(argument));
  }
  return text;
}
