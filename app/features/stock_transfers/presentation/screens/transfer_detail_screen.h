#pragma once

// One stock transfer ("/stock-transfers/:id") and its workflow: the status
// banner, the route, the figures, the notes, the people and times, the lines
// with their serials and losses, and the actions the user's rights and the
// status allow (dispatch or cancel a draft, confirm a dispatched one on the
// road, receive a dispatched or in-transit one). The transfer handed over by
// the route shows at once and is replaced by the loaded one; a reload (the app
// bar's refresh, "Retry", a stock change anywhere) keeps the shown record until
// the new one arrives. Each action asks first in an in-window dialog and tells
// its outcome in a snack bar.

#include "features/stock_transfers/data/models/stock_transfer_model.h"

#include "core/providers/provider.h"
#include "shared/widgets/record_detail_page.h"

#include <QPointer>
#include <QString>

#include <optional>

class AppButton;
class AppRouter;
class QScrollArea;

class TransferDetailScreen : public RecordDetailPage {
  Q_OBJECT

 public:
  TransferDetailScreen(ProviderContainer& container, AppRouter& router, QString id,
                       std::optional<StockTransferModel> handedOver, QWidget* parent = nullptr);
  ~TransferDetailScreen() override;

  [[nodiscard]] const std::optional<StockTransferModel>& shown() const { return m_transfer; }
  [[nodiscard]] QString title() const;
  // The texts of the action bar's buttons, in order (the lock notice as its text).
  [[nodiscard]] QStringList actionTexts() const;
  [[nodiscard]] QString bannerText() const;
  [[nodiscard]] bool isBusy() const { return m_busy; }

  void refresh();
  void dispatchTransfer();
  void confirmInTransit();
  void cancelTransfer();
  void navigateToReceive();

 protected:
  void render() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum class Step { dispatch, confirm, cancel };
  static QCoro::Task<> loadInto(QPointer<TransferDetailScreen> self, ProviderContainer* container, QString id,
                                bool fresh);
  static QCoro::Task<> runStep(QPointer<TransferDetailScreen> self, ProviderContainer* container, QString id,
                               Step step);
  static QCoro::Task<> receive(QPointer<TransferDetailScreen> self, AppRouter* router, StockTransferModel transfer);
  void adoptHeld();
  QWidget* buildContent(const StockTransferModel& t);
  QWidget* buildBanner(const StockTransferModel& t);
  QWidget* buildRouteCard(const StockTransferModel& t);
  QWidget* buildMetricsCard(const StockTransferModel& t);
  QWidget* buildNotesCard(const StockTransferModel& t);
  QWidget* buildAuditCard(const StockTransferModel& t);
  QWidget* buildManifestCard(const StockTransferModel& t);
  QWidget* buildActionBar(const StockTransferModel& t);

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  QString m_handedNumber;
  bool m_fresh = false;  // the next load asks the back end again
  std::optional<StockTransferModel> m_transfer;
  bool m_dark = false;
  bool m_busy = false;
  bool m_twoColumns = false;
  Subscription m_detail;
  Subscription m_auth;
  QStringList m_actionTexts;
  QString m_bannerText;
  QPointer<AppButton> m_dispatchButton;
};
