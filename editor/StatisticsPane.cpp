/*
 * Shows frame statistics in a label at a limited rate. event catches the engine's frame-drawn
 * event and either refreshes at once or schedules the one-shot timer for the rest of the 250 ms
 * window. Refresh restarts that window.
 */
#include "StatisticsPane.h"

#include <QEvent>

#include "EngineClass.h"
#include "EngineMessages.h"
#include "res/Strings.h"

CStatisticsPane::CStatisticsPane(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("statisticsPane"));
    setAccessibleDescription(QStringLiteral("statistics"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_lateFrame.setSingleShot(true);
    connect(&m_lateFrame, &QTimer::timeout, this, &CStatisticsPane::Refresh);
    theEngine.m_pStatisticsPane = this;
}

CStatisticsPane::~CStatisticsPane() {
    if (theEngine.m_pStatisticsPane == this) theEngine.m_pStatisticsPane = nullptr;
}

QString CStatisticsPane::Text(const CDrawCounts& counts, double milliseconds) {
    return QString::fromUtf8(res::kStatisticsFormat)
        .arg(counts.meshes)
        .arg(counts.triangles)
        .arg(counts.vertices)
        .arg(milliseconds, 0, 'f', 1);
}

void CStatisticsPane::Refresh() {
    m_lateFrame.stop();
    m_sinceRefresh.start();
    // Without a model there is nothing to count.
    const QString text =
        theEngine.m_modelLoaded ? Text(theEngine.DrawnCounts(), theEngine.LastFrameMilliseconds()) : QString();
    if (text != this->text()) setText(text);
}

bool CStatisticsPane::event(QEvent* event) {
    if (event->type() != EngineEventType(WM_FRAME_DRAWN)) return QLabel::event(event);
    // Before the first refresh the elapsed timer is invalid, so the first frame refreshes at once.
    // For example, a frame 100 ms after a refresh starts the timer for 150 ms, and a running timer
    // is kept.
    const qint64 since = m_sinceRefresh.isValid() ? m_sinceRefresh.elapsed() : kRefreshMs;
    if (since >= kRefreshMs)
        Refresh();
    else if (!m_lateFrame.isActive())
        m_lateFrame.start(static_cast<int>(kRefreshMs - since));
    return true;
}
