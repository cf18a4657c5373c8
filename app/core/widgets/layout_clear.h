#pragma once

// Empties a layout: every item is taken out, inner layouts emptied the same way.
// The widgets are hidden at once and deleted on the next turn of the event loop
// (one of them may be running the handler that asked for this); `detached` also
// takes them out of their window at once (no search finds them meanwhile); `now`
// deletes them at once, where nothing of theirs can still be running.

class QLayout;
class QWidget;

namespace LayoutClear {

enum class Delete { later, detached, now };

void clear(QLayout* layout, Delete when = Delete::later);

// Widgets taken out of their window together, as `detached` does: they gather in
// one hidden holder inside the window, which leaves it and is deleted on the
// next turn of the event loop once this ends. Qt walks the whole window's focus
// chain for every widget that leaves it, so in a window of thousands of widgets
// one departure for a whole rebuild is the cheap way.
class Departures {
 public:
  explicit Departures(QWidget* owner);
  ~Departures();
  Departures(const Departures&) = delete;
  Departures& operator=(const Departures&) = delete;

  // Every widget of the layout (and of its inner layouts), which is left empty.
  void take(QLayout* layout);
  void take(QWidget* widget);

 private:
  QWidget* m_owner;
  QWidget* m_holder = nullptr;
};

}  // namespace LayoutClear
