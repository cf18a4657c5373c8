#pragma once

// The customer directory's rows: one list model over the held customers (plus a
// last paging row while more pages exist), and the delegate that paints each as
// a card-table row (CustomerTableRow, wide windows) or as a card (CustomerCard,
// narrow ones). Row numbers are not stored: the row at i of n shows n - i, read
// from the row count when painted, so an appended page repaints only what shows.

#include "features/customers/data/models/customer_model.h"

#include "core/widgets/paged_rows_model.h"

#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

namespace CustomerTexts {
// The name, or "Unnamed Client" when it is empty after trimming.
QString displayName(const CustomerModel& customer);
// "0 Invoices", "1 Invoice", "12 Invoices".
QString invoiceCountText(int count);
// The symbol directly followed by the grouped amount: "Rs.12,500.00".
QString money(double amount, const QString& symbol);
// Whether the balance badge shows an amount owed (red) or "Fully Settled" (green).
bool owes(const CustomerModel& customer);
}  // namespace CustomerTexts

class CustomerListModel : public PagedRowsModel<CustomerModel> {
  Q_OBJECT

 public:
  enum Role {
    CustomerIdRole = Qt::UserRole + 1,
    RowNumberRole,   // n - i
    LoadingRowRole,  // true for the paging row
  };

  explicit CustomerListModel(QObject* parent = nullptr)
      : PagedRowsModel(QStringLiteral("Loading more clients"), parent) {}

  // Takes the list; a list that extends the held one (a next page) is inserted
  // as new rows, anything else resets the model.
  void setCustomers(const QList<CustomerModel>& customers, bool hasMore) { setRecords(customers, hasMore); }
  [[nodiscard]] int customerCount() const { return recordCount(); }
  [[nodiscard]] const CustomerModel& customerAt(int row) const { return recordAt(row); }

  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
};

struct CustomerPaintStyle {
  bool isDark = false;
  QString symbol = QStringLiteral("$");
  bool showInvoices = true;
};

// The wide form's row card, painted by the delegate: the number slot ("n."),
// name, contact, address and notes, invoices (with that permission) and balance.
struct CustomerTableRow {
  static constexpr int kHeight = 68;
  static void paint(QPainter& p, const QRect& rect, const CustomerModel& customer, int rowNumber,
                    const CustomerPaintStyle& style, bool hovered, bool focused);
  // The column rectangles inside a row's content rectangle, number slot first.
  static QList<QRect> columns(const QRect& content, bool showInvoices);
};

// The narrow form's card.
struct CustomerCard {
  static int height(const CustomerModel& customer, bool showInvoices);
  static void paint(QPainter& p, const QRect& rect, const CustomerModel& customer, const CustomerPaintStyle& style,
                    bool hovered, bool focused);
};

// The table's header row: "No.", "Client Name", "Contact Info", "Address / Notes",
// "Invoices" (with the permission), "Outstanding Balance".
class CustomerTableHeader : public QWidget {
 public:
  CustomerTableHeader(bool isDark, bool showInvoices, QWidget* parent = nullptr);
  void setShowInvoices(bool showInvoices);
  [[nodiscard]] QStringList headings() const;
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_dark;
  bool m_showInvoices;
};

class CustomerRowDelegate : public QStyledItemDelegate {
 public:
  explicit CustomerRowDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

  void setStyle(CustomerPaintStyle style) { m_style = std::move(style); }
  void setWide(bool wide) { m_wide = wide; }
  [[nodiscard]] bool isWide() const { return m_wide; }

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  CustomerPaintStyle m_style;
  bool m_wide = true;
};
