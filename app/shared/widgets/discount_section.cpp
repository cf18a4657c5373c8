/*
 * Keeps a cash and a card discount as typed text plus a type, and works out the net price each one
 * leaves. Typing and the buttons that edit a value write m_values and call changed(), which hands
 * the values to the caller and then runs refresh(). setValues(), setPriceText() and setActiveTab()
 * go straight to refresh(), so they report nothing. refresh() derives the labels, styles and
 * visibility again from m_values, the price text, m_tab and m_expanded, so a handler needs only to
 * change state first. One input serves both tabs, and m_syncing marks the moments when refresh()
 * refills it.
 */
#include "shared/widgets/discount_section.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace DiscountMath {

// The whole trimmed text must match: "12.5", ".5" and "+5" are read, while "1,000", "50%" and
// "1e3" count as 0. A minus sign passes, so "-5" gives -5; callers test for > 0 to tell whether a
// discount is set.
double valueOf(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
  const QString t = text.trimmed();
  return number.match(t).hasMatch() ? t.toDouble() : 0.0;
}

// A fixed 150 on a price of 100 gives 100, so the net price cannot drop below 0; 12.5 percent of
// 200 gives 25. Types are compared as exact text, "fixed" here and "percentage" elsewhere, so both
// spellings must stay the same throughout.
double amount(const QString& type, double price, double value) {
  if (value <= 0 || price <= 0) return 0.0;
  if (type == QLatin1String("fixed")) return std::clamp(value, 0.0, price);
  return price * std::clamp(value, 0.0, 100.0) / 100.0;
}

QString badge(const QString& type, double value, const QString& currencyCode) {
  if (type == QLatin1String("percentage")) {
    // A value that survives the trip through an integer has no fraction and is printed without
    // decimals; others get one, so 33.333 reads "-33.3%".
    const bool whole = value == static_cast<double>(static_cast<long long>(value));
    return QLatin1Char('-') + QString::number(value, 'f', whole ? 0 : 1) + QLatin1Char('%');
  }
  return QLatin1Char('-') + CurrencyUtils::format(value, currencyCode);
}

std::optional<QString> error(const QString& text, const QString& type) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // Must stay equal to the pattern in valueOf(); otherwise a text could pass this check and still
  // be counted as 0.
  static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
  if (!number.match(t).hasMatch()) return QStringLiteral("Please enter a valid number");
  const double v = t.toDouble();
  if (v < 0) return QStringLiteral("Discount cannot be negative");
  if (type == QLatin1String("percentage") && v > 100) return QStringLiteral("Percentage cannot exceed 100%");
  return std::nullopt;
}

}  // namespace DiscountMath

namespace {

// Indexed by m_tab, so the order is fixed: 0 is cash and 1 is card, as in tabText() and tabType().
const QString kTabNames[2] = {QStringLiteral("Cash"), QStringLiteral("Card")};

QPushButton* link(const QString& text, const QColor& color, QWidget* parent) {
  QPushButton* b = PanelParts::textButton(text, color, parent);
  b->setAccessibleName(text);
  return b;
}

}  // namespace

// m_values is read from m_options.values after the move, which works because m_options is
// declared, and so initialised, before m_values. The widgets are built first, then connected, and
// refresh() comes last because it uses nearly all of them and fills the labels created empty here.
DiscountSection::DiscountSection(DiscountSectionOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_values(m_options.values) {
  setObjectName(QStringLiteral("discountSection"));
  const bool dark = m_options.isDark;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 4, 0, 0);
  auto* card = new QFrame(this);
  card->setObjectName(QStringLiteral("discountCard"));
  // The object name in the selector keeps the border on this frame. A plain QFrame rule would also
  // reach the labels and the preview inside it, since QLabel derives from QFrame.
  card->setStyleSheet(
      QStringLiteral("QFrame#discountCard { border: 1px solid %1; border-radius: 12px; background: transparent; }")
          .arg(PanelParts::neutralBorder(dark).name()));
  outer->addWidget(card);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(14, 10, 14, 12);
  col->setSpacing(8);

  auto* headRow = new QHBoxLayout;
  m_header = PanelParts::textButton(QStringLiteral("Product Discount Settings"), PanelParts::strongText(dark), card);
  m_header->setIcon(LineIcons::icon(LineIcon::chevronDown, PanelParts::mutedText(dark), 16));
  m_header->setAccessibleName(QStringLiteral("Product Discount Settings"));
  // setStyleSheet() replaces the whole sheet, so the button's existing rules are put in front of
  // the new one.
  m_header->setStyleSheet(m_header->styleSheet() + QStringLiteral("QPushButton { text-align: left; }"));
  m_header->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  headRow->addWidget(m_header);
  m_badges = PanelParts::label(QString(), AppTextStyles::bodySmall(dark).withWeight(700), card);
  m_badges->setObjectName(QStringLiteral("discountBadges"));
  headRow->addWidget(m_badges, 1);
  m_clearAll = link(QStringLiteral("Clear All"), TextColors::error(dark), card);
  headRow->addWidget(m_clearAll);
  col->addLayout(headRow);
  m_summary = PanelParts::label(QString(), AppTextStyles::bodySmall(dark, true), card, Qt::AlignLeft, true);
  m_summary->setObjectName(QStringLiteral("discountSummary"));
  col->addWidget(m_summary);

  m_body = new QWidget(card);
  auto* body = new QVBoxLayout(m_body);
  body->setContentsMargins(0, 4, 0, 0);
  body->setSpacing(8);
  auto* tabs = new QHBoxLayout;
  for (int i = 0; i < 2; ++i) {
    m_tabs[i] = PanelParts::outlinedButton(kTabNames[i] + QStringLiteral(" Discount"), PanelParts::neutralBorder(dark),
                                           PanelParts::strongText(dark), m_body);
    m_tabs[i]->setMinimumHeight(40);
    // The index is captured by value because i is gone by the time a tab is clicked.
    connect(m_tabs[i], &QPushButton::clicked, this, [this, i] { setActiveTab(i); });
    tabs->addWidget(m_tabs[i], 1);
  }
  body->addLayout(tabs);
  m_copy = link(QString(), Tokens::light().brand, m_body);
  body->addWidget(m_copy, 0, Qt::AlignRight);
  auto* typeRow = new QHBoxLayout;
  m_typeTitle = PanelParts::label(QString(), AppTextStyles::bodyMedium(dark).withWeight(600), m_body);
  typeRow->addWidget(m_typeTitle, 1);
  m_remove = link(QString(), TextColors::error(dark), m_body);
  typeRow->addWidget(m_remove);
  body->addLayout(typeRow);
  auto* chips = new QHBoxLayout;
  m_fixed = PanelParts::outlinedButton(
      QStringLiteral("Fixed (") + CurrencyUtils::getSymbol(m_options.currencyCode) + QLatin1Char(')'),
      PanelParts::neutralBorder(dark), PanelParts::strongText(dark), m_body);
  m_percent = PanelParts::outlinedButton(QStringLiteral("Percentage (%)"), PanelParts::neutralBorder(dark),
                                         PanelParts::strongText(dark), m_body);
  for (QPushButton* chip : {m_fixed, m_percent}) {
    chip->setMinimumHeight(36);
    chips->addWidget(chip);
  }
  chips->addStretch();
  body->addLayout(chips);
  CustomTextFieldOptions input;
  input.label = QStringLiteral("Fixed Cash Discount Amount");
  input.hintText = QStringLiteral("e.g. 100.00");
  input.keyboardType = KeyboardKind::decimal;
  input.isDark = dark;
  // The type is looked up at each check and not stored, so the one input follows the tab and the
  // chip in force at that moment.
  input.validator = [this](const QString& t) { return DiscountMath::error(t, tabType()); };
  // The text is stored as typed, spaces included; valueOf() and error() trim it when they read it.
  // Without the m_syncing test, a refill by refresh() could be reported to the caller as an edit
  // and lead back into refresh().
  input.onChanged = [this](const QString& t) {
    if (m_syncing) return;
    tabText() = t;
    changed();
  };
  m_input = new CustomTextField(std::move(input), m_body);
  body->addWidget(m_input);
  m_info = PanelParts::label(QString(), AppTextStyles::bodySmall(dark, true), m_body);
  body->addWidget(m_info);
  m_preview = new QFrame(m_body);
  m_preview->setObjectName(QStringLiteral("discountPreview"));
  auto* previewRow = new QHBoxLayout(m_preview);
  m_previewText = PanelParts::label(QString(), AppTextStyles::bodyMedium(dark).withWeight(700), m_preview);
  previewRow->addWidget(m_previewText, 1);
  m_pill = PanelParts::label(QString(), AppTextStyles::bodySmall(dark).withWeight(700), m_preview);
  m_pill->setObjectName(QStringLiteral("discountPill"));
  m_pill->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  previewRow->addWidget(m_pill);
  body->addWidget(m_preview);
  col->addWidget(m_body);

  // Opening or closing changes no value, so this calls refresh() and not changed().
  connect(m_header, &QPushButton::clicked, this, [this] {
    m_expanded = !m_expanded;
    refresh();
  });
  // Both texts are emptied before the single changed(), so the caller never receives a
  // half-cleared pair. The types stay as chosen.
  connect(m_clearAll, &QPushButton::clicked, this, [this] {
    m_values.cashText.clear();
    m_values.cardText.clear();
    changed();
  });
  connect(m_remove, &QPushButton::clicked, this, [this] {
    tabText().clear();
    changed();
  });
  // Text and type are copied together, since "10" means something else as an amount than as a
  // percentage. refresh() offers this button just when the front tab has no value above 0 and the
  // other has one, so no working discount is overwritten.
  connect(m_copy, &QPushButton::clicked, this, [this] {
    if (m_tab == 0) {
      m_values.cashText = m_values.cardText.trimmed();
      m_values.cashType = m_values.cardType;
    } else {
      m_values.cardText = m_values.cashText.trimmed();
      m_values.cardType = m_values.cashType;
    }
    changed();
  });
  // The typed text stays when the type changes: "10" as a percentage becomes an amount of 10, and
  // the other way round with the chip below.
  connect(m_fixed, &QPushButton::clicked, this, [this] {
    tabType() = QStringLiteral("fixed");
    changed();
  });
  connect(m_percent, &QPushButton::clicked, this, [this] {
    tabType() = QStringLiteral("percentage");
    changed();
  });

  // A discount already present opens the card even when the option does not ask for it, so it is
  // not hidden behind the header.
  m_expanded = m_options.initiallyExpanded || DiscountMath::valueOf(m_values.cashText) > 0 ||
               DiscountMath::valueOf(m_values.cardText) > 0;
  refresh();
}

// These return references into m_values, so an assignment through them edits the front tab's
// value. Set m_tab first, or the write lands on the other payment method.
QString& DiscountSection::tabText() { return m_tab == 0 ? m_values.cashText : m_values.cardText; }
QString& DiscountSection::tabType() { return m_tab == 0 ? m_values.cashType : m_values.cardType; }

QPushButton* DiscountSection::typeChip(const QString& type) const {
  return type == QLatin1String("percentage") ? m_percent : m_fixed;
}

QPushButton* DiscountSection::tabButton(int tab) const { return m_tabs[tab == 0 ? 0 : 1]; }

// The text is kept as it came and parsed in refresh(); an unreadable price counts as 0 and hides
// the net prices. With a discount set, a card the user has closed opens again on each call.
void DiscountSection::setPriceText(const QString& priceText) {
  m_options.priceText = priceText;
  // A set discount opens the card again when the caller redraws.
  if (!m_expanded && (DiscountMath::valueOf(m_values.cashText) > 0 || DiscountMath::valueOf(m_values.cardText) > 0))
    m_expanded = true;
  refresh();
}

// Values above 0 open the card, but empty ones do not close it.
void DiscountSection::setValues(const DiscountValues& values) {
  m_values = values;
  if (DiscountMath::valueOf(m_values.cashText) > 0 || DiscountMath::valueOf(m_values.cardText) > 0) m_expanded = true;
  refresh();
}

// Any index but 0 becomes 1, which keeps m_tab within the two-element m_tabs and kTabNames.
void DiscountSection::setActiveTab(int tab) {
  m_tab = tab == 0 ? 0 : 1;
  refresh();
}

// The caller is told before the redraw, so if its callback sets a new price or new values, the
// refresh() that follows draws the final state.
void DiscountSection::changed() {
  if (m_options.onChanged) m_options.onChanged(m_values);
  refresh();
}

// Both stored values are checked directly, because the input holds just the front tab's text. When
// both fail, cash is shown first; card gets its turn on the next call, once cash is corrected.
bool DiscountSection::validate() {
  const std::optional<QString> cash = DiscountMath::error(m_values.cashText, m_values.cashType);
  const std::optional<QString> card = DiscountMath::error(m_values.cardText, m_values.cardType);
  if (!cash && !card) {
    m_input->validate();
    return true;
  }
  // The failing tab comes to the front, open, with its message.
  m_expanded = true;
  // The switch must come before the input's own check: it refills the input and makes tabType()
  // answer for the failing tab.
  setActiveTab(cash ? 0 : 1);
  m_input->validate();
  return false;
}

// Redraws from state alone, so it can be called at any time after construction. With a price of
// 200, cash at 10 percent and card at a fixed 50, netCash is 180 and netCard is 150.
void DiscountSection::refresh() {
  const bool dark = m_options.isDark;
  const QString code = m_options.currencyCode;
  const double price = DiscountMath::valueOf(m_options.priceText);
  const double cash = DiscountMath::valueOf(m_values.cashText);
  const double card = DiscountMath::valueOf(m_values.cardText);
  const bool anySet = cash > 0 || card > 0;
  QStringList badges;
  if (cash > 0) badges << QStringLiteral("Cash: ") + DiscountMath::badge(m_values.cashType, cash, code);
  if (card > 0) badges << QStringLiteral("Card: ") + DiscountMath::badge(m_values.cardType, card, code);
  m_badges->setText(badges.join(QStringLiteral("   ")));
  const double netCash = std::max(0.0, price - DiscountMath::amount(m_values.cashType, price, cash));
  const double netCard = std::max(0.0, price - DiscountMath::amount(m_values.cardType, price, card));
  // Net prices mean something only with a price above 0; with a discount but no price, the summary
  // merely says that discounts exist.
  if (anySet && price > 0) {
    m_summary->setText(QStringLiteral("Net: Cash ") + CurrencyUtils::format(netCash, code) +
                       QStringLiteral("  \u2022  Card ") + CurrencyUtils::format(netCard, code));
  } else if (anySet) {
    m_summary->setText(QStringLiteral("Payment discounts configured"));
  } else {
    m_summary->setText(QStringLiteral("Configure cash & card payment discounts (Optional)"));
  }
  PanelParts::showWhen(m_clearAll, anySet && m_expanded);
  PanelParts::showWhen(m_body, m_expanded);

  const QString name = kTabNames[m_tab];
  const QString type = tabType();
  const double value = m_tab == 0 ? cash : card;
  const double other = m_tab == 0 ? card : cash;
  for (int i = 0; i < 2; ++i) {
    const bool on = i == m_tab;
    const double set = i == 0 ? cash : card;
    // The bullet shows that a tab holds a discount even while the other tab is in front.
    m_tabs[i]->setText(kTabNames[i] + QStringLiteral(" Discount") + (set > 0 ? QStringLiteral(" \u2022") : QString()));
    // Each arg() fills the lowest-numbered markers left, so the calls must keep this order: width,
    // the two colours, then weight.
    m_tabs[i]->setStyleSheet(QStringLiteral("QPushButton { border: %1px solid %2; border-radius: 10px; color: %3; "
                                            "background: transparent; font-weight: %4; }")
                                 .arg(on ? 2 : 1)
                                 .arg((on ? Tokens::light().brand : PanelParts::neutralBorder(dark)).name(),
                                      (on ? Tokens::light().brand : PanelParts::strongText(dark)).name())
                                 .arg(on ? 700 : 400));
  }
  const bool copy = value <= 0 && other > 0;
  m_copy->setText(m_tab == 0 ? QStringLiteral("Copy Card Discount to Cash")
                             : QStringLiteral("Copy Cash Discount to Card"));
  PanelParts::showWhen(m_copy, copy);
  m_typeTitle->setText(name + QStringLiteral(" Discount Type"));
  m_remove->setText(QStringLiteral("Remove ") + name + QStringLiteral(" Discount"));
  PanelParts::showWhen(m_remove, value > 0);
  for (QPushButton* chip : {m_fixed, m_percent}) {
    // True when both sides agree: the percentage chip lights up for "percentage", and the fixed
    // chip for any other type.
    const bool on = (chip == m_percent) == (type == QLatin1String("percentage"));
    chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 16px; color: %2; padding: "
                                       "0 12px; background: transparent; font-weight: %3; }")
                            .arg((on ? Tokens::light().brand : PanelParts::neutralBorder(dark)).name(),
                                 (on ? Tokens::light().brand : PanelParts::strongText(dark)).name())
                            .arg(on ? 700 : 400));
  }
  const bool percent = type == QLatin1String("percentage");
  if (m_input->caption()) {
    m_input->caption()->setText(percent ? name + QStringLiteral(" Discount Percentage (%)")
                                        : QStringLiteral("Fixed ") + name + QStringLiteral(" Discount Amount (") +
                                              CurrencyUtils::getSymbol(code) + QLatin1Char(')'));
  }
  // While the user types, onChanged has already stored the same text, so the input is left alone.
  // It is rewritten after a tab switch, a copy, a removal or new values from the caller.
  if (m_input->text() != tabText()) {
    m_syncing = true;
    m_input->setText(tabText());
    m_syncing = false;
  }
  // The clamped cut feeds the info line, the preview and the pill, so they agree: a fixed 150 on a
  // price of 100 shows 100 off and a net price of 0.
  const double cut = DiscountMath::amount(type, price, value);
  m_info->setText(name + QStringLiteral(" Discount Amount: -") + CurrencyUtils::format(cut, code));
  // Shown for percentages alone, since a fixed discount's amount already stands in the input.
  PanelParts::showWhen(m_info, percent && value > 0 && price > 0);
  PanelParts::showWhen(m_preview, value > 0 && price > 0);
  m_previewText->setText(QStringLiteral("Net ") + name + QStringLiteral(" Price\n") +
                         CurrencyUtils::format(std::max(0.0, price - cut), code));
  m_pill->setText(percent ? QLatin1Char('-') + QString::number(value, 'f', 1) + QStringLiteral("% (-") +
                                CurrencyUtils::format(cut, code) + QStringLiteral(" OFF)")
                          : QLatin1Char('-') + CurrencyUtils::format(cut, code) + QStringLiteral(" OFF"));
}
