/*
 * Gives a dialog, its title and the listed buttons the configured font family, and changes nothing
 * when UsesDbcsFont() is false.
 */
#include "DbcsFont.h"

#include "Library.h"
#include "Registry.h"

#include <QWidget>

namespace pvapi {

void ApplyDbcsFont(QWidget* dialog, std::initializer_list<QWidget*> buttons, QWidget* title)
{
    if (!UsesDbcsFont())
        return;
    const std::string& base = Library().registryBase;
    const QString name = DbcsFontName(base);
    const int size = DbcsFontSize(base);
    for (QWidget* widget : {dialog, title}) {
        QFont font = widget->font();
        font.setFamily(name);
        // The title keeps its own point size; a configured size of zero or less leaves all sizes
        // alone.
        if (size > 0 && widget == dialog)
            font.setPointSize(size);
        widget->setFont(font);
    }
    for (QWidget* button : buttons) {
        QFont font = button->font();
        font.setFamily(name);
        if (size > 0)
            font.setPointSize(size);
        button->setFont(font);
    }
}

} // namespace pvapi
