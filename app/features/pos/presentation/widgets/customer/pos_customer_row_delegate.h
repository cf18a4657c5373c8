#pragma once

// Paints a customer candidate row: a round badge, the name (bold when it is the
// cart's customer) and the phone under it. The suggestion list's rows carry the
// first letter and a highlight when selected; the picker sheet's rows carry the
// initials and end in a check mark (selected) or an arrow.

#include <QStyledItemDelegate>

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
