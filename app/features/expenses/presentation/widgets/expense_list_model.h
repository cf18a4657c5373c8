#pragma once

// The expense list's rows: one model over the loaded expenses, held as the
// holder's growing list (a next page is inserted as new rows, no reset, and
// nothing is copied), with a last progress row while more pages exist, and the
// delegate that paints each as an ExpenseTableRow (from 600 px) or an
// ExpenseCard (narrower). Row numbers count down: the row at i of n shows
// n - i.

#include "features/expenses/data/models/expense_model.h"

#include "core/utils/growing_list.h"
#include "core/widgets/app_card_table.h"
#include "shared/widgets/document_list_model.h"

#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

class ExpenseListModel : public DocumentRecordsModel<ExpenseModel> {
  Q_OBJECT

 public:
  explicit ExpenseListModel(QObject* parent = nullptr);

  // The loaded expenses; the same list repaints in place, one grown from the
  // shown one inserts only the new rows.
  void setExpenses(const GrowingList<ExpenseModel>& expenses, bool hasMore) { setRecords(expenses, hasMore); }
  [[nodiscard]] int expenseCount() const { return recordCount(); }
  [[nodiscard]] const ExpenseModel& expenseAt(int row) const { return recordAt(row); }

  // The title as the display text; the rest as every document list.
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 protected:
  [[nodiscard]] QString describe(int row) const override;
};

struct ExpensePaintStyle {
  bool isDark = false;
  QString symbol = QStringLiteral("Rs.");
};

struct ExpenseTableRow {
  static constexpr int kHeight = 64;
  static void paint(QPainter& p, const QRect& rect, const ExpenseModel& expense, int rowNumber,
                    const ExpensePaintStyle& style, bool hovered, bool focused);
  // The number slot, then Title, Location, Category, Expense Date and Amount,
  // where the header places them.
  static QList<QRect> columns(const QRect& row);
};

struct ExpenseCard {
  static constexpr int kHeight = 84;
  static void paint(QPainter& p, const QRect& rect, const ExpenseModel& expense, const ExpensePaintStyle& style,
                    bool hovered, bool focused);
};

// "No.", "Title", "Location", "Category", "Expense Date" and "Amount" (right-aligned).
class ExpenseTableHeader : public AppCardTableHeader {
 public:
  explicit ExpenseTableHeader(bool isDark, QWidget* parent = nullptr);
  [[nodiscard]] static QStringList headings();
};

class ExpenseRowDelegate : public QStyledItemDelegate {
 public:
  explicit ExpenseRowDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

  void setStyle(ExpensePaintStyle style) { m_style = std::move(style); }
  void setWide(bool wide) { m_wide = wide; }
  [[nodiscard]] bool isWide() const { return m_wide; }

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  ExpensePaintStyle m_style;
  bool m_wide = true;
};
