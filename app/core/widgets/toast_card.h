#pragma once

// The view of one toast: a white rounded card with an accent stripe, the kind's
// icon in a tinted circle, the message (at most two lines) and a close button.
// It slides in from the right (320 ms), leaves after 3 s or when closed (240 ms)
// and then runs its dismissal action once.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class Clock;
class ClockTimer;
class QVariantAnimation;
class QGraphicsOpacityEffect;
class QToolButton;

enum class ToastType { info, success, error, warning };

struct ToastStyle {
  QColor accent;
  QColor tint;
  static ToastStyle of(ToastType type);
};

class ToastCard : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kEnterMs = 320;
  static constexpr int kExitMs = 240;
  static constexpr int kShowMs = 3000;

  // A card on the overlay host; it places itself in the host's top-right corner
  // and stays above the host's other children.
  ToastCard(QWidget* host, QString message, ToastType type);
  ~ToastCard() override;

  [[nodiscard]] const QString& message() const { return m_message; }
  [[nodiscard]] ToastType type() const { return m_type; }
  [[nodiscard]] bool isLeaving() const { return m_leaving; }
  // The message as shown (two lines at most, the second elided).
  [[nodiscard]] QString shownText() const;
  [[nodiscard]] QToolButton* closeButton() const { return m_close; }

  // What runs once the exit animation has finished.
  void setDismissAction(std::function<void()> action) { m_onDismissed = std::move(action); }
  // Starts the exit (once); the dismissal action runs when it has finished.
  void dismiss();

  // Card width for an overlay of that width: 340, or the width minus 32 below 400.
  [[nodiscard]] static int cardWidthFor(int hostWidth);

  // The clock the cards made from now on time their stay on (kShowMs) with:
  // the steady clock, unless a test sets one it moves itself (nullptr: the
  // steady clock again). The slide in and out stay animations.
  static void setShowClock(std::shared_ptr<Clock> clock);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
  void applyProgress(double t, bool reverse);
  [[nodiscard]] int cardHeight() const;

  QPointer<QWidget> m_host;
  QString m_message;
  ToastType m_type;
  std::function<void()> m_onDismissed;
  std::shared_ptr<Clock> m_clock;
  std::unique_ptr<ClockTimer> m_timer;
  QVariantAnimation* m_animation;
  QGraphicsOpacityEffect* m_opacity;
  QToolButton* m_close;
  bool m_leaving = false;
  double m_slide = 1.15;  // offset in card widths to the right
};
