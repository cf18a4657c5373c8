#pragma once

// One customer's page ("/customers/:id"): the profile card with contact,
// identity and guest-preference details, the ledger's tabs, and edit and delete
// in the app bar. The customer comes from the shared list, else from the opening
// screen, else (opened by its address alone) from the back end by id.
//
// The ledger's tabs belong to the transaction kinds, each plugged in through
// its adapter on `customerLedgerProvider`; a kind without an adapter counts as
// not permitted, so with none the ledger shows one "Overview" tab ("No
// transaction features enabled"). The tab pages live as long as the screen, so
// their filters survive a reload of the lists.

#include "features/customers/data/models/customer_model.h"
#include "features/customers/presentation/providers/customer_ledger_provider.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class AppRouter;
class AsyncView;
class CustomerLedgerKind;
class CustomerMetricsConsole;
class CustomAppBar;
class QBoxLayout;
class QFrame;
class QPushButton;
class QStackedWidget;
class QTabBar;

// The profile card: name, detail rows, internal notes, VIP preferences.
class ProfileSummaryCard : public QWidget {
 public:
  ProfileSummaryCard(const CustomerModel& customer, bool isDark, QWidget* parent = nullptr);

  // The ID label of an idType ("nic" -> "National Identity Card (NIC)", ...).
  [[nodiscard]] static QString idLabel(const QString& idType);
  // The detail rows' texts, in order, for the customer's non-empty values.
  [[nodiscard]] static QStringList rowTexts(const CustomerModel& customer);
};

class CustomerDetailScreen : public QWidget {
  Q_OBJECT

 public:
  CustomerDetailScreen(ProviderContainer& container, AppRouter& router, QString id, std::optional<CustomerModel> passed,
                       QWidget* parent = nullptr);
  ~CustomerDetailScreen() override;

  // "loading", "error" or "customer".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] std::optional<CustomerModel> shownCustomer() const;
  [[nodiscard]] QStringList tabLabels() const;
  // The keys of the shown tabs ("invoices", ...), none for "Overview".
  [[nodiscard]] QStringList tabKeys() const { return m_tabKeys; }
  [[nodiscard]] QTabBar* tabBar() const { return m_tabs; }
  // The page of a shown kind (a LedgerDocumentPage or LedgerCalendarPage).
  [[nodiscard]] QWidget* tabPage(const QString& key) const;
  [[nodiscard]] QPushButton* editButton() const { return m_edit; }
  [[nodiscard]] QPushButton* deleteButton() const { return m_delete; }
  [[nodiscard]] QPushButton* retryButton() const;
  // The key of the selected tab ("invoices", ...), or "none" with no kind shown.
  [[nodiscard]] QString activeKey() const;
  // The figures of the selected kind; none for a calendar kind or "Overview".
  [[nodiscard]] CustomerMetricsConsole* metricsConsole() const { return m_console; }

  // The delete dialog and what follows it.
  void confirmDelete();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> loadById(QPointer<CustomerDetailScreen> self);
  static QCoro::Task<> deleteFlow(QPointer<CustomerDetailScreen> self, CustomerModel customer);
  static QCoro::Task<> editFlow(QPointer<CustomerDetailScreen> self, CustomerModel customer);

  void render();
  void buildCustomerPage(const CustomerModel& customer);
  void updateAppBar(const std::optional<CustomerModel>& customer);
  void updateLedger(const CustomerModel& customer);
  void updateConsole();
  [[nodiscard]] QString currencySymbol() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  std::optional<CustomerModel> m_passed;
  std::optional<CustomerModel> m_loaded;
  bool m_loadFailed = false;
  QString m_loadError;
  bool m_dark = false;
  bool m_started = false;
  bool m_wide = true;
  bool m_consoleInRow = false;           // tablet portrait: the figure cards side by side
  std::optional<CustomerModel> m_built;  // the record the page shows now
  Subscription m_customers;
  Subscription m_business;
  Subscription m_updateGate;
  Subscription m_deleteGate;
  CustomAppBar* m_appBar = nullptr;
  AsyncView* m_body = nullptr;
  std::vector<std::shared_ptr<CustomerLedgerKind>> m_kinds;
  std::vector<std::shared_ptr<void>> m_kindWatches;
  std::vector<Subscription> m_kindGates;
  std::map<QString, QWidget*> m_kindPages;  // made on first show, kept
  QStringList m_tabKeys;
  std::map<QString, QList<LedgerEntry>> m_mine;  // this customer's entries of each shown kind
  bool m_leftByGo = false;
  QTabBar* m_tabs = nullptr;
  QStackedWidget* m_ledgerPages = nullptr;
  QWidget* m_overview = nullptr;
  QFrame* m_ledgerBox = nullptr;
  QWidget* m_consoleSlot = nullptr;  // moves between builds like the tab bar
  CustomerMetricsConsole* m_console = nullptr;
  QPointer<QPushButton> m_edit;
  QPointer<QPushButton> m_delete;
};
