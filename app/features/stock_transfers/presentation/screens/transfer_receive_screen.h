#pragma once

// The receipt of a transfer at its destination ("/stock-transfers/:id/receive"):
// the overview with the verification progress, the instruction, one card per
// line (the units counted as good or the serials approved, and the reason for
// the missing ones) and the summary with the confirm button. The line states
// are made once per opening (from the transfer handed over, else the first one
// loaded) and kept through reloads; every change redraws the totals. Only a
// user with the right to receive the transfer, on a dispatched or in-transit
// transfer, may confirm: anyone else sees why in the button's place. A
// confirmed receipt goes back with true.

#include "features/stock_transfers/domain/transfer_receipt.h"

#include "core/providers/provider.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AppRouter;
class AsyncView;
class CustomAppBar;
class OnScreenEditorList;
class QBoxLayout;
class QLabel;
class QScrollArea;
class TransferReceiveItemDelegate;
class TransferReceiveItemModel;
class TransferReceiveOverviewCard;
class TransferReceiveSummaryCard;

class TransferReceiveScreen : public QWidget {
  Q_OBJECT

 public:
  TransferReceiveScreen(ProviderContainer& container, AppRouter& router, QString id,
                        std::optional<StockTransferModel> handedOver, QWidget* parent = nullptr);
  ~TransferReceiveScreen() override;

  [[nodiscard]] const QList<TransferReceiveItemState>& states() const { return m_states; }
  [[nodiscard]] TransferReceiptTotals totals() const;
  [[nodiscard]] OnScreenEditorList* lineList() const { return m_lines; }
  [[nodiscard]] TransferReceiveOverviewCard* overview() const { return m_overview; }
  [[nodiscard]] TransferReceiveSummaryCard* summary() const { return m_summary; }
  [[nodiscard]] QString title() const;
  [[nodiscard]] QString shownState() const;
  [[nodiscard]] bool isSubmitting() const { return m_submitting; }

  // A change of one line's state (what its card reports).
  void setLineState(int row, const TransferReceiveItemState& state);
  void confirmReceipt();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> confirm(QPointer<TransferReceiveScreen> self, ProviderContainer* container);
  void initStates(const StockTransferModel& transfer);
  void render();
  void buildPage(const StockTransferModel& transfer);
  void placeColumns();
  void refreshTotals();

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  std::optional<StockTransferModel> m_handed;
  std::optional<StockTransferModel> m_transfer;
  QList<TransferReceiveItemState> m_states;
  bool m_initialised = false;
  bool m_submitting = false;
  bool m_dark = false;
  bool m_twoColumns = false;
  QString m_symbol;
  QString m_builtFor;
  Subscription m_detail;
  Subscription m_business;
  CustomAppBar* m_appBar = nullptr;
  AsyncView* m_body = nullptr;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_page = nullptr;
  QBoxLayout* m_columns = nullptr;
  QWidget* m_left = nullptr;
  OnScreenEditorList* m_lines = nullptr;
  TransferReceiveItemModel* m_model = nullptr;
  TransferReceiveItemDelegate* m_delegate = nullptr;
  TransferReceiveOverviewCard* m_overview = nullptr;
  TransferReceiveSummaryCard* m_summary = nullptr;
};
