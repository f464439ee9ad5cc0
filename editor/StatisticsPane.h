// The status bar's statistics pane: what the view's last frame drew (its
// visible meshes, their triangles and vertices) and how long the frame
// took, e.g. "메시 2 · 삼각형 3104 · 정점 1606 · 4.2 ms". It follows the
// frames the bridge reports (WM_FRAME_DRAWN) at most four times a second, so
// the numbers stay readable while a motion plays; a frame that comes sooner
// is shown once that quarter second is over, by a one-shot timer. Nothing
// runs while no frame is drawn. Named "statisticsPane", described as
// "statistics" for assistive tools.
#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

struct CDrawCounts;

class CStatisticsPane : public QLabel {
public:
    // The shortest time between two updates of the text.
    static constexpr int kRefreshMs = 250;

    // Empty until the first frame; receives theEngine's WM_FRAME_DRAWN.
    explicit CStatisticsPane(QWidget* parent = nullptr);
    ~CStatisticsPane() override;

    // The pane's text for counts and a frame time.
    static QString Text(const CDrawCounts& counts, double milliseconds);
    // Shows theEngine's statistics now: empty while no model is loaded.
    void Refresh();

protected:
    bool event(QEvent* event) override;

private:
    QElapsedTimer m_sinceRefresh;
    QTimer m_lateFrame;  // one shot: the last frame that came too soon
};
