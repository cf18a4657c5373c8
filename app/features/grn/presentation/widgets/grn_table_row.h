#pragma once

// The wide (table) form of the goods received note list: the header band with
// "No." and the seven columns "GRN Number", "Supplier / Vendor", "Date",
// "Items Count", "Status", "Payment" and "Total / Balance" (weights 2, 3, 2, 2,
// 2, 2, 2; a trailing space of 28), and each note as one card of the card table
// lined up with it. Rows are painted (the list is model/view).

#include "features/grn/data/models/grn_model.h"

#include "core/widgets/app_card_table.h"
#include "shared/widgets/document_table_look.h"

#include <QDateTime>

#include <memory>

class GrnTableHeader : public AppCardTableHeader {
  Q_OBJECT

 public:
  static constexpr int kTrailingWidth = 28;

  explicit GrnTableHeader(bool isDark, QWidget* parent = nullptr);
  [[nodiscard]] static QList<AppCardTableColumn> grnColumns();
};

namespace GrnTableRow {

constexpr int kHeight = 64;  // the card
constexpr int kGap = 8;      // below each card

// Paints the row card into rect (the gap below it left empty); the balance is
// judged overdue against `now`.
void paint(QPainter& painter, const QRect& rect, const GrnModel& note, const DocumentRowPaint& how,
           const QDateTime& now);

}  // namespace GrnTableRow

// The look the note list draws its wide form with.
[[nodiscard]] std::shared_ptr<const DocumentTableLook<GrnModel>> grnTableLook();
