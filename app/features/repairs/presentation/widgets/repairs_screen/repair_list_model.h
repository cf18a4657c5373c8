#pragma once

// The job list's rows: the shared document list model over the loaded jobs,
// and the delegate that paints each job as a RepairTableRow under the
// RepairTableHeader on wide windows or as a RepairCard on narrow ones. Both
// show the job number, the client, the first device's summary, the note, the
// dates, the totals and the status badge in the list's status colours.

#include "features/repairs/data/models/repair_model.h"

#include "core/widgets/app_card_table.h"
#include "shared/widgets/document_list_model.h"
#include "shared/widgets/document_table_look.h"

#include <memory>

class RepairListModel : public DocumentRecordsModel<RepairModel> {
 public:
  explicit RepairListModel(QObject* parent = nullptr);

 protected:
  [[nodiscard]] QString describe(int row) const override;
};

// The wide form's header band: "No.", then the job, the client, the return
// date, the device count, the two amounts and the status (right-aligned).
class RepairTableHeader : public AppCardTableHeader {
  Q_OBJECT

 public:
  explicit RepairTableHeader(bool isDark, QWidget* parent = nullptr);

  [[nodiscard]] static QList<AppCardTableColumn> repairColumns();
};

namespace RepairTableRow {
constexpr int kHeight = 76;  // the card
constexpr int kGap = 8;      // below each card
void paint(QPainter& painter, const QRect& rect, const RepairModel& job, const DocumentRowPaint& how);
}  // namespace RepairTableRow

namespace RepairCard {
// The card's height at the width, the gap below it included.
[[nodiscard]] int height(const RepairModel& job, int width);
void paint(QPainter& painter, const QRect& rect, const RepairModel& job, const DocumentRowPaint& how);
}  // namespace RepairCard

// The table look the delegate draws the wide form with.
[[nodiscard]] std::shared_ptr<const DocumentTableLook<RepairModel>> repairTableLook();

class RepairRowDelegate : public DocumentRecordDelegate<RepairModel> {
 public:
  explicit RepairRowDelegate(QObject* parent = nullptr);

 protected:
  [[nodiscard]] int cardHeightOf(const RepairModel& job) const override;
  void paintCardOf(QPainter& p, const QRect& rect, const RepairModel& job, const DocumentRowPaint& how) const override;
  [[nodiscard]] QString cardTipOf(const RepairModel& job) const override;
};
