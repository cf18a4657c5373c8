#pragma once

// The supplier directory ("/vendors"): the shared supplier list searched on the
// back end, filtered by balance and sorted in place, with the directory's
// totals; a card table from tablet widths up and cards on phones (one list
// model, painted rows). A supplier opens its account page; "New Supplier" opens
// the form; a card swiped towards its start asks to remove the supplier.

#include "features/vendors/presentation/utils/vendor_directory.h"

#include "core/providers/provider.h"
#include "core/widgets/record_list_screen.h"

#include <QString>
#include <QWidget>

class AppFilterChip;
class AppRouter;
class AppSearchBar;
class AsyncView;
class CustomAppBar;
class PermissionGate;
class Pill;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class VendorListModel;
class VendorRowDelegate;
class VendorTableHeader;
template <class T>
class AppDropdownFilterChip;

class VendorsScreen : public RecordListScreen {
  Q_OBJECT

 public:
  VendorsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~VendorsScreen() override;

  // What the body shows: "denied", "loading", "error", "empty", "filtered" or "list".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] QListView* listView() const { return m_view; }
  [[nodiscard]] VendorListModel* listModel() const { return m_model; }
  [[nodiscard]] VendorRowDelegate* rowDelegate() const { return m_delegate; }
  [[nodiscard]] VendorTableHeader* tableHeader() const { return m_header; }
  [[nodiscard]] AppFilterChip* filterChip(VendorDirectory::BalanceFilter filter) const;
  [[nodiscard]] AppDropdownFilterChip<VendorDirectory::SortOption>* sortChip() const { return m_sort; }
  // The "Total Payable: " badge (hidden while nothing is owed).
  [[nodiscard]] Pill* payableBadge() const { return m_payable; }
  [[nodiscard]] QPushButton* retryButton() const;
  [[nodiscard]] QPushButton* resetFiltersButton() const { return m_reset; }
  [[nodiscard]] QString errorText() const;
  [[nodiscard]] QWidget* newSupplierButton() const;
  [[nodiscard]] bool isWide() const { return m_wide; }
  [[nodiscard]] QString currencySymbol() const;

  void setFilter(VendorDirectory::BalanceFilter filter);
  void setSort(VendorDirectory::SortOption sort);
  // The removal's question for the supplier of the row; a yes removes it.
  void confirmRemoval(int row);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildFilterBar();
  void render();
  void fetch(const QString& search);
  void openVendor(const QModelIndex& index);
  void placeFab();
  void applyForm();

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_wide = true;
  bool m_started = false;
  bool m_allowed = true;
  VendorDirectory::BalanceFilter m_filter = VendorDirectory::BalanceFilter::all;
  VendorDirectory::SortOption m_sortOption = VendorDirectory::SortOption::newest;
  Subscription m_vendors;
  Subscription m_deleteGate;
  AppSearchBar* m_search = nullptr;
  AppFilterChip* m_chips[3] = {};
  AppDropdownFilterChip<VendorDirectory::SortOption>* m_sort = nullptr;
  Pill* m_payable = nullptr;
  QWidget* m_payableIcon = nullptr;
  AsyncView* m_body = nullptr;
  QWidget* m_filtered = nullptr;
  QPushButton* m_reset = nullptr;
  QWidget* m_list = nullptr;
  VendorTableHeader* m_header = nullptr;
  QListView* m_view = nullptr;
  VendorListModel* m_model = nullptr;
  VendorRowDelegate* m_delegate = nullptr;
  PermissionGate* m_fabGate = nullptr;
};
