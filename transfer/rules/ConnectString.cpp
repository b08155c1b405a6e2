/*
 * Builds the connect string for a connection test, passing each argument through QuoteValue, with
 * a null argument counted as empty.
 */
#include "ConnectString.h"

#include <kvconnect/KvConnectValue.h>

namespace {

CString Value(const char* text) { return CString(kvconnect::QuoteValue(text == nullptr ? "" : text).c_str()); }

}  // namespace

CString ConnectionTestString(const char* dataSource, const char* user, const char* password, const char* version) {
  return "DSN=" + Value(dataSource) + ";APP=FERRANT;UID=" + Value(user) + ";PWD=" + Value(password) +
         ";AppVersion=" + Value(version);
}
