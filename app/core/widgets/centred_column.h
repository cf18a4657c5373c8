#pragma once

#include <QList>

class QWidget;

namespace CentredColumn {

// A page's state in the middle of its area (an empty list, an error with its
// button): the items stacked and centred with room above and below. A wrapping
// label takes the full width, so it gets its height, and centres its text.
QWidget* build(QWidget* parent, const QList<QWidget*>& items);

}  // namespace CentredColumn
