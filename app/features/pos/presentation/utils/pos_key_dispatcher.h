#pragma once

// The sale screen's one keyboard entry: an application event filter, alive as
// long as the dispatcher, that runs an ordered list of handlers on every key
// press meant for a widget inside its scope (the sale screen). Each press is
// handled once, although the filter sees it again at every parent it is passed
// on to; every handler sees it, in order (the key map first, then the scanner);
// the focused control receives it only when no handler consumed it. Releases
// and auto-repeats pass untouched.

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>

class QKeyEvent;
class QWidget;

class PosKeyDispatcher final : public QObject {
  Q_OBJECT

 public:
  // Places in the handler order; lower runs first.
  enum Order : int { keyMapOrder = 0, scannerOrder = 100 };
  using Handler = std::function<bool(const QKeyEvent&)>;

  explicit PosKeyDispatcher(QWidget* scope);
  ~PosKeyDispatcher() override;

  // Adds a handler at the given place (after others of the same place); the
  // returned id removes it. A handler returns true when it consumed the press.
  int addHandler(int order, Handler handler);
  void removeHandler(int id);

  // The dispatcher whose scope holds the widget (the nearest), or none.
  [[nodiscard]] static PosKeyDispatcher* of(const QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  [[nodiscard]] bool inScope(const QWidget* widget) const;
  [[nodiscard]] bool seenBefore(const QKeyEvent* event, QWidget* receiver);
  bool dispatch(const QKeyEvent& event);

  QPointer<QWidget> m_scope;
  std::multimap<int, std::pair<int, Handler>> m_handlers;
  int m_nextId = 0;
  // The press being passed up the parent chain, and where it was last seen.
  const QKeyEvent* m_lastEvent = nullptr;
  QPointer<QWidget> m_lastReceiver;
  bool m_lastConsumed = false;
};
