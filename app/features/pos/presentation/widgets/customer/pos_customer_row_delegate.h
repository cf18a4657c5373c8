#pragma once

// Paints a customer candidate row: a round badge, the name (bold when it is the
// cart's customer) and the phone under it. The suggestion list's rows carry the
// first letter and a highlight when selected; the picker sheet's rows carry the
// initials and end in a check mark (selected) or an arrow.

#include <QStyledItemDelegate>

class QPainter;

class PosCustomerRowDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  enum class Look { suggestion, sheet };
  explicit PosCustomerRowDelegate(Look look, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  Look m_look;
};

// One candidate row as the delegate paints it: `selected` when it is the cart's
// customer, `current` while the keys or the pointer are on it.
struct PosCustomerRowLook {
  PosCustomerRowDelegate::Look look = PosCustomerRowDelegate::Look::suggestion;
  bool selected = false;
  bool current = false;
  bool dark = false;
};
void paintPosCustomerRow(QPainter& painter, const QRect& rect, const QFont& font, const QString& name,
                         const QString& phone, const PosCustomerRowLook& look);
