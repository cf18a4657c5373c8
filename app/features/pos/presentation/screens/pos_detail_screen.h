#pragma once

// One point-of-sale sale at "/pos/history/:id" (a back-end id, or the local id
// or sale number of a queued sale): the queued copy at once when there is one
// (and it belongs to the branch on screen), then the back end's copy; drawn by
// PosReceiptCard in a 720-wide column. Its actions: upload now (a sale not on
// the back end yet, judged by this sale), edit in the cart and void (sales the
// back end holds and has not voided), and reprint the thermal receipt with the
// sale's stored figures and time.

#include "features/pos/data/models/pos_sale_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AsyncView;
class AppIconButton;
class AppRouter;
class CustomAppBar;
class PosReceiptCard;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
struct BranchContextState;
struct CartState;

class PosDetailScreen : public QWidget {
 public:
  PosDetailScreen(ProviderContainer& container, AppRouter& router, QString id, QWidget* parent = nullptr);
  ~PosDetailScreen() override;

  QCoro::Task<> fetchDetails(bool silent = false);
  void showEditConfirmation();
  void showVoidConfirmation();
  void uploadNow();
  void reprint();

  // Whether a queued copy shows in the branch state.
  [[nodiscard]] static bool visibleInBranch(const BranchContextState& branch, const PosSaleModel& sale);
  // The receipt's cart: the sale's lines, customer, discount, tax, payment.
  [[nodiscard]] static CartState cartCopy(const PosSaleModel& sale);
  // Which actions the sale offers: a back-end sale can be edited unless it is
  // voided, and voided; a sale not uploaded yet can only be uploaded.
  [[nodiscard]] static bool offersEdit(const PosSaleModel& sale);
  [[nodiscard]] static bool offersVoid(const PosSaleModel& sale);

  // What the page shows, for tests.
  [[nodiscard]] const std::optional<PosSaleModel>& sale() const { return m_sale; }
  [[nodiscard]] bool isLoading() const { return m_isLoading; }
  [[nodiscard]] const std::optional<QString>& error() const { return m_error; }
  [[nodiscard]] QString shownBody() const;  // "loading", "missing", "sale", "error"
  [[nodiscard]] PosReceiptCard* receiptCard() const;
  [[nodiscard]] QPushButton* retryButton() const { return m_retry; }
  [[nodiscard]] QString errorText() const;
  // The app bar's action of that tooltip, or null.
  [[nodiscard]] AppIconButton* action(const QString& tooltip) const;
  [[nodiscard]] bool isReprinting() const { return m_reprinting; }

 private:
  void render();
  void rebuildBar();
  void onSyncChanged();
  static QCoro::Task<> load(QPointer<PosDetailScreen> self, ProviderContainer* container, QString id, bool silent);
  static QCoro::Task<> editFlow(QPointer<PosDetailScreen> self, ProviderContainer* container, PosSaleModel sale);
  static QCoro::Task<> voidFlow(QPointer<PosDetailScreen> self, ProviderContainer* container, PosSaleModel sale);
  static QCoro::Task<> uploadFlow(QPointer<PosDetailScreen> self, ProviderContainer* container, PosSaleModel sale);
  static QCoro::Task<> reprintFlow(QPointer<PosDetailScreen> self, ProviderContainer* container, PosSaleModel sale);

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  std::optional<PosSaleModel> m_sale;
  bool m_isLoading = true;
  std::optional<QString> m_error;
  bool m_dark = false;
  bool m_reprinting = false;
  bool m_lastSyncing = false;
  int m_lastPending = 0;
  Subscription m_sync;

  CustomAppBar* m_appBar = nullptr;
  QList<QPointer<AppIconButton>> m_actions;
  AsyncView* m_body = nullptr;
  QWidget* m_loading = nullptr;
  QWidget* m_missing = nullptr;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_errorPanel = nullptr;
  QLabel* m_errorLabel = nullptr;
  QPushButton* m_retry = nullptr;
  QPointer<PosReceiptCard> m_card;
};
