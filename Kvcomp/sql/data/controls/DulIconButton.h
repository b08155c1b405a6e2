// DulIconButton: the button of the message dialog that shows the warning
// sign at the platform's icon size and nothing else.
#pragma once

#include "KvsqlExport.h"

#include <QPushButton>

class KVSQL_EXPORT DulIconButton : public QPushButton {
public:
    explicit DulIconButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
