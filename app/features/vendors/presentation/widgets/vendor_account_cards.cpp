/*
 * Builds two panels of the supplier account: the profile card and the metric cards of the selected
 * tab. For both, a static function first works out the texts, and the constructor then lays out
 * widgets from that same result, so the texts can be checked without building a widget. Everything
 * is drawn once from the values passed in; a changed supplier, tab or theme needs a new widget.
 */
#include "features/vendors/presentation/widgets/vendor_account_cards.h"

#include "features/vendors/presentation/widgets/vendor_account_rows.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/card.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"

#include <QBoxLayout>
#include <QLabel>

namespace {

struct VendorProfileRow {
  LineIcon icon;
  QString label;
  QString value;
};

// The single source of the profile's rows, used for both the widgets and rowTexts, so the two
// can't differ in order or wording. The four contact rows are present even when empty, with a dash
// as value; the credit rows appear only when they hold something.
QList<VendorProfileRow> vendorProfileRows(const VendorModel& v, const QString& symbol) {
  const auto orDash = [](const QString& text) { return text.isEmpty() ? QStringLiteral("-") : text; };
  QList<VendorProfileRow> rows{{LineIcon::person, QStringLiteral("CONTACT PERSON"), orDash(v.contactPerson)},
                               {LineIcon::phone, QStringLiteral("PHONE NUMBER"), orDash(v.phone)},
                               {LineIcon::mail, QStringLiteral("EMAIL ADDRESS"), orDash(v.email)},
                               {LineIcon::mapPin, QStringLiteral("ADDRESS"), orDash(v.address)}};
  // Zero or less drops the row instead of showing a dash. A supplier with 30 days and a limit of 0
  // gets five rows, the last reading "30 Days".
  if (v.creditPeriodDays > 0) {
    rows.append(VendorProfileRow{LineIcon::calendar, QStringLiteral("CREDIT PERIOD"),
                                 QString::number(v.creditPeriodDays) + QStringLiteral(" Days")});
  }
  if (v.creditLimit > 0) {
    rows.append(VendorProfileRow{LineIcon::creditCard, QStringLiteral("CREDIT LIMIT"),
                                 CurrencyNumExt::toCurrencyDisplay(v.creditLimit, symbol)});
  }
  return rows;
}

}  // namespace

// Builds the rows afresh from the supplier, in the same "LABEL: value" form the card gives its
// values as accessible names.
QStringList VendorProfileCard::rowTexts(const VendorModel& vendor, const QString& symbol) {
  QStringList out;
  for (const VendorProfileRow& row : vendorProfileRows(vendor, symbol)) out << row.label + ": " + row.value;
  return out;
}

VendorProfileCard::VendorProfileCard(const VendorModel& vendor, const QString& symbol, bool isDark, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("vendorProfileCard"));
  const ColorTokens& t = Tokens::of(isDark);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new Card(isDark, QStringLiteral("vendorProfileBox"), this);
  outer->addWidget(card);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(Spacing::lg, Spacing::lg, Spacing::lg, Spacing::lg);
  col->setSpacing(Spacing::sm);
  auto* head = new QHBoxLayout;
  head->setSpacing(Spacing::md);
  head->addWidget(new IconBadge(LineIcon::person, t.brand, Tokens::withAlpha(t.brand, 0.12), 52, 26, true, card));
  auto* names = new QVBoxLayout;
  QLabel* name = PanelParts::label(vendor.name, AppTextStyles::h3(isDark), card, Qt::AlignLeft, true);
  name->setObjectName(QStringLiteral("vendorName"));
  // Caps the name at two text lines of its own font plus 2 pixels: a line spacing of 24 gives at
  // most 50, so a very long name can't stretch the card's head.
  name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
  names->addWidget(name);
  names->addWidget(new Pill(vendor.isActive ? QStringLiteral("Active") : QStringLiteral("Inactive"),
                            vendor.isActive ? t.success : t.danger, card),
                   0, Qt::AlignLeft);
  // The stretch gives the names the width left over by the badge.
  head->addLayout(names, 1);
  col->addLayout(head);
  col->addWidget(PanelParts::divider(isDark, card));
  for (const VendorProfileRow& row : vendorProfileRows(vendor, symbol)) {
    auto* line = new QHBoxLayout;
    line->setSpacing(Spacing::md);
    // Aligned to the top so that the icon stays beside the label when a long address runs over
    // several lines.
    line->addWidget(new IconView(row.icon, t.mutedText, 18, card), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(PanelParts::label(row.label, AppTextStyles::bodySmall(isDark, true).withWeight(700), card));
    QLabel* value = PanelParts::label(row.value, AppTextStyles::bodyMedium(isDark), card, Qt::AlignLeft, true);
    // Label and value are separate widgets; the accessible name joins them so that a screen reader
    // announces what the value belongs to.
    value->setAccessibleName(row.label + ": " + row.value);
    texts->addWidget(value);
    line->addLayout(texts, 1);
    col->addLayout(line);
  }
}

// Picks the card set by the tab's key. "repairs" and "ledger" are matched exactly and any other
// key, "grn" included, falls through to the purchase set, so an unknown key still yields cards.
// The order matters: the constructor assigns icons by position.
QList<VendorMetricsConsole::Card> VendorMetricsConsole::cards(const QString& key, const VendorMetricsModel& m,
                                                              const QString& symbol, bool isDark) {
  const VendorAccountRows::Palette c = VendorAccountRows::palette(isDark);
  const auto money = [&symbol](double v) -> QString { return CurrencyNumExt::toCurrencyDisplay(v, symbol); };
  // Shared by the ledger and purchase sets: orange while something is owed, green at zero or when
  // the balance is negative.
  const QColor owed = m.currentBalance > 0 ? c.orange : c.green;
  if (key == QLatin1String("repairs")) {
    return {{QStringLiteral("Total Repair Cost"), money(m.totalOutsourceCost), c.red},
            {QStringLiteral("Paid Repair Cost"), money(m.totalOutsourcePaid), c.green},
            {QStringLiteral("Outstanding Due"), money(m.totalOutsourceUnpaid),
             m.totalOutsourceUnpaid > 0 ? c.red : c.green, true}};
  }
  if (key == QLatin1String("ledger")) {
    return {{QStringLiteral("Current Outstanding Debt"), money(m.currentBalance), owed},
            {QStringLiteral("Lifetime Purchases"), money(m.totalGrnAmount), c.blue},
            {QStringLiteral("Lifetime Paid"), money(m.totalGrnPaid), c.green}};
  }
  QList<Card> out{{QStringLiteral("Total Purchases"), money(m.totalGrnAmount), c.blue},
                  {QStringLiteral("Total Paid"), money(m.totalGrnPaid), c.green},
                  {QStringLiteral("Balance Owed"), money(m.currentBalance), owed}};
  // Added only when something is overdue, so the purchase set has three or four cards; as the
  // fourth, it takes the warning icon.
  if (m.overdueBalance > 0) out.append({QStringLiteral("Overdue Balance"), money(m.overdueBalance), c.red});
  return out;
}

VendorMetricsConsole::VendorMetricsConsole(const QString& tabKey, const VendorDetailModel& detail,
                                           const QString& symbol, bool isDark, bool sideBySide, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("vendorMetricsConsole"));
  // The ledger tab stacks its cards even when the caller asks for a row.
  const bool row = sideBySide && tabKey != QLatin1String("ledger");
  auto* layout = new QBoxLayout(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(Spacing::md);
  // One icon per position, enough for the longest set of four. The remainder taken below keeps the
  // index inside the array should a set grow.
  const LineIcon icons[] = {LineIcon::barChart, LineIcon::checkCircle, LineIcon::dollarCircle, LineIcon::warning};
  int i = 0;
  for (const Card& c : cards(tabKey, detail.metrics, symbol, isDark)) {
    m_labels << c.label;
    // The leading colons are needed: inside this class a plain Card means the nested struct with
    // the texts, not the shared widget.
    auto* card = new ::Card(isDark, QStringLiteral("vendorMetricCard"), this);
    card->setAccessibleName(c.label + ": " + c.figure);
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(Spacing::md, Spacing::md, Spacing::md, Spacing::md);
    line->setSpacing(Spacing::md);
    line->addWidget(new IconBadge(icons[i++ % 4], c.accent, Tokens::withAlpha(c.accent, 0.14), 40, 20, false, card));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(PanelParts::label(c.label, AppTextStyles::bodySmall(isDark, true), card));
    TextStyle figureStyle = AppTextStyles::h3(isDark);
    if (c.figureInAccent) figureStyle.color = c.accent;
    QLabel* figure = PanelParts::label(c.figure, figureStyle, card);
    figure->setObjectName(QStringLiteral("metricFigure"));
    texts->addWidget(figure);
    line->addLayout(texts, 1);
    // Equal stretch shares the room evenly between the cards, whatever the length of their
    // figures.
    layout->addWidget(card, 1);
  }
}
