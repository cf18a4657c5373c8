#pragma once

// The registry of a serialised product's units: In-Stock, In-Transit and Sold /
// Used tabs (each badge counting its whole group), a serial-number search, and
// one painted row per unit with its origin, transfer, location, the invoice or
// repair that took it and its notes. The GRN, invoice and repair names are
// links: by mouse, or by keyboard (Left and Right pick a link of the current
// row, Return opens it). Locked for users who may not change products.

#include "features/invoices/data/models/invoice_model.h"
#include "features/products/data/models/product_model.h"
#include "features/products/data/models/product_serial_model.h"
#include "features/repairs/data/models/repair_model.h"

#include "core/providers/provider.h"
#include "core/widgets/tint_panel.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <any>
#include <functional>
#include <optional>

class AppFilterChip;
class AppSearchBar;
class QLabel;
class QPushButton;
class QStackedWidget;

// The group of a status: 0 In-Stock, 1 In-Transit, 2 Sold / Used (every other).
[[nodiscard]] int serialGroupOf(const QString& status);

// One link of a row: where it leads and what it hands along.
struct SerialLink {
  QString path;
  std::any record;
  QString text;
};

class SerialRegistryModel : public QAbstractListModel {
 public:
  explicit SerialRegistryModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  void setRecords(QList<ProductSerialModel> records);
  // The documents the links name (the host's lists) and whether invoices may be seen.
  void setDocuments(QList<InvoiceModel> invoices, QList<RepairModel> repairs, bool showInvoices);
  void setTab(int tab);
  // Matches serial numbers containing the query, any case.
  void setQuery(const QString& query);
  [[nodiscard]] int tab() const { return m_tab; }
  [[nodiscard]] const QString& query() const { return m_query; }
  // The records of a group, whatever the query.
  [[nodiscard]] int groupCount(int tab) const;
  [[nodiscard]] const ProductSerialModel& recordAt(int row) const { return m_records.at(m_shown.at(row)); }
  // The row's links in reading order: the GRN, the invoice, the repair.
  [[nodiscard]] QList<SerialLink> linksOf(int row) const;
  [[nodiscard]] QString invoiceNumberOf(const QString& id) const;
  [[nodiscard]] QString repairNumberOf(const QString& id) const;
  [[nodiscard]] bool showsInvoices() const { return m_showInvoices; }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  void refilter();

  QList<ProductSerialModel> m_records;
  QList<int> m_shown;
  QList<InvoiceModel> m_invoices;
  QList<RepairModel> m_repairs;
  bool m_showInvoices = false;
  int m_tab = 0;
  QString m_query;
};

// The list of units; the delegate paints each row and knows where its links lie.
class SerialRegistryView : public QListView {
 public:
  SerialRegistryView(SerialRegistryModel* model, bool isDark, QWidget* parent = nullptr);
  void setOnOpen(std::function<void(const SerialLink&)> open) { m_open = std::move(open); }
  // The link areas of a row, in the view's coordinates, in linksOf order.
  [[nodiscard]] QList<QRect> linkRects(int row) const;
  [[nodiscard]] int focusedLink() const { return m_link; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  SerialRegistryModel* m_model;
  std::function<void(const SerialLink&)> m_open;
  int m_link = 0;
  friend class SerialRowDelegate;
};

class SerialsRegistryCard : public TintPanel {
 public:
  SerialsRegistryCard(ProviderContainer& container, const ProductModel& product, bool isDark, bool mayView,
                      bool showInvoices, QList<InvoiceModel> invoices, QList<RepairModel> repairs,
                      std::function<void(const QString&, const std::any&)> open, QWidget* parent = nullptr);

  // "locked", "loading", "error", "empty", "list", or "" for an item without serials.
  [[nodiscard]] QString shownState() const;
  [[nodiscard]] SerialRegistryModel* model() const { return m_model; }
  [[nodiscard]] SerialRegistryView* view() const { return m_view; }
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] QList<AppFilterChip*> tabButtons() const { return m_tabButtons; }
  [[nodiscard]] QLabel* emptyLabel() const { return m_empty; }
  void selectTab(int tab);
  // The host's lists after a change of them; the tab and the query stay.
  void setDocuments(QList<InvoiceModel> invoices, QList<RepairModel> repairs);

 private:
  void build();
  void refreshTabs();

  ProviderContainer& m_container;
  ProductModel m_product;
  bool m_dark;
  bool m_showInvoices = false;
  bool m_locked = false;
  QString m_state;
  Subscription m_watch;
  SerialRegistryModel* m_model = nullptr;
  SerialRegistryView* m_view = nullptr;
  AppSearchBar* m_search = nullptr;
  QStackedWidget* m_stack = nullptr;
  QWidget* m_loading = nullptr;
  QLabel* m_error = nullptr;
  QWidget* m_listPage = nullptr;
  QLabel* m_empty = nullptr;
  QList<AppFilterChip*> m_tabButtons;
};
