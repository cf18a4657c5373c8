/*
 * Builds a widget whose items sit in a column between two equal stretches, which keep them in the
 * middle of its height.
 */
#include "core/widgets/centred_column.h"

#include <QLabel>
#include <QVBoxLayout>

namespace CentredColumn {

QWidget* build(QWidget* parent, const QList<QWidget*>& items) {
  auto* box = new QWidget(parent);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(24, 24, 24, 24);
  col->setSpacing(12);
  col->addStretch();
  for (QWidget* w : items) {
    const auto* text = qobject_cast<QLabel*>(w);
    // An aligned item is held to its hint's width, while wrapped text needs the column's full
    // width to break its lines.
    if (text && text->wordWrap()) {
      col->addWidget(w);
    } else {
      col->addWidget(w, 0, Qt::AlignHCenter);
    }
  }
  col->addStretch();
  return box;
}

}  // namespace CentredColumn
