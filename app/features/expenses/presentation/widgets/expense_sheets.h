#pragma once

// The expense list's two bottom sheets: the detail of one expense with Delete
// and Edit, and the question before a delete. Neither talks to the back end:
// each button closes its sheet, then runs the caller's action.

#include "features/expenses/data/models/expense_model.h"

#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class QPushButton;

class ExpenseDetailsBottomSheet : public SurfacePanel {
 public:
  ExpenseDetailsBottomSheet(const ExpenseModel& expense, const QString& currencySymbol, bool isDark);

  // Opens the sheet over the context's page; completes when it closes, after
  // the chosen action ran (none when closed otherwise).
  static QCoro::Task<> show(QWidget* context, QString currencySymbol, ExpenseModel expense, bool isDark,
                            std::function<void()> onDelete, std::function<void()> onEdit);
  // "Rs.1234.50".
  [[nodiscard]] static QString amountText(double amount, const QString& symbol);
  // The labels of the rows shown ("Amount", "Date", then "Branch" and "Notes"
  // when the expense has them).
  [[nodiscard]] QStringList rowLabels() const { return m_rows; }
  [[nodiscard]] QPushButton* deleteButton() const { return m_delete; }
  [[nodiscard]] QPushButton* editButton() const { return m_edit; }

 private:
  QStringList m_rows;
  QPushButton* m_delete = nullptr;
  QPushButton* m_edit = nullptr;
};

class DeleteExpenseBottomSheet : public SurfacePanel {
 public:
  DeleteExpenseBottomSheet(const ExpenseModel& expense, bool isDark);

  static QCoro::Task<> show(QWidget* context, ExpenseModel expense, bool isDark, std::function<void()> onConfirm);
  // Are you sure you want to delete "<title>" of 1234.50?
  [[nodiscard]] static QString question(const ExpenseModel& expense);
  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }
  [[nodiscard]] QPushButton* confirmButton() const { return m_confirm; }

 private:
  QPushButton* m_cancel = nullptr;
  QPushButton* m_confirm = nullptr;
};
