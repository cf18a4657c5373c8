#include "features/pos/presentation/widgets/checkout_screen/pos_calculations_card.h"

#include "features/pos/domain/models/cart_state.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/line_icons.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

const QColor kWhite(0xFF, 0xFF, 0xFF);

// One line of text that shrinks its font to fit its width instead of wrapping
// or being cut.
class FitLabel final : public QLabel {
 public:
  FitLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(24);
  }
  [[nodiscard]] QSize sizeHint() const override {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2, metrics.height()};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QFont f = font();
    const int natural = QFontMetrics(f).horizontalAdvance(text());
    if (natural > width() && natural > 0) {
      f.setPixelSize(qMax(8, f.pixelSize() * width() / natural));
      while (f.pixelSize() > 8 && QFontMetrics(f).horizontalAdvance(text()) > width()) {
        f.setPixelSize(f.pixelSize() - 1);
      }
    }
    p.setFont(f);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), static_cast<int>(alignment()) | Qt::TextSingleLine, text());
  }
};

// A label cut with an ellipsis when its room is short.
class ElidedLabel final : public QLabel {
 public:
  ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(24);
  }
  [[nodiscard]] QSize sizeHint() const override {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2, metrics.height()};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fontMetrics().elidedText(text(), Qt::ElideRight, width()));
  }
};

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
  title->setStyleSheet(QStringLiteral("QLabel { color: rgba(255, 255, 255, 210); letter-spacing: 1px; }"));
  column->addWidget(title);
  m_rowsLayout = new QVBoxLayout;
  m_rowsLayout->setSpacing(6);
  column->addLayout(m_rowsLayout);
  column->addStretch(1);
  setCart(CartState{}, false);
}

const QColor& PosCalculationsCard::sufficientColor() {
  static const QColor color(0x1B, 0x5E, 0x20);
  return color;
}

const QColor& PosCalculationsCard::insufficientColor() {
  static const QColor color(0xD8, 0x43, 0x15);
  return color;
}

void PosCalculationsCard::setCurrency(MoneyFormatter formatMoney) { m_formatMoney = std::move(formatMoney); }

void PosCalculationsCard::clearRows() {
  while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
    if (QLayout* inner = item->layout()) {
      while (QLayoutItem* child = inner->takeAt(0)) {
        delete child->widget();
        delete child;
      }
    }
    delete item->widget();
    delete item;
  }
  m_rows.clear();
}

void PosCalculationsCard::addRow(const QString& label, const QString& amount, int size, int weight) {
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  auto* l = new ElidedLabel(label, this);
  whiteText(l, size, weight);
  auto* a = new FitLabel(amount, this);
  a->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  whiteText(a, size, weight == 400 ? 600 : weight);
  row->addWidget(l, 1);
  row->addWidget(a, 1);
  m_rowsLayout->addLayout(row);
  m_rows.append({label, amount});
}

void PosCalculationsCard::addResultRow(const QString& label, const QString& amount) {
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addWidget(new IconView(m_sufficient ? LineIcon::check : LineIcon::warning, kWhite, 24, this));
  auto* l = new ElidedLabel(label, this);
  whiteText(l, 18, 800);
  auto* a = new FitLabel(amount, this);
  a->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  whiteText(a, 24, 800);
  row->addWidget(l, 1);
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
  auto* line = new QFrame(this);
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("QFrame { background: rgba(255, 255, 255, 90); border: none; }"));
  m_rowsLayout->addWidget(line);
  if (isSufficient) {
    addResultRow(QStringLiteral("Change to Return:"), money(cart.change()));
  } else {
    addResultRow(QStringLiteral("Balance Due:"), money(cart.grandTotal() - cart.amountTendered));
  }
  setStyleSheet(QStringLiteral("QFrame#posCalculationsCard { background: %1; border-radius: 16px; }")
                    .arg((isSufficient ? sufficientColor() : insufficientColor()).name()));
}
