#pragma once

// The cards of a detail page in two columns on a wide window or one on a
// narrow one: the columns emptied, the cards put in (narrow: all in the first
// column, in their narrow order), a stretch under each, the gap between the
// columns, and Tab following the reading order (the left column, then the
// right; narrow, top to bottom).

#include <QList>

class QBoxLayout;
class QWidget;

namespace CardColumns {

void place(QBoxLayout* row, QBoxLayout* left, QBoxLayout* right, bool two, const QList<QWidget*>& leftCards,
           const QList<QWidget*>& rightCards, const QList<QWidget*>& narrowOrder);

}  // namespace CardColumns
