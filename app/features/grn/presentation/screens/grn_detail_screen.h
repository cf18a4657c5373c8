#pragma once

// "/grns/:id": one goods received note and its workflow. The page loads the
// note, its supplier payments and its approval log, and shows, under the
// approval banner (submit, approve, reject, resubmit), the supplier and notes
// cards beside the payment card (side by side from a body 650 wide), the
// received products, the grand total and the approval timeline, at most 1150
// wide. The app bar edits the note in the wizard, cancels (disables) a posted
// note, deletes it, opens the payment history (a drawer from the trailing edge)
// and reloads. A note handed over with the navigation shows at once and is
// read again quietly.
//
// A load with the ring hides the content until it ends and clears an error; a
// quiet one (after a payment) keeps the content, and when it fails the error
// view stays until "Retry" or the refresh button. Of overlapping loads only the
// latest applies its reply. Results arriving after the page closed are dropped.

#include "features/grn/data/models/grn_model.h"
#include "features/grn/data/models/vendor_payment_model.h"
#include "features/grn/presentation/utils/grn_detail_rules.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class AppRouter;
class AsyncView;
class CustomAppBar;
class GrnApprovalBanner;
class GrnPaymentHistoryDrawer;
class GrnReceivedProductsCard;
class QBoxLayout;
class FittingScroll;
class QVBoxLayout;

class GrnDetailScreen : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxContentWidth = 1150;
  static constexpr int kTwoColumnsFrom = 650;
  // Below this width the note's own actions stand behind "More Actions".
  static constexpr int kNarrowBelow = 600;

  GrnDetailScreen(ProviderContainer& container, AppRouter& router, QString id, std::optional<GrnModel> handedOver,
                  QWidget* parent = nullptr);
  ~GrnDetailScreen() override;

  // Loads the note, its payments and its log (not awaited).
  void fetchDetails(bool showLoading = true);
  static QCoro::Task<> fetchTask(QPointer<GrnDetailScreen> self, bool showLoading);

  // The workflow, each a flow of its own that checks the page after every step.
  static QCoro::Task<> showSubmitForApprovalDialog(QPointer<GrnDetailScreen> self, QString currencySymbol,
                                                   bool finalizeDirectly = false);
  static QCoro::Task<> approve(QPointer<GrnDetailScreen> self);
  static QCoro::Task<> reject(QPointer<GrnDetailScreen> self);
  static QCoro::Task<> showCancelConfirmDialog(QPointer<GrnDetailScreen> self);
  static QCoro::Task<> showDeleteConfirmDialog(QPointer<GrnDetailScreen> self);
  static QCoro::Task<> editGrn(QPointer<GrnDetailScreen> self);
  void handleEditNotes();
  void handleRecordPayment();
  void openPaymentHistory();

  [[nodiscard]] const QString& grnId() const { return m_id; }
  [[nodiscard]] const std::optional<GrnModel>& grn() const { return m_grn; }
  [[nodiscard]] const QList<VendorPaymentModel>& payments() const { return m_payments; }
  [[nodiscard]] bool isBusy() const { return m_busy; }
  [[nodiscard]] const std::optional<QString>& errorText() const { return m_error; }
  // "loading", "error", "empty" or "content".
  [[nodiscard]] QString shownBody() const;
  // The title: the note's number, or "GRN Details".
  [[nodiscard]] QString title() const;
  // The app bar's buttons by name, in order, and those behind "More Actions".
  [[nodiscard]] const QStringList& actionNames() const { return m_actionNames; }
  [[nodiscard]] const QStringList& menuActionNames() const { return m_menuNames; }
  [[nodiscard]] GrnDetailRules::GrnAccess access() const;
  [[nodiscard]] GrnDetailRules::GrnActions actions() const;
  [[nodiscard]] QString currencySymbol() const;
  [[nodiscard]] bool isTwoColumns() const { return m_twoColumns; }
  [[nodiscard]] AsyncView* states() const { return m_states; }
  [[nodiscard]] GrnApprovalBanner* banner() const { return m_banner; }
  [[nodiscard]] GrnReceivedProductsCard* productsCard() const { return m_products; }
  [[nodiscard]] GrnPaymentHistoryDrawer* drawer() const;
  [[nodiscard]] QWidget* content() const { return m_page; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void scheduleRender();
  void render();
  void renderHeader(const GrnDetailRules::GrnActions& actions);
  void renderContent(const GrnDetailRules::GrnAccess& access, const GrnDetailRules::GrnActions& actions);
  void placeColumns();
  void showGrn(GrnModel grn);
  void openProduct(const QString& productId);
  static QCoro::Task<> openHistory(QPointer<GrnDetailScreen> self);
  static QCoro::Task<> push(QPointer<GrnDetailScreen> self, QString location);

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  bool m_dark = false;

  // The page's state.
  std::optional<GrnModel> m_grn;
  QList<VendorPaymentModel> m_payments;
  bool m_busy = false;
  std::optional<QString> m_error;
  int m_loads = 0;        // the latest load's number
  int m_dataVersion = 0;  // bumped whenever the note or its payments change

  std::vector<Subscription> m_watches;
  bool m_renderQueued = false;
  QStringList m_actionNames;
  QStringList m_menuNames;
  bool m_narrowHeader = false;
  bool m_sized = false;  // the page has had its first width
  QString m_builtKey;
  std::optional<QList<GrnApprovalLogModel>> m_builtLogs;
  bool m_twoColumns = true;

  CustomAppBar* m_appBar = nullptr;
  AsyncView* m_states = nullptr;
  FittingScroll* m_scroll = nullptr;
  QWidget* m_page = nullptr;
  QVBoxLayout* m_bannerSlot = nullptr;
  QBoxLayout* m_columns = nullptr;
  QVBoxLayout* m_left = nullptr;
  QVBoxLayout* m_right = nullptr;
  GrnReceivedProductsCard* m_products = nullptr;
  QVBoxLayout* m_totalSlot = nullptr;
  QVBoxLayout* m_logSlot = nullptr;
  GrnApprovalBanner* m_banner = nullptr;
  QPointer<GrnPaymentHistoryDrawer> m_drawer;
};
