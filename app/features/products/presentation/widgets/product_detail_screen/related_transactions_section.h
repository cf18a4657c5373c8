#pragma once

// The close of the product page: the product's revenue and units in the
// documents at hand, and a tab per permitted kind (invoices, point-of-sale
// bills, quotations, repair jobs) listing the documents that name it, each row
// opening its document. The lists come narrowed from the page; the section
// reads no holder and sends nothing.

#include "features/invoices/data/models/invoice_model.h"
#include "features/pos/data/models/pos_sale_model.h"
#include "features/products/data/models/product_model.h"
#include "features/quotations/data/models/quotation_model.h"
#include "features/repairs/data/models/repair_model.h"

#include "shared/widgets/ledger_entry.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class LedgerEntryModel;
class QLabel;
class QListView;
class QStackedWidget;
class QTabBar;

// The rows of each tab as the ledger cards show them; `route` is where a row
// leads ("/invoices/" and the id ...), `record` what it hands along.
namespace RelatedRows {
[[nodiscard]] QList<LedgerEntry> invoices(const QList<InvoiceModel>& invoices);
[[nodiscard]] QList<LedgerEntry> sales(const QList<PosSaleModel>& sales);
[[nodiscard]] QList<LedgerEntry> quotations(const QList<QuotationModel>& quotations);
[[nodiscard]] QList<LedgerEntry> repairs(const QList<RepairModel>& repairs, const QString& productId);
}  // namespace RelatedRows

struct RelatedLists {
  QList<InvoiceModel> invoices;
  QList<QuotationModel> quotations;
  QList<RepairModel> repairs;
  QList<PosSaleModel> sales;
};

struct RelatedGrants {
  bool invoices = false;
  bool sales = false;
  bool quotations = false;
  bool repairs = false;
};

class RelatedTransactionsSection : public QWidget {
 public:
  // `open` pushes a row's document page: its path and what it hands along.
  using Open = std::function<void(const QString& path, const std::any& record)>;

  RelatedTransactionsSection(const ProductModel& product, const RelatedLists& lists, RelatedGrants grants, bool isDark,
                             const QString& symbol, bool isWide, Open open, QWidget* parent = nullptr);

  [[nodiscard]] QLabel* revenue() const { return m_revenue; }
  [[nodiscard]] QLabel* units() const { return m_units; }
  [[nodiscard]] QTabBar* tabs() const { return m_tabs; }
  // The list of a tab's page, or none while it shows its empty state.
  [[nodiscard]] QListView* listAt(int tab) const;
  [[nodiscard]] LedgerEntryModel* modelAt(int tab) const;
  [[nodiscard]] int boxHeight() const;

 private:
  QLabel* m_revenue = nullptr;
  QLabel* m_units = nullptr;
  QTabBar* m_tabs = nullptr;
  QStackedWidget* m_pages = nullptr;
  QList<QListView*> m_lists;
  QList<LedgerEntryModel*> m_models;
};
