#pragma once

// The payment summary of the cash tender: the discounts when there are any,
// the bill, the tender, and then the change to return or the balance still due.
// Deep green while the tender covers the bill and deep orange while it does
// not, so the colour alone tells the cashier.

#include "features/pos/presentation/widgets/checkout_screen/money_formatter.h"

#include <QFrame>
#include <QList>
#include <QPair>
#include <QString>

class QLabel;
class QVBoxLayout;
struct CartState;

class PosCalculationsCard final : public QFrame {
  Q_OBJECT

 public:
  explicit PosCalculationsCard(MoneyFormatter formatMoney, QWidget* parent = nullptr);

  void setCurrency(MoneyFormatter formatMoney);
  void setCart(const CartState& cart, bool isSufficient);

  // Label and amount of each row, top to bottom, the title left out.
  [[nodiscard]] QList<QPair<QString, QString>> rows() const { return m_rows; }
  [[nodiscard]] bool showsSufficient() const { return m_sufficient; }

  static const QColor& sufficientColor();
  static const QColor& insufficientColor();

 private:
  void addRow(const QString& label, const QString& amount, int size, int weight);
  void addResultRow(const QString& label, const QString& amount);
  void clearRows();

  MoneyFormatter m_formatMoney;
  QWidget* m_body = nullptr;
  QVBoxLayout* m_rowsLayout = nullptr;
  QList<QPair<QString, QString>> m_rows;
  bool m_sufficient = false;
};
