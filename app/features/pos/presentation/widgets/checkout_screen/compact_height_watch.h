#pragma once

// Tells a control when its window crosses the compact height (below 800
// logical pixels), so chips and pad keys can grow or shrink with the window.

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

class CompactHeightWatch final : public QObject {
 public:
  // `changed` runs with the new answer each time it changes; the owner calls
  // attach() once it is placed (from its show event).
  CompactHeightWatch(QWidget* owner, std::function<void(bool compact)> changed);

  // Follows the owner's current window; answers whether it is compact now.
  bool attach();
  [[nodiscard]] bool isCompact() const { return m_compact; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void recheck();

  QWidget* m_owner;
  std::function<void(bool)> m_changed;
  QPointer<QWidget> m_window;
  bool m_compact = false;
};
