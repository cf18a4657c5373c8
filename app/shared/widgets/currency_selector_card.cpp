/*
 * Turns the form's chosen currency, its rate and the base total into a card with a currency menu
 * and a conversion row. CurrencyCardView does the plain calculation: of() works out what to show,
 * pick() what a menu choice reports. The widget runs render() at construction, on setInputs and
 * when the currency source or the theme notifies. A choice travels the other way, from onPicked to
 * the form's callback; the card leaves its own inputs alone, so the conversion row follows once
 * the form passes the new values in.
 */
#include "shared/widgets/currency_selector_card.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

bool sameCode(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The first match wins if a code is listed twice. The result is a copy, so it does not depend on
// the list staying alive.
std::optional<BillingRate> listed(const QList<BillingRate>& rates, const QString& code) {
  for (const BillingRate& r : rates) {
    if (sameCode(r.code, code)) return r;
  }
  return std::nullopt;
}

void styleLabel(QLabel* label, const TextStyle& style) {
  label->setFont(style.font());
  // HexArgb carries the colour's alpha into the style sheet; the plain name would drop it.
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(style.color.name(QColor::HexArgb)));
}

// The currency sign of the card's first row, in the colour of its state.
class CurrencyIcon : public QWidget {
 public:
  explicit CurrencyIcon(QWidget* parent) : QWidget(parent) { setFixedSize(22, 22); }
  void setColor(const QColor& color) {
    m_color = color;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    LineIcons::paint(p, LineIcon::dollarCircle, QRectF(rect()), m_color);
  }

 private:
  QColor m_color;
};

}  // namespace

CurrencyCardView CurrencyCardView::of(const QString& base, const QList<BillingRate>& rates,
                                      const std::optional<QString>& selectedCurrency,
                                      std::optional<double> selectedRate, double totalInBase) {
  CurrencyCardView v;
  v.base = base;
  // Trimming serves just to recognise a blank code; any other code is kept as the form gave it.
  const QString wanted = selectedCurrency ? selectedCurrency->trimmed() : QString();
  v.selected = wanted.isEmpty() ? base : *selectedCurrency;
  v.foreign = !sameCode(v.selected, base);
  if (v.foreign) {
    // A listed rate goes before the form's own. The form's rate is used for a code that is not in
    // the list, and 1 when the form has none either.
    v.rateEntry = listed(rates, v.selected).value_or(BillingRate{v.selected, selectedRate.value_or(1.0)});
    v.rate = v.rateEntry.rate;
  }
  // The rate is base units per foreign unit, so the base total is divided by it: 500 at a rate of
  // 2.5 shows 200.
  v.foreignTotal = v.foreign ? totalInBase / v.rate : totalInBase;

  // The base goes in first so that present() then skips a copy of it in the rate list, whatever
  // its case.
  v.entries.append(Entry{base + QStringLiteral(" (Base)"), base});
  const auto present = [&](const QString& code) {
    for (const Entry& e : v.entries) {
      if (sameCode(e.value, code)) return true;
    }
    return false;
  };
  for (const BillingRate& r : rates) {
    if (!present(r.code)) v.entries.append(Entry{r.code, r.code});
  }
  // Makes sure the search below finds a row. With base EUR, rates for USD and GBP and a selected
  // JPY, the entries are EUR, USD, GBP, JPY and the shown index is 3.
  if (!present(v.selected)) v.entries.append(Entry{v.selected, v.selected});
  for (int i = 0; i < v.entries.size(); ++i) {
    if (sameCode(v.entries[i].value, v.selected)) {
      v.shownIndex = i;
      break;
    }
  }
  return v;
}

CurrencyPick CurrencyCardView::pick(const QString& value, const QString& base, const QList<BillingRate>& rates,
                                    std::optional<double> selectedRate, double totalInBase) {
  // Only the exact base code is the base entry.
  if (value == base) return CurrencyPick{};
  // Reports the code as the list spells it, with the list's current rate even if the form holds a
  // different one.
  if (const std::optional<BillingRate> r = listed(rates, value)) {
    return CurrencyPick{r->code, r->rate, totalInBase / r->rate};
  }
  // The entry of a code no longer listed: its own code at the rate the card shows.
  const double rate = selectedRate.value_or(1.0);
  return CurrencyPick{value, rate, totalInBase / rate};
}

// Builds the widget tree once; render() later fills, styles, shows or hides these same widgets.
// The container is held by reference, so it must outlive the card.
CurrencySelectorCard::CurrencySelectorCard(ProviderContainer& container, std::optional<QString> selectedCurrency,
                                           std::optional<double> selectedRate, double totalInBase,
                                           OnCurrencyChanged onCurrencyChanged, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_selectedCurrency(std::move(selectedCurrency)),
      m_selectedRate(selectedRate),
      m_totalInBase(totalInBase),
      m_onCurrencyChanged(std::move(onCurrencyChanged)) {
  setObjectName(QStringLiteral("currencySelectorCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_card = new QFrame(this);
  m_card->setObjectName(QStringLiteral("billingCurrencyCard"));
  outer->addWidget(m_card);
  auto* column = new QVBoxLayout(m_card);
  column->setContentsMargins(16, 12, 16, 14);
  column->setSpacing(10);

  auto* top = new QHBoxLayout();
  top->setSpacing(10);
  auto* icon = new CurrencyIcon(m_card);
  icon->setObjectName(QStringLiteral("currencyIcon"));
  top->addWidget(icon);
  m_title = new QLabel(QStringLiteral("Billing Currency"), m_card);
  top->addWidget(m_title, 1);
  m_menu = new QComboBox(m_card);
  m_menu->setObjectName(QStringLiteral("billingCurrencyMenu"));
  m_menu->setAccessibleName(QStringLiteral("Billing Currency"));
  m_menu->setFrame(false);
  m_menu->setCursor(Qt::PointingHandCursor);
  top->addWidget(m_menu);
  column->addLayout(top);

  m_divider = new QFrame(m_card);
  m_divider->setFixedHeight(1);
  column->addWidget(m_divider);
  m_conversion = new QWidget(m_card);
  auto* conversion = new QHBoxLayout(m_conversion);
  conversion->setContentsMargins(0, 0, 0, 0);
  auto* left = new QVBoxLayout();
  left->setSpacing(2);
  m_rateCaption = new QLabel(QStringLiteral("Exchange Rate"), m_conversion);
  m_rateLine = new QLabel(m_conversion);
  m_rateLine->setObjectName(QStringLiteral("exchangeRateLine"));
  left->addWidget(m_rateCaption);
  left->addWidget(m_rateLine);
  auto* right = new QVBoxLayout();
  right->setSpacing(2);
  m_totalCaption = new QLabel(QStringLiteral("Foreign Grand Total"), m_conversion);
  m_totalCaption->setAlignment(Qt::AlignRight);
  m_total = new QLabel(m_conversion);
  m_total->setObjectName(QStringLiteral("foreignGrandTotal"));
  m_total->setAlignment(Qt::AlignRight);
  right->addWidget(m_totalCaption);
  right->addWidget(m_total);
  conversion->addLayout(left, 1);
  conversion->addLayout(right, 1);
  column->addWidget(m_conversion);

  // activated is emitted for the user's choices, not for index changes made in code, so filling
  // the menu does not look like a pick. It also fires when the current entry is chosen again.
  connect(m_menu, &QComboBox::activated, this, &CurrencySelectorCard::onPicked);
  m_sourceWatch = container.listen(billingCurrencyProvider, [this] { render(); });
  m_themeWatch = container.listen(themeProvider, [this] { render(); });
  render();
}

CurrencySelectorCard::~CurrencySelectorCard() = default;

// Takes the three values together, so that no render pairs a new code with an old rate. It does
// not call the form back, which lets the form call it in answer to a pick.
void CurrencySelectorCard::setInputs(std::optional<QString> selectedCurrency, std::optional<double> selectedRate,
                                     double totalInBase) {
  m_selectedCurrency = std::move(selectedCurrency);
  m_selectedRate = selectedRate;
  m_totalInBase = totalInBase;
  render();
}

void CurrencySelectorCard::render() {
  const BillingCurrencySource& source = m_container.read(billingCurrencyProvider);
  const QList<BillingRate> rates = source.rates();
  const bool dark = AppTheme::isDark(m_container.read(themeProvider).state());
  const bool empty = rates.isEmpty();
  m_card->setVisible(!empty);
  // The size hints depend on whether the card is hidden, so the parent layout has to ask for them
  // again.
  updateGeometry();
  // Leaves before the view and the menu are rebuilt: both keep their last content while the card
  // is hidden.
  if (empty) return;
  m_view = CurrencyCardView::of(source.baseCurrency(), rates, m_selectedCurrency, m_selectedRate, m_totalInBase);

  // Clearing and filling move the menu's current index; the flag makes onPicked ignore whatever
  // arrives meanwhile.
  m_filling = true;
  m_menu->clear();
  for (const CurrencyCardView::Entry& e : m_view.entries) m_menu->addItem(e.label, e.value);
  // Set from the form's inputs, so a pick the form did not take over is undone at the next render.
  m_menu->setCurrentIndex(m_view.shownIndex);
  m_filling = false;

  const QColor grey = PanelParts::mutedText(dark);
  // Looked up by object name and cast unchecked: the name must stay the one set in the constructor
  // and belong to a CurrencyIcon.
  static_cast<CurrencyIcon*>(m_card->findChild<QWidget*>(QStringLiteral("currencyIcon")))
      ->setColor(m_view.foreign ? Tokens::light().brand : grey);
  // The selector names the card itself, which keeps its border and radius off child frames such as
  // the divider.
  m_card->setStyleSheet(
      QStringLiteral("QFrame#billingCurrencyCard { background: %1; border: %2 solid %3;"
                     " border-radius: 14px; }")
          .arg(PanelParts::surface(dark).name(), m_view.foreign ? QStringLiteral("1.5px") : QStringLiteral("1px"),
               m_view.foreign ? Tokens::light().brand.name() : PanelParts::neutralBorder(dark).name()));
  styleLabel(m_title, AppTextStyles::bodyLarge(dark).withWeight(700));
  m_menu->setStyleSheet(QStringLiteral("QComboBox { background: transparent; border: none; color: %1;"
                                       " font-weight: 700; font-size: 14px; padding: 2px 4px; }"
                                       "QComboBox:focus { border: 1px solid %1; border-radius: 6px; }")
                            .arg(Tokens::light().brand.name()));
  m_divider->setStyleSheet(QStringLiteral("background: %1;").arg(PanelParts::neutralBorder(dark).name()));
  PanelParts::showWhen(m_divider, m_view.foreign);
  PanelParts::showWhen(m_conversion, m_view.foreign);
  // For the base currency these labels keep their old text in the hidden row, so the rate and
  // total texts count only while showsConversion() is true.
  if (m_view.foreign) {
    styleLabel(m_rateCaption, AppTextStyles::bodySmall(dark, true));
    styleLabel(m_totalCaption, AppTextStyles::bodySmall(dark, true));
    styleLabel(m_rateLine, AppTextStyles::bodyMedium(dark).withWeight(600));
    styleLabel(m_total, AppTextStyles::h3(dark).withWeight(800).withColor(Tokens::light().brand));
    // Two decimals are for reading; the total comes from the unrounded rate.
    m_rateLine->setText(QStringLiteral("1 ") + m_view.rateEntry.code + QStringLiteral(" = ") +
                        QString::number(m_view.rate, 'f', 2) + QStringLiteral(" ") + m_view.base);
    m_total->setText(CurrencyUtils::format(m_view.foreignTotal, m_view.rateEntry.code));
  }
}

void CurrencySelectorCard::onPicked(int index) {
  // Menu rows and view entries are in the same order, so a row number is also the entry's index.
  if (m_filling || index < 0 || index >= m_view.entries.size()) return;
  const BillingCurrencySource& source = m_container.read(billingCurrencyProvider);
  // Base and rates are read anew rather than taken from the last render. The pick is a local
  // value, so the callback may call setInputs and replace the view.
  const CurrencyPick pick = CurrencyCardView::pick(m_view.entries[index].value, source.baseCurrency(), source.rates(),
                                                   m_selectedRate, m_totalInBase);
  if (m_onCurrencyChanged) m_onCurrencyChanged(pick);
}

// Asks for the hidden flag rather than visibility, which would also be false while a parent is not
// on screen.
bool CurrencySelectorCard::isEmpty() const { return m_card->isHidden(); }
QString CurrencySelectorCard::rateLine() const { return m_rateLine->text(); }
QString CurrencySelectorCard::foreignTotalText() const { return m_total->text(); }
// The card is checked first because an empty render leaves the conversion row's own flag as it
// was.
bool CurrencySelectorCard::showsConversion() const { return !isEmpty() && !m_conversion->isHidden(); }

QSize CurrencySelectorCard::sizeHint() const { return isEmpty() ? QSize(0, 0) : QWidget::sizeHint(); }
QSize CurrencySelectorCard::minimumSizeHint() const { return isEmpty() ? QSize(0, 0) : QWidget::minimumSizeHint(); }
