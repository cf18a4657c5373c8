#pragma once

// The customer directory ("/customers"): a searchable, paged list of the
// business's customers over the shared customer list, as a card table on wide
// windows and as cards on narrow ones (one list model, painted rows). An entry
// opens the customer's page; "New Client" opens the add form.

#include "core/providers/provider.h"
#include "core/widgets/record_list_screen.h"

#include <QString>
#include <QWidget>

class AppRouter;
class AppSearchBar;
class AsyncView;
class CustomAppBar;
class CustomerListModel;
class CustomerRowDelegate;
class CustomerTableHeader;
class PermissionGate;
class QLabel;
class QListView;
class QPushButton;
class QModelIndex;

class CustomersScreen : public RecordListScreen {
  Q_OBJECT

 public:
  CustomersScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~CustomersScreen() override;

  // What the body shows: "denied", "loading", "error", "empty" or "list".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] QListView* listView() const { return m_view; }
  [[nodiscard]] CustomerListModel* listModel() const { return m_model; }
  [[nodiscard]] CustomerTableHeader* tableHeader() const { return m_header; }
  [[nodiscard]] QPushButton* retryButton() const;
  [[nodiscard]] QString errorText() const;
  [[nodiscard]] QWidget* newClientButton() const;
  [[nodiscard]] bool isWide() const { return m_wide; }
  [[nodiscard]] QString currencySymbol() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildDenied();
  void render();
  void fetch(const QString& search);
  void openCustomer(const QModelIndex& index);
  void placeFab();
  void applyForm();

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_wide = true;
  bool m_started = false;
  bool m_allowed = true;
  Subscription m_customers;
  Subscription m_auth;
  Subscription m_business;
  Subscription m_invoicesGate;
  CustomAppBar* m_appBar = nullptr;
  AppSearchBar* m_search = nullptr;
  AsyncView* m_body = nullptr;
  QLabel* m_emptyHeading = nullptr;
  QLabel* m_emptyLine = nullptr;
  QWidget* m_list = nullptr;
  CustomerTableHeader* m_header = nullptr;
  QListView* m_view = nullptr;
  CustomerListModel* m_model = nullptr;
  CustomerRowDelegate* m_delegate = nullptr;
  PermissionGate* m_fabGate = nullptr;
};
