#include "features/pos/presentation/widgets/checkout_screen/pos_calculations_card.h"

#include "features/pos/domain/models/cart_state.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

const QColor& kWhite = ThemeColors::kOnAccent;

// One line of text that never wraps: too long, it shrinks its font to fit
// (amounts) or is cut with an ellipsis (labels).
class OneLineLabel final : public QLabel {
 public:
  enum class Overflow { shrink, elide };

  OneLineLabel(const QString& text, Overflow overflow, QWidget* parent) : QLabel(text, parent), m_overflow(overflow) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(24);
    // It fits its text to its width itself (smaller or cut with an ellipsis).
    setProperty("elidesText", true);
  }
  [[nodiscard]] QSize sizeHint() const override {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2, metrics.height()};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QFont f = font();
    QString shown = text();
    if (m_overflow == Overflow::elide) {
      shown = fontMetrics().elidedText(shown, Qt::ElideRight, width());
    } else {
      const int natural = QFontMetrics(f).horizontalAdvance(shown);
      if (natural > width() && natural > 0) {
        f.setPixelSize(qMax(8, f.pixelSize() * width() / natural));
        while (f.pixelSize() > 8 && QFontMetrics(f).horizontalAdvance(shown) > width()) {
          f.setPixelSize(f.pixelSize() - 1);
        }
      }
    }
    p.setFont(f);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
  }

 private:
  Overflow m_overflow;
};

using Overflow = OneLineLabel::Overflow;

void whiteText(QLabel* label, int size, int weight) {
  AppTextStyles::bodyMedium(true).withColor(kWhite).withSize(size).withWeight(weight).applyTo(label);
}

}  // namespace

PosCalculationsCard::PosCalculationsCard(MoneyFormatter formatMoney, QWidget* parent)
    : QFrame(parent), m_formatMoney(std::move(formatMoney)) {
  setObjectName(QStringLiteral("posCalculationsCard"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(18, 16, 18, 16);
  column->setSpacing(8);
  auto* title = new QLabel(QStringLiteral("PAYMENT SUMMARY"), this);
  whiteText(title, 12, 800);
  title->setStyleSheet(
      QStringLiteral("QLabel { color: %1; letter-spacing: 1px; }").arg(ThemeColors::argb(ThemeColors::kOnAccent, 235)));
  column->addWidget(title);
  column->addStretch(1);
  setCart(CartState{}, false);
}

const QColor& PosCalculationsCard::sufficientColor() { return ThemeColors::Palette::Vivid::kGreen900; }

const QColor& PosCalculationsCard::insufficientColor() {
  // Deep orange, just dark enough for its white texts to read at 4.5:1.
  return ThemeColors::kShortfallOrange;
}

void PosCalculationsCard::setCurrency(MoneyFormatter formatMoney) { m_formatMoney = std::move(formatMoney); }

void PosCalculationsCard::clearRows() {
  // The rows are rebuilt from every cart: a fresh body replaces the old one.
  delete m_body;
  m_body = new QWidget(this);
  m_rowsLayout = new QVBoxLayout(m_body);
  m_rowsLayout->setContentsMargins(0, 0, 0, 0);
  m_rowsLayout->setSpacing(6);
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, m_body);
  m_rows.clear();
}

void PosCalculationsCard::addRow(const QString& label, const QString& amount, int size, int weight) {
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  auto* l = new OneLineLabel(label, Overflow::elide, m_body);
  whiteText(l, size, weight);
  auto* a = new OneLineLabel(amount, Overflow::shrink, m_body);
  a->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  whiteText(a, size, weight == 400 ? 600 : weight);
  // The label keeps its words while the amount shrinks to the room left.
  l->setMinimumWidth(std::min(l->fontMetrics().horizontalAdvance(label) + 2, 180));
  // Never squeezed below one whole line when the panel is short of height.
  l->setMinimumHeight(l->fontMetrics().height());
  l->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  row->addWidget(l, 0);
  row->addWidget(a, 1);
  m_rowsLayout->addLayout(row);
  m_rows.append({label, amount});
}

void PosCalculationsCard::addResultRow(const QString& label, const QString& amount) {
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addWidget(new IconView(m_sufficient ? LineIcon::check : LineIcon::warning, kWhite, 24, m_body));
  auto* l = new OneLineLabel(label, Overflow::elide, m_body);
  whiteText(l, 18, 800);
  auto* a = new OneLineLabel(amount, Overflow::shrink, m_body);
  a->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  whiteText(a, 24, 800);
  // The label keeps its words while the amount shrinks to the room left.
  l->setMinimumWidth(std::min(l->fontMetrics().horizontalAdvance(label) + 2, 180));
  // Never squeezed below one whole line when the panel is short of height.
  l->setMinimumHeight(l->fontMetrics().height());
  l->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  row->addWidget(l, 0);
  row->addWidget(a, 1);
  m_rowsLayout->addLayout(row);
  m_rows.append({label, amount});
}

void PosCalculationsCard::setCart(const CartState& cart, bool isSufficient) {
  m_sufficient = isSufficient;
  clearRows();
  const auto money = [this](double v) { return m_formatMoney ? m_formatMoney(v) : QString::number(v, 'f', 2); };
  const QString minus = QStringLiteral("- ");
  const double lineDiscounts = cart.totalLineDiscounts();
  const double orderDiscount = cart.orderDiscount();
  if (lineDiscounts > 0) {
    addRow(QStringLiteral("Gross Subtotal:"), money(cart.grossSubtotal()), 14, 400);
    addRow(QStringLiteral("Item Discounts:"), minus + money(lineDiscounts), 14, 400);
  }
  if (orderDiscount > 0) addRow(QStringLiteral("Order Discount:"), minus + money(orderDiscount), 14, 400);
  if (lineDiscounts + orderDiscount > 0) {
    addRow(QStringLiteral("Total Discounts:"), minus + money(lineDiscounts + orderDiscount), 15, 800);
  }
  addRow(QStringLiteral("Total Bill:"), money(cart.grandTotal()), 15, 600);
  addRow(QStringLiteral("Amount Tendered:"), money(cart.amountTendered), 15, 600);
  auto* line = new QFrame(m_body);
  line->setFixedHeight(1);
  line->setStyleSheet(
      QStringLiteral("QFrame { background: %1; border: none; }").arg(ThemeColors::argb(ThemeColors::kOnAccent, 90)));
  m_rowsLayout->addWidget(line);
  if (isSufficient) {
    addResultRow(QStringLiteral("Change to Return:"), money(cart.change()));
  } else {
    addResultRow(QStringLiteral("Balance Due:"), money(cart.grandTotal() - cart.amountTendered));
  }
  setStyleSheet(QStringLiteral("QFrame#posCalculationsCard { background: %1; border-radius: 16px; }")
                    .arg((isSufficient ? sufficientColor() : insufficientColor()).name()));
  // Shown now with every row, not after the next event: the panel measures its
  // height as soon as the cart changes. (Children made inside an already shown
  // widget would wait for an event of their own before they count.)
  m_body->show();
}
