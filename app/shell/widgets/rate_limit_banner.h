#pragma once

// The notice pinned to the top edge while the back end is rate limiting the
// client: red with a countdown and a running bar while requests are refused
// ("Server busy. Safe auto-retrying in 60s..."), amber with a close control while
// few requests are left. Nothing is drawn, and no space taken, otherwise. It only
// shows RateLimitService's state; closing a warning clears it.

#include "core/providers/provider.h"

#include <QWidget>

class QLabel;
class QToolButton;
class QVariantAnimation;
struct RateLimitState;

class RateLimitBanner : public QWidget {
  Q_OBJECT

 public:
  explicit RateLimitBanner(ProviderContainer& container, QWidget* parent = nullptr);
  ~RateLimitBanner() override;

  [[nodiscard]] QString text() const;
  // The close control of a warning (hidden in the other states).
  [[nodiscard]] QToolButton* closeButton() const { return m_close; }
  [[nodiscard]] bool showsProgress() const;

  // The text for a state (empty for none).
  [[nodiscard]] static QString textFor(const RateLimitState& state);

  // Places the banner along the top edge of its parent (full width).
  void place();

  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void render();
  [[nodiscard]] bool isDark() const;

  ProviderContainer& m_container;
  Subscription m_watch;
  Subscription m_themeWatch;
  QWidget* m_icon = nullptr;
  QLabel* m_text = nullptr;
  QToolButton* m_close = nullptr;
  QVariantAnimation* m_colour = nullptr;   // background and border, 300 ms
  QVariantAnimation* m_running = nullptr;  // the bar of the limited state
  int m_status = 0;
};
