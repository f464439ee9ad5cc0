#include "ImageButton.h"

CImageButton::CImageButton(QWidget* parent) : QPushButton(parent) {
    // An icon button next to an edit or on a list's title must not take
    // Enter from the dialog's default button.
    setAutoDefault(false);
    setIconSize(QSize(16, 16));
}

void CImageButton::SetIcon(const QIcon& icon) {
    setText(QString());
    setIcon(icon);
}
