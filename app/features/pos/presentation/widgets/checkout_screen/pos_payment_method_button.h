#pragma once

// One payment method of the payment panel's row (cash, card, credit): check mark
// when selected, the method's icon, its name in bold and an optional key badge.
// It reads the cart itself: selected while the cart's payment method is this
// button's, and a tap makes it so through CartNotifier. It never takes the
// focus, so the cash input keeps it while the cashier switches methods.

#include "core/providers/provider.h"

#include <QAbstractButton>
#include <QIcon>
#include <QString>

#include <optional>

class PosPaymentMethodButton final : public QAbstractButton {
  Q_OBJECT

 public:
  PosPaymentMethodButton(ProviderContainer& container, QString methodKey, QString methodLabel, QIcon methodIcon,
                         std::optional<QString> shortcutLabel, QWidget* parent = nullptr);

  [[nodiscard]] bool isSelectedMethod() const { return m_selected; }
  [[nodiscard]] const QString& methodKey() const { return m_methodKey; }
  // The key badge it paints ("F5"), if any.
  [[nodiscard]] const std::optional<QString>& shortcutLabel() const { return m_shortcutLabel; }

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void followCart();

  ProviderContainer& m_container;
  QString m_methodKey;
  QString m_methodLabel;
  QIcon m_methodIcon;
  std::optional<QString> m_shortcutLabel;
  bool m_selected = false;
  Subscription m_cartSub;
};
