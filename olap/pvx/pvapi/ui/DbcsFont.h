// The DBCS font of the library's dialogs: on a CJK locale, the font named
// under the registry base (default "System") on the dialog, its OK and
// Cancel buttons and its 3-D title, and the size, when set, on the first three.
#pragma once

#include <initializer_list>

class QWidget;

namespace pvapi {

void ApplyDbcsFont(QWidget* dialog, std::initializer_list<QWidget*> buttons, QWidget* title);

} // namespace pvapi
