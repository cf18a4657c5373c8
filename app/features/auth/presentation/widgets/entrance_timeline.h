#pragma once

// The entry animation of a page: each part fades in after its delay, moving in
// from an offset and growing from a scale to its place. One timeline drives
// every part, so the page can end the whole entrance at once; the parts stay
// usable while they appear, and their effects are removed once it has ended.

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <vector>

class QVariantAnimation;
class QWidget;
class EntranceEffect;

class EntranceTimeline : public QObject {
 public:
  explicit EntranceTimeline(QObject* parent);

  // A part: fades in over durationMs after delayMs, from `offset` (pixels) and
  // from `scale` of its size to its place, with an ease-out curve.
  void add(QWidget* part, int delayMs, int durationMs, QPointF offset = {}, double scale = 1.0);
  void start();
  // Jumps to the end: every part in place and fully shown.
  void finish();
  [[nodiscard]] bool isRunning() const;
  [[nodiscard]] int totalMs() const { return m_total; }

 private:
  struct Piece {
    QPointer<QWidget> widget;
    QPointer<EntranceEffect> effect;
    int delay;
    int duration;
    QPointF offset;
    double scale;
  };
  void apply(int elapsedMs);
  void release();

  QVariantAnimation* m_clock;
  std::vector<Piece> m_parts;
  int m_total = 0;
};
