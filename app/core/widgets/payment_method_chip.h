#pragma once

// A coloured tag for a payment method as stored: "cash", "card", "cheque" and
// the bank-transfer spellings get their own text, icon and colour (trimmed,
// any case); anything else is grey with the stored text unchanged, or
// "Unknown" when empty. A screen with tags of its own gives the look itself.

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
