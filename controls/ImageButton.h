// CImageButton: a push button that shows an icon instead of a text.
#pragma once

#include <QPushButton>

class CImageButton : public QPushButton {
    Q_OBJECT

public:
    explicit CImageButton(QWidget* parent = nullptr);

    // Shows icon centred at 16 x 16 pixels; the button keeps no text.
    void SetIcon(const QIcon& icon);
};
