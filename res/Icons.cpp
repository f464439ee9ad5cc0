/*
 * Draws every icon on demand with QPainter instead of loading images. A table pairs each command
 * or icon id with a painting function that works in a 16 by 16 unit box, and Draw scales that box
 * onto a transparent pixmap of the asked size. Icon finds the id's row and puts 16 and 32 pixel
 * renderings into one QIcon, while AppIcon paints its own picture at six sizes. The painting
 * functions set the painter's pen and brush and leave them set, so a function that calls another
 * inherits what the earlier one chose.
 */
#include "Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include "CommandIds.h"

namespace res {

namespace {

typedef void (*Painter)(QPainter&);

const QColor kInk(40, 40, 48);
const QColor kBlue(52, 101, 164);
const QColor kGreen(78, 154, 6);
const QColor kRed(204, 0, 0);
const QColor kAmber(237, 212, 0);

// Leaves the pen off, so anything a painter outlines after a Triangle needs a pen set again.
void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& colour) {
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({a, b, c}));
}

// A 2-unit bar from y 3 to 13, the stop stroke beside the arrows of First and Last.
void Bar(QPainter& p, qreal x, const QColor& colour) { p.fillRect(QRectF(x, 3, 2, 10), colour); }

void Folder(QPainter& p) {
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6.0, 3.5);
    back.lineTo(7.5, 5.0);
    back.lineTo(14.5, 5.0);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.setPen(QPen(QColor(150, 110, 20), 1.0));
    p.setBrush(QColor(232, 184, 64));
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(1.5, 13.5);
    front.lineTo(3.5, 7.0);
    front.lineTo(15.5, 7.0);
    front.lineTo(14.5, 13.5);
    front.closeSubpath();
    p.setBrush(QColor(252, 214, 104));
    p.drawPath(front);
}
void Save(QPainter& p) {
    p.setPen(kInk);
    p.setBrush(kBlue);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.fillRect(QRectF(4, 2, 8, 5), Qt::white);
    p.fillRect(QRectF(5, 10, 6, 4), QColor(200, 200, 200));
}
void Print(QPainter& p) {
    p.setPen(kInk);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(160, 160, 160));
    p.drawRect(QRectF(1.5, 6.5, 13, 6));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
}
void KeyBar(QPainter& p) {
    p.setPen(kInk);
    p.setBrush(QColor(220, 220, 220));
    p.drawRect(QRectF(1.5, 5.5, 13, 6));
    Triangle(p, {5, 7}, {5, 11}, {9, 9}, kGreen);
}
void WorkPane(QPainter& p) {
    p.setPen(kInk);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.fillRect(QRectF(2, 2, 5, 12), kBlue);
}
void CameraReset(QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(Qt::NoBrush);
    // Angles count sixteenths of a degree: the arc starts at 60 degrees and sweeps 300, and the
    // arrowhead below sits at its start near the top right.
    p.drawArc(QRectF(2, 2, 12, 12), 60 * 16, 300 * 16);
    Triangle(p, {9, 0.5}, {13, 3}, {9, 5.5}, kInk);
    p.setBrush(kRed);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(8, 8), 2, 2);
}
// Eight rays from the centre: a gear's teeth, a highlight's glint.
void Rays(QPainter& p, const QPen& pen) {
    p.setPen(pen);
    // Four lines through the centre, each turned 45 degrees further, make eight rays; save and
    // restore undo each translate and rotate so the turns do not pile up.
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.translate(8, 8);
        p.rotate(45 * i);
        p.drawLine(QPointF(-7, 0), QPointF(7, 0));
        p.restore();
    }
}
void Settings(QPainter& p) {
    Rays(p, QPen(kInk, 2));
    // The grey disc is outlined with the 2-unit pen that Rays left set.
    p.setBrush(QColor(180, 180, 180));
    p.drawEllipse(QPointF(8, 8), 4, 4);
    p.setBrush(Qt::white);
    p.setPen(QPen(kInk, 1));
    p.drawEllipse(QPointF(8, 8), 1.5, 1.5);
}
void First(QPainter& p) {
    Bar(p, 2, kInk);
    Triangle(p, {13, 3}, {13, 13}, {4, 8}, kInk);
}
void Previous(QPainter& p) { Triangle(p, {11, 3}, {11, 13}, {4, 8}, kInk); }
void Play(QPainter& p) { Triangle(p, {4, 2}, {4, 14}, {13, 8}, kGreen); }
void Next(QPainter& p) { Triangle(p, {5, 3}, {5, 13}, {12, 8}, kInk); }
void Last(QPainter& p) {
    Triangle(p, {3, 3}, {3, 13}, {12, 8}, kInk);
    Bar(p, 12, kInk);
}
void Stop(QPainter& p) { p.fillRect(QRectF(3, 3, 10, 10), kRed); }
void Slower(QPainter& p) {
    Triangle(p, {8, 3}, {8, 13}, {2, 8}, kBlue);
    Triangle(p, {14, 3}, {14, 13}, {8, 8}, kBlue);
}
void Faster(QPainter& p) {
    Triangle(p, {2, 3}, {2, 13}, {8, 8}, kBlue);
    Triangle(p, {8, 3}, {8, 13}, {14, 8}, kBlue);
}
void KeySet(QPainter& p) {
    p.setPen(QPen(kAmber.darker(130), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(5, 8), 3, 3);
    p.drawLine(QPointF(8, 8), QPointF(15, 8));
    p.drawLine(QPointF(13, 8), QPointF(13, 11));
}
void Material(QPainter& p) {
    // Putting the gradient's centre at (6,6), up and left of the disc's centre (8,8), puts the
    // white highlight at the upper left.
    QRadialGradient shade(QPointF(6, 6), 8);
    shade.setColorAt(0, Qt::white);
    shade.setColorAt(1, kBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
}
void SwitchOff(QPainter& p) {
    p.setPen(kInk);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 2.5, 11, 11));
}
void SwitchOn(QPainter& p) {
    SwitchOff(p);
    p.setPen(QPen(kGreen, 2));
    p.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 11), QPointF(12, 4.5)}));
}
void Shininess(QPainter& p) {
    Rays(p, QPen(kAmber.darker(120), 1.5));
    // The disc's outline uses the ray pen still set by Rays.
    p.setBrush(kAmber);
    p.drawEllipse(QPointF(8, 8), 3, 3);
}
void Texture(QPainter& p) {
    // Sixteen 3.5-unit squares cover 1 to 15 on both axes; (x + y) % 2 alternates the two colours,
    // so square (0,0) is amber and (1,0) takes the other colour.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            p.fillRect(QRectF(1 + x * 3.5, 1 + y * 3.5, 3.5, 3.5), (x + y) % 2 ? QColor(193, 125, 17) : kAmber);
}
void BlendLetter(QPainter& p, const char* letter, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    QFont font = p.font();
    // The pixel size is measured in the 16-unit space and scales with the painter: at 32 pixels
    // the letter is 22 pixels high.
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, letter);
}
void BlendSource(QPainter& p) { BlendLetter(p, "S", kBlue); }
void BlendDestination(QPainter& p) { BlendLetter(p, "D", kRed.darker(110)); }
void Delete(QPainter& p) {
    p.setPen(QPen(QColor(196, 32, 32), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

struct IconRow {
    int id;
    Painter paint;
};

// Icon takes the first row with a matching id; each id occurs once here, and Folder serves both
// the Open button and the IDI_FOLDER icon.
const IconRow kIcons[] = {
    {ID_FILE_OPEN, Folder},       {ID_FILE_SAVE, Save},          {ID_FILE_PRINT, Print},
    {ID_VIEW_KEYBAR, KeyBar},     {ID_VIEW_WORKBAR, WorkPane},   {ID_CAMERA_RESET, CameraReset},
    {ID_SETTINGS, Settings},      {ID_FRAME_FIRST, First},       {ID_FRAME_PREV, Previous},
    {ID_FRAME_PLAY, Play},        {ID_FRAME_NEXT, Next},         {ID_FRAME_LAST, Last},
    {ID_FRAME_STOP, Stop},        {ID_SPEED_SLOWER, Slower},     {ID_SPEED_FASTER, Faster},
    {ID_KEY_SET, KeySet},         {IDI_MATERIAL, Material},      {IDI_SWITCH_OFF, SwitchOff},
    {IDI_SWITCH_ON, SwitchOn},    {IDI_SHININESS, Shininess},    {IDI_TEXTURE, Texture},
    {IDI_BLEND_SRC, BlendSource}, {IDI_BLEND_DST, BlendDestination}, {IDI_FOLDER, Folder},
    {IDI_DELETE, Delete},
};

QPixmap Draw(Painter paint, int size) {
    QPixmap pixmap(size, size);
    // A new QPixmap's pixels are undefined, so it is cleared to transparent before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 16-unit box onto size pixels: at 32 the factor is 2, so Stop's square from 3 to 13
    // covers pixels 6 to 26.
    painter.scale(size / 16.0, size / 16.0);
    paint(painter);
    return pixmap;
}

}  // namespace

// Linear search over kIcons; an id without a row gives a null QIcon.
QIcon Icon(int id) {
    for (const IconRow& row : kIcons)
        if (row.id == id) {
            QIcon icon;
            // Each size is painted again from the vector drawing, so the 32-pixel image is not a
            // stretched 16-pixel one.
            for (int size : {16, 32}) icon.addPixmap(Draw(row.paint, size));
            return icon;
        }
    return QIcon();
}

QIcon AppIcon() {
    // A lit figure's head and shoulders on the view's dark grey.
    auto paint = [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(51, 51, 51));
        p.drawRoundedRect(QRectF(0, 0, 16, 16), 3, 3);
        p.setBrush(QColor(224, 176, 128));
        p.drawEllipse(QPointF(8, 5.5), 3, 3);
        p.setBrush(kBlue.lighter(120));
        p.drawRoundedRect(QRectF(3.5, 9.5, 9, 6), 2, 2);
    };
    QIcon icon;
    // Six drawn sizes from 16 to 256 let QIcon hand out a painted image close to whatever size is
    // asked for.
    for (int size : {16, 32, 48, 64, 128, 256}) icon.addPixmap(Draw(paint, size));
    return icon;
}

}  // namespace res
