#include "core/widgets/layout_clear.h"

#include <QLayout>
#include <QWidget>

namespace LayoutClear {

namespace {

// Takes every item out of `layout` (inner layouts emptied the same way) and
// hands each widget to `take`.
template <typename Take>
void takeAll(QLayout* layout, Take&& take) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QLayout* inner = item->layout()) takeAll(inner, take);
    if (QWidget* w = item->widget()) take(w);
    delete item;
  }
}

}  // namespace

void clear(QLayout* layout, Delete when) {
  switch (when) {
    case Delete::now:
      takeAll(layout, [](QWidget* w) { delete w; });
      return;
    case Delete::later:
      takeAll(layout, [](QWidget* w) {
        w->hide();
        w->deleteLater();
      });
      return;
    case Delete::detached: {
      Departures leaving(layout->parentWidget());
      leaving.take(layout);
      return;
    }
  }
}

Departures::Departures(QWidget* owner) : m_owner(owner) {}

Departures::~Departures() {
  if (!m_holder) return;
  m_holder->setParent(nullptr);
  m_holder->deleteLater();
}

void Departures::take(QLayout* layout) {
  takeAll(layout, [this](QWidget* w) { take(w); });
}

void Departures::take(QWidget* widget) {
  if (!widget) return;
  if (!m_holder) {
    // Inside the same window, moving into the holder leaves the focus chain be.
    m_holder = new QWidget(m_owner ? m_owner : widget->parentWidget());
    m_holder->hide();
  }
  widget->hide();
  widget->setParent(m_holder);
}

}  // namespace LayoutClear
