#include "core/widgets/layout_clear.h"

#include <QLayout>
#include <QWidget>

namespace LayoutClear {

void clear(QLayout* layout, Delete when) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QLayout* inner = item->layout()) clear(inner, when);
    if (QWidget* w = item->widget()) {
      if (when == Delete::now) {
        delete w;
      } else {
        w->hide();
        if (when == Delete::detached) w->setParent(nullptr);
        w->deleteLater();
      }
    }
    delete item;
  }
}

}  // namespace LayoutClear
