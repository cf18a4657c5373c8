#pragma once

// The three sheets that move a claim being edited to another customer, invoice
// or invoice line. Each offers what the shared lists hold when it is drawn (no
// request of its own): the customers by name or phone, the invoices by number,
// the lines of the chosen invoice. A row picks its record and closes the sheet;
// dismissing it picks nothing. Without a customer (or an invoice) the invoice
// (or line) sheet refuses to open with a toast.

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class CustomTextField;
class CustomerModel;
class QListWidget;
class DocumentItemModel;
class InvoiceModel;

// One sheet: a title, an optional search field and the rows of the search.
class WarrantyEditSheet : public SurfacePanel {
 public:
  struct Row {
    QString title;
    QString detail;
    int index = 0;  // what a pick returns
  };
  using Rows = std::function<QList<Row>(const QString& search)>;

  WarrantyEditSheet(const QString& title, const std::optional<QString>& searchHint, const QString& emptyText, Rows rows,
                    bool dark);

  [[nodiscard]] CustomTextField* searchField() const { return m_search; }
  [[nodiscard]] QListWidget* list() const { return m_list; }
  // The shown rows' titles.
  [[nodiscard]] QStringList rowTitles() const;
  void pickRow(int row);

 private:
  void render();

  Rows m_rows;
  QString m_emptyText;
  CustomTextField* m_search = nullptr;
  QListWidget* m_list = nullptr;
};

namespace WarrantyEditSelectors {

QCoro::Task<std::optional<CustomerModel>> showCustomerSelector(QWidget* context, bool dark,
                                                               ProviderContainer& container);
QCoro::Task<std::optional<InvoiceModel>> showInvoiceSelector(QWidget* context, std::optional<QString> customerId,
                                                             bool dark, ProviderContainer& container);
QCoro::Task<std::optional<DocumentItemModel>> showProductSelector(QWidget* context, std::optional<QString> invoiceId,
                                                                  bool dark, ProviderContainer& container);

}  // namespace WarrantyEditSelectors
