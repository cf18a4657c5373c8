#pragma once

// One goods received note on a phone-sized list: the number with its payment
// badge and status chip, the supplier and the day, the supplier's invoice and
// (with several branches) the receiving location when there are any, and at the
// bottom the line count beside the total and the balance left. Painted by the
// list's delegate (the list is model/view), not a widget per note.

#include "features/grn/data/models/grn_model.h"

#include "shared/widgets/document_table_look.h"

#include <QDateTime>

class QPainter;
class QRect;

namespace GrnCard {

// What a card shows beside its note: the balance is judged overdue against `now`.
struct Look {
  DocumentRowPaint row;
  bool showsLocation = false;
  QDateTime now;
};

// The card's height, the gap below it included.
[[nodiscard]] int height(const GrnModel& note, bool showsLocation);
void paint(QPainter& painter, const QRect& rect, const GrnModel& note, const Look& look);

}  // namespace GrnCard
