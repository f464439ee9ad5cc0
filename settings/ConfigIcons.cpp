/*
 * ConfigIcon paints the folder or the delete mark at 16 and 32 pixels through Draw and puts both
 * sizes into one QIcon; any other id gives a null icon. Draw scales a 16-unit drawing, so both
 * sizes use the same coordinates.
 */
#include "ConfigIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Drawn on a 16-unit grid at each size, so the icon stays sharp on screens
// with a scale factor.
QPixmap Draw(int size, int id) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 32 pixels the factor is 2, so the folder's corner at (1.5, 3.5) lands at (3, 7).
    painter.scale(size / 16.0, size / 16.0);
    if (id == IDI_CONFIG_FOLDER) {
        QPainterPath back;
        // Half-unit coordinates put the 1-unit outline on pixel centres at 16 pixels, so it is not
        // smeared across two pixels.
        back.moveTo(1.5, 3.5);
        back.lineTo(6.0, 3.5);
        back.lineTo(7.5, 5.0);
        back.lineTo(14.5, 5.0);
        back.lineTo(14.5, 13.5);
        back.lineTo(1.5, 13.5);
        back.closeSubpath();
        painter.setPen(QPen(QColor(150, 110, 20), 1.0));
        painter.setBrush(QColor(232, 184, 64));
        painter.drawPath(back);
        QPainterPath front;
        front.moveTo(1.5, 13.5);
        front.lineTo(3.5, 7.0);
        front.lineTo(15.5, 7.0);
        front.lineTo(14.5, 13.5);
        front.closeSubpath();
        painter.setBrush(QColor(252, 214, 104));
        painter.drawPath(front);
    } else {
        painter.setPen(QPen(QColor(196, 32, 32), 2.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(4.0, 4.0), QPointF(12.0, 12.0));
        painter.drawLine(QPointF(12.0, 4.0), QPointF(4.0, 12.0));
    }
    return pixmap;
}

}  // namespace

QIcon ConfigIcon(int id) {
    if (id != IDI_CONFIG_FOLDER && id != IDI_CONFIG_DELETE) return QIcon();
    QIcon icon;
    for (int size : {16, 32}) icon.addPixmap(Draw(size, id));
    return icon;
}
