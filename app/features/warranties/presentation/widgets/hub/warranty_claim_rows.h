#pragma once

// The rows of the two hub lists, painted (never a widget per claim). The
// customer claims: a list model over the loaded claims and the delegate that
// paints each as a WarrantyClaimTableRow under the WarrantyClaimTableHeader
// from 600 logical pixels, or as a WarrantyClaimCard below. The defective
// stock ledger: a filter over the same model keeping the claims whose item the
// business holds, has sent to a supplier, restocked or scrapped, numbered n − i
// among themselves, painted as DefectiveLedgerTableRow or DefectiveLedgerCard.

#include "features/warranties/data/models/warranty_claim_model.h"

#include "core/widgets/app_card_table.h"
#include "shared/widgets/document_list_model.h"
#include "shared/widgets/document_table_look.h"

#include <QSortFilterProxyModel>

#include <memory>

namespace WarrantyClaimTexts {
// "Walk-in Customer", "Unknown Product", "No Vendor Assigned" without the records.
[[nodiscard]] QString client(const WarrantyClaimModel& claim);
[[nodiscard]] QString product(const WarrantyClaimModel& claim);
[[nodiscard]] QString supplier(const WarrantyClaimModel& claim);
// The claim's day in Sri Lanka time, "dd MMM yyyy".
[[nodiscard]] QString claimDay(const WarrantyClaimModel& claim);
// Whether the claim's item is in the business's custody ledger.
[[nodiscard]] bool inLedger(const WarrantyClaimModel& claim);
// Whether it counts among the hub's defective stock (the ledger without the scrapped).
[[nodiscard]] bool isDefectiveStock(const WarrantyClaimModel& claim);
}  // namespace WarrantyClaimTexts

class WarrantyClaimListModel : public DocumentRecordsModel<WarrantyClaimModel> {
 public:
  explicit WarrantyClaimListModel(QObject* parent = nullptr);
  [[nodiscard]] QString describeRow(int row) const { return describe(row); }

 protected:
  [[nodiscard]] QString describe(int row) const override;
};

class WarrantyClaimTableHeader : public AppCardTableHeader {
  Q_OBJECT

 public:
  explicit WarrantyClaimTableHeader(bool isDark, QWidget* parent = nullptr);
};

class DefectiveLedgerTableHeader : public AppCardTableHeader {
  Q_OBJECT

 public:
  explicit DefectiveLedgerTableHeader(bool isDark, QWidget* parent = nullptr);
};

namespace WarrantyClaimTableRow {
void paint(QPainter& painter, const QRect& rect, const WarrantyClaimModel& claim, const DocumentRowPaint& how);
}
namespace WarrantyClaimCard {
[[nodiscard]] int height(const WarrantyClaimModel& claim);
void paint(QPainter& painter, const QRect& rect, const WarrantyClaimModel& claim, const DocumentRowPaint& how);
}  // namespace WarrantyClaimCard
namespace DefectiveLedgerTableRow {
void paint(QPainter& painter, const QRect& rect, const WarrantyClaimModel& claim, const DocumentRowPaint& how);
}
namespace DefectiveLedgerCard {
[[nodiscard]] int height(const WarrantyClaimModel& claim);
void paint(QPainter& painter, const QRect& rect, const WarrantyClaimModel& claim, const DocumentRowPaint& how);
}  // namespace DefectiveLedgerCard

class WarrantyClaimRowDelegate : public DocumentRecordDelegate<WarrantyClaimModel> {
 public:
  explicit WarrantyClaimRowDelegate(QObject* parent = nullptr);

 protected:
  [[nodiscard]] int cardHeightOf(const WarrantyClaimModel& claim) const override;
  void paintCardOf(QPainter& p, const QRect& rect, const WarrantyClaimModel& claim,
                   const DocumentRowPaint& how) const override;
  [[nodiscard]] QString cardTipOf(const WarrantyClaimModel&) const override { return {}; }
};

// The ledger's rows over the claims model: the members in order, numbered from
// their count down to 1, without the progress row.
class DefectiveLedgerModel : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit DefectiveLedgerModel(WarrantyClaimListModel* claims, QObject* parent = nullptr);
  [[nodiscard]] const WarrantyClaimModel& recordAt(int row) const;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 protected:
  [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  WarrantyClaimListModel* m_claims;
};

class DefectiveLedgerDelegate : public DocumentRowDelegate {
 public:
  explicit DefectiveLedgerDelegate(QObject* parent = nullptr);

 protected:
  [[nodiscard]] int tableRowHeight() const override;
  void paintTableRow(QPainter& p, const QRect& rect, const QModelIndex& index,
                     const DocumentRowPaint& how) const override;
  [[nodiscard]] QString tableTip(const QModelIndex&) const override { return {}; }
  [[nodiscard]] int cardHeight(const QModelIndex& index) const override;
  void paintCard(QPainter& p, const QRect& rect, const QModelIndex& index, const DocumentRowPaint& how) const override;
  [[nodiscard]] QString cardTip(const QModelIndex&) const override { return {}; }
};
