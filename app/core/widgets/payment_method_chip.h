#pragma once

// A coloured tag for a payment method as stored, with its text from the one
// label table (PaymentMethodLabel: "Pay Later" for "credit"): cash, card,
// cheque and bank transfer get their own icon and colour; pay later the clock
// in grey; anything else is grey, or "Unknown" when empty. A screen with tags
// of its own gives the look itself.

#include "core/widgets/line_icons.h"

#include <QColor>
#include <QWidget>

class PaymentMethodChip : public QWidget {
  Q_OBJECT

 public:
  struct Look {
    QString text;
    LineIcon icon;
    QColor color;     // the icon, the outline and the tint (and the text unless `ink` is given)
    QColor ink{};     // the text; invalid: `color`
    QColor ground{};  // the fill; invalid: a tint of `color`
  };
  [[nodiscard]] static Look lookFor(const QString& method);

  PaymentMethodChip(const QString& method, bool isDark, QWidget* parent = nullptr);
  PaymentMethodChip(Look look, bool isDark, QWidget* parent = nullptr);

  [[nodiscard]] const Look& look() const { return m_look; }
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Look m_look;
  bool m_dark;
};
