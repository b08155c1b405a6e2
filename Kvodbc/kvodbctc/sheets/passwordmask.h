// Hides passwords wherever the sheets show or print a connect string, an
// ini listing or a log line: the value of any key named like a password,
// whatever its spelling, becomes as many asterisks as it has characters.
#pragma once

#include <QString>

namespace PasswordMask {
// "PWD", "pwd", "Password", "passwd", and names ending in one of them ("OldPwd").
bool IsPasswordKey(const QString& key);
// Every key=value in the line whose key is a password key has its value
// masked, up to the next semicolon or the end of the line; a value in
// braces is masked to its closing brace.
QString MaskLine(const QString& line);
}  // namespace PasswordMask
