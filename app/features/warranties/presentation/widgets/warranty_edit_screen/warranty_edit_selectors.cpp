/*
 * Runs the bottom sheets in which a claim's customer, invoice or invoice line is picked. A
 * selector hands the sheet a function from search text to rows; the sheet calls it once when built
 * and again when the search text changes. A row carries its record's position in the source list,
 * and picking it pops the sheet with that number. The waiting selector then resumes, checks the
 * number against the list and returns a copy of the record, or nothing when the sheet was
 * dismissed.
 */
#include "features/warranties/presentation/widgets/warranty_edit_screen/warranty_edit_selectors.h"

#include "features/customers/presentation/providers/customer_provider.h"
#include "features/invoices/presentation/providers/invoice_provider.h"

#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/utils/app_toast.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

OverlayOptions warrantySheetOptions(const QString& title, double height) {
  OverlayOptions o;
  o.title = title;
  o.heightFactor = height;
  return o;
}

}  // namespace

// render() comes last because it needs the list widget as well as the rows function and the empty
// text. Without a search hint no field is built, m_search stays null and render() passes an empty
// search.
WarrantyEditSheet::WarrantyEditSheet(const QString& title, const std::optional<QString>& searchHint,
                                     const QString& emptyText, Rows rows, bool dark)
    : SurfacePanel(PanelParts::surface(dark), 20, true), m_rows(std::move(rows)), m_emptyText(emptyText) {
  setObjectName(QStringLiteral("warrantyEditSheet"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 10, 20, 16);
  column->setSpacing(12);
  column->addWidget(new DragHandle(dark, this), 0, Qt::AlignHCenter);
  column->addWidget(PanelParts::label(title, AppTextStyles::h3(dark), this, Qt::AlignCenter));
  if (searchHint) {
    CustomTextFieldOptions o;
    o.hintText = *searchHint;
    o.isDark = dark;
    o.prefixIcon = new IconView(LineIcon::search, PanelParts::mutedText(dark), 16);
    m_search = new CustomTextField(o, this);
    m_search->lineEdit()->setAccessibleName(*searchHint);
    connect(m_search, &CustomTextField::textChanged, this, [this] { render(); });
    column->addWidget(m_search);
  }
  m_list = new QListWidget(this);
  m_list->setAccessibleName(title);
  m_list->setFrameShape(QFrame::NoFrame);
  m_list->setUniformItemSizes(false);
  m_list->setWordWrap(true);
  // Activation covers Enter on the keyboard; the click signal below covers a single click on
  // platforms where activation takes a double click.
  connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { pickRow(m_list->row(item)); });
  connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { pickRow(m_list->row(item)); });
  column->addWidget(m_list, 1);
  render();
}

void WarrantyEditSheet::render() {
  m_list->clear();
  const QList<Row> rows = m_rows(m_search ? m_search->text() : QString());
  for (const Row& r : rows) {
    auto* item = new QListWidgetItem(r.title + QLatin1Char('\n') + r.detail, m_list);
    // The record's position in the source list, not the visible row: if a search leaves records 4
    // and 9, the second one is row 1 but returns 9.
    item->setData(Qt::UserRole, r.index);
    // The title alone, since the item's text also holds the detail after a line break; rowTitles()
    // reads it back from this role.
    item->setData(Qt::AccessibleTextRole, r.title);
    item->setSizeHint(QSize(0, 52));
  }
  if (rows.isEmpty()) {
    auto* none = new QListWidgetItem(m_emptyText, m_list);
    none->setFlags(Qt::NoItemFlags);
    // The placeholder needs an explicit -1: a missing value would read as 0 through toInt() and
    // pass for the first record.
    none->setData(Qt::UserRole, -1);
  }
  if (m_list->count() > 0) m_list->setCurrentRow(0);
}

QStringList WarrantyEditSheet::rowTitles() const {
  QStringList titles;
  for (int i = 0; i < m_list->count(); ++i) {
    if (m_list->item(i)->data(Qt::UserRole).toInt() >= 0)
      titles << m_list->item(i)->data(Qt::AccessibleTextRole).toString();
  }
  return titles;
}

// Popping with the index completes the selector's co_await. A row out of range has no item and the
// placeholder holds -1; both leave the sheet open.
void WarrantyEditSheet::pickRow(int row) {
  QListWidgetItem* item = m_list->item(row);
  if (!item) return;
  const int index = item->data(Qt::UserRole).toInt();
  if (index >= 0) OverlayHost::pop(this, index);
}

QCoro::Task<std::optional<CustomerModel>> WarrantyEditSelectors::showCustomerSelector(QWidget* context, bool dark,
                                                                                      ProviderContainer& container) {
  // The sheet keeps the rows function and runs it on later searches, so the container behind this
  // pointer must outlive the open sheet.
  ProviderContainer* scope = &container;
  const auto rows = [scope](const QString& search) {
    QList<WarrantyEditSheet::Row> out;
    const QString s = search.trimmed().toLower();
    const QList<CustomerModel>& held = scope->read(customerProvider).state().customers;
    for (int i = 0; i < held.size(); ++i) {
      const CustomerModel& c = held.at(i);
      if (s.isEmpty() || c.customerName.toLower().contains(s) || c.phone.contains(s)) {
        out.append({c.customerName, c.phone, i});
      }
    }
    return out;
  };
  auto* sheet = new WarrantyEditSheet(QStringLiteral("Select Customer"), QStringLiteral("Search customers..."),
                                      QStringLiteral("No customers found"), rows, dark);
  const std::optional<int> picked = co_await OverlayHost::showBottomSheet<int>(
      context, sheet, warrantySheetOptions(QStringLiteral("Select Customer"), 0.7));
  if (!picked) co_return std::nullopt;
  // Read again, since the list may have changed while the sheet was open; an index past the end of
  // a shortened list counts as no pick.
  const QList<CustomerModel>& now = container.read(customerProvider).state().customers;
  if (*picked < 0 || *picked >= now.size()) co_return std::nullopt;
  co_return now.at(*picked);
}

QCoro::Task<std::optional<InvoiceModel>> WarrantyEditSelectors::showInvoiceSelector(QWidget* context,
                                                                                    std::optional<QString> customerId,
                                                                                    bool dark,
                                                                                    ProviderContainer& container) {
  // Refused before a sheet is built. The caller gets the same empty result as for a dismissed
  // sheet; the toast is what tells the user why.
  if (!customerId || customerId->isEmpty()) {
    AppToast::showError(QStringLiteral("Please select a customer first."));
    co_return std::nullopt;
  }
  ProviderContainer* scope = &container;
  const auto rows = [scope](const QString& search) {
    QList<WarrantyEditSheet::Row> out;
    const QString s = search.trimmed().toLower();
    const auto& held = scope->read(invoiceProvider).state().invoices;
    for (int i = 0; i < held.size(); ++i) {
      const InvoiceModel& inv = held.at(i);
      if (!s.isEmpty() && !inv.invoiceNumber.toLower().contains(s)) continue;
      // The time goes through toSriLanka() before the date is cut from it, because the calendar
      // day can differ between time zones. Without a creation time the detail line stays empty.
      out.append({inv.invoiceNumber,
                  inv.createdAt ? TimeSyncService::toSriLanka(*inv.createdAt).toString(QStringLiteral("yyyy-MM-dd"))
                                : QString(),
                  i});
    }
    return out;
  };
  auto* sheet = new WarrantyEditSheet(QStringLiteral("Select Invoice"), QStringLiteral("Search invoices..."),
                                      QStringLiteral("No invoices found for this customer."), rows, dark);
  const std::optional<int> picked = co_await OverlayHost::showBottomSheet<int>(
      context, sheet, warrantySheetOptions(QStringLiteral("Select Invoice"), 0.7));
  if (!picked) co_return std::nullopt;
  const auto& now = container.read(invoiceProvider).state().invoices;
  if (*picked < 0 || *picked >= now.size()) co_return std::nullopt;
  co_return now.at(*picked);
}

QCoro::Task<std::optional<DocumentItemModel>> WarrantyEditSelectors::showProductSelector(
    QWidget* context, std::optional<QString> invoiceId, bool dark, ProviderContainer& container) {
  if (!invoiceId || invoiceId->isEmpty()) {
    AppToast::showError(QStringLiteral("Please select an invoice first."));
    co_return std::nullopt;
  }
  // The lines are copied once, and both the rows function and the final lookup use that copy, so
  // an index keeps its meaning even if the invoices change while the sheet is open. An id that
  // matches no held invoice leaves the copy empty, and the sheet shows its empty text.
  QList<DocumentItemModel> lines;
  for (const InvoiceModel& inv : container.read(invoiceProvider).state().invoices) {
    if (inv.id == *invoiceId) lines = inv.items;
  }
  // The search argument goes unused because this sheet is built without a search field.
  const auto rows = [lines](const QString&) {
    QList<WarrantyEditSheet::Row> out;
    for (int i = 0; i < lines.size(); ++i)
      out.append({lines.at(i).title, lines.at(i).description.value_or(QString()), i});
    return out;
  };
  auto* sheet = new WarrantyEditSheet(QStringLiteral("Select Product"), std::nullopt,
                                      QStringLiteral("No products found on this invoice."), rows, dark);
  const std::optional<int> picked = co_await OverlayHost::showBottomSheet<int>(
      context, sheet, warrantySheetOptions(QStringLiteral("Select Product"), 0.5));
  if (!picked || *picked < 0 || *picked >= lines.size()) co_return std::nullopt;
  co_return lines.at(*picked);
}
