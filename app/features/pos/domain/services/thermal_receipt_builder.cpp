/*
 * Turns a finished sale into the PDF of a till receipt, in English or in Sinhala. buildReceipt is
 * the asynchronous route: receiptParams flattens the cart into a ReceiptParams, the logo and font
 * bytes are added, and a worker on the render pool calls generateReceipt. That call stacks layout
 * nodes from the heading down to the closing lines, measures the stack, and renders one page of
 * that height. One ReceiptType value, settled before the first node is built, decides for each
 * text whether it stays in the default family or is converted by toFm and drawn in the legacy
 * font.
 */
#include "features/pos/domain/services/thermal_receipt_builder.h"

#include "features/pos/domain/models/cart_state.h"
#include "features/pos/domain/services/sinhala_fm_converter.h"

#include "core/services/business_logo_storage_service.h"
#include "core/services/time_sync_service.h"
#include "core/theme/theme_colors.h"
#include "core/utils/payment_method_label.h"
#include "shared/utils/pdf/pdf_document.h"
#include "shared/utils/pdf/pdf_fonts.h"

#include <QCoroFuture>
#include <QDebug>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// One fixed label in both languages. The Sinhala side is kept as ordinary Unicode and converted
// only when a span is built, so the table can be read and edited without knowing the font's codes.
// Trailing spaces and colons belong to the label, because some labels are followed by their value
// in the same line of text.
struct ReceiptLabelText {
  const char16_t* english;
  const char16_t* sinhala;
};

// In the order of ThermalReceiptBuilder::Label. Where a consonant takes the
// rakaransaya, a zero-width joiner follows the virama: the converter's
// combination entries carry it, and without it the letters would be drawn apart.
constexpr ReceiptLabelText kReceiptLabels[] = {
    {u"Receipt No: ",
     u"\u0DBB\u0DD2\u0DC3\u0DD2\u0DA7\u0DCA\u0DB4\u0DAD\u0DCA \u0D85\u0D82\u0D9A\u0DBA: "},       // receiptNo
    {u"Cashier:", u"\u0D85\u0DBD\u0DD9\u0DC0\u0DD2 \u0DC3\u0DDA\u0DC0\u0D9A:"},                   // cashierRow
    {u"Customer:", u"\u0D9C\u0DB1\u0DD4\u0DAF\u0DD9\u0DB1\u0DD4\u0D9A\u0DBB\u0DD4:"},             // customerRow
    {u"Cashier: ", u"\u0D85\u0DBD\u0DD9\u0DC0\u0DD2 \u0DC3\u0DDA\u0DC0\u0D9A: "},                 // cashierPair
    {u"Customer: ", u"\u0D9C\u0DB1\u0DD4\u0DAF\u0DD9\u0DB1\u0DD4\u0D9A\u0DBB\u0DD4: "},           // customerPair
    {u"ITEM", u"\u0D85\u0DBA\u0DD2\u0DAD\u0DB8"},                                                 // column1
    {u"ORIGINAL", u"\u0DC0\u0DD9\u0DC5\u0DB3 \u0DB8\u0DD2\u0DBD"},                                // column2
    {u"OUR PRICE", u"\u0D85\u0DB4\u0DDA \u0DB8\u0DD2\u0DBD"},                                     // column3
    {u"QTY", u"\u0DB4\u0DCA\u200D\u0DBB\u0DB8\u0DCF\u0DAB\u0DBA"},                                // column4
    {u"TOTAL", u"\u0D91\u0D9A\u0DAD\u0DD4\u0DC0"},                                                // column5
    {u"Gross Subtotal", u"\u0DB8\u0DD4\u0DBD\u0DD4 \u0D91\u0D9A\u0DAD\u0DD4\u0DC0"},              // grossSubtotal
    {u"Subtotal", u"\u0DB8\u0DD4\u0DBD\u0DD4 \u0D91\u0D9A\u0DAD\u0DD4\u0DC0"},                    // subtotal
    {u"Item Discounts", u"\u0D85\u0DBA\u0DD2\u0DAD\u0DB8 \u0DC0\u0DA7\u0DCA\u0DA7\u0DB8\u0DCA"},  // itemDiscounts
    {u"Order Discount", u"\u0D87\u0DAB\u0DC0\u0DD4\u0DB8\u0DCA \u0DC0\u0DA7\u0DCA\u0DA7\u0DB8"},  // orderDiscount
    {u"Total Discounts",
     u"\u0D94\u0DB6\u0DA7 \u0DBD\u0DD0\u0DB6\u0DD4\u0DAB\u0DD4 \u0DBD\u0DCF\u0DB7\u0DBA :"},  // totalDiscounts
    {u"Tax (", u"\u0DB6\u0DAF\u0DD4 ("},                                                      // taxPrefix
    {u"Service Charge", u"\u0DC3\u0DDA\u0DC0\u0DCF \u0D9C\u0DCF\u0DC3\u0DCA\u0DAD\u0DD4"},    // serviceCharge
    {u"GRAND TOTAL:",
     u"\u0D9C\u0DD9\u0DC0\u0DD2\u0DBA \u0DBA\u0DD4\u0DAD\u0DD4 \u0DB8\u0DD4\u0DAF\u0DBD:"},  // grandTotal
    {u"Payment Method:",
     u"\u0D9C\u0DD9\u0DC0\u0DD3\u0DB8\u0DDA \u0D9A\u0DCA\u200D\u0DBB\u0DB8\u0DBA:"},   // paymentMethod
    {u"Amount Tendered:", u"\u0D9C\u0DD9\u0DC0\u0DD3\u0DB8\u0DCA:"},                   // amountTendered
    {u"Change Return:", u"\u0D89\u0DAD\u0DD2\u0DBB\u0DD2 \u0DB8\u0DD4\u0DAF\u0DBD:"},  // change
    {u"Printed Date/Time: ",
     u"\u0DB8\u0DD4\u0DAF\u0DCA\u200D\u0DBB\u0DD2\u0DAD "
     u"\u0DAF\u0DD2\u0DB1\u0DBA/\u0DC0\u0DDA\u0DBD\u0DCF\u0DC0: "},  // printedAt
};

// Month names indexed by month number minus one, in Unicode like the labels. The fourth entry
// carries a zero-width joiner for the same reason as the labels do.
constexpr const char16_t* kSinhalaMonths[] = {u"\u0DA2\u0DB1",
                                              u"\u0DB4\u0DD9\u0DB6",
                                              u"\u0DB8\u0DCF\u0DBB\u0DCA\u0DAD\u0DD4",
                                              u"\u0D85\u0DB4\u0DCA\u200D\u0DBB\u0DDA\u0DBD\u0DCA",
                                              u"\u0DB8\u0DD0\u0DBA\u0DD2",
                                              u"\u0DA2\u0DD6\u0DB1\u0DD2",
                                              u"\u0DA2\u0DD6\u0DBD\u0DD2",
                                              u"\u0D85\u0D9C\u0DDD",
                                              u"\u0DC3\u0DD0\u0DB4\u0DCA",
                                              u"\u0D94\u0D9A\u0DCA",
                                              u"\u0DB1\u0DDD\u0DC0\u0DD0",
                                              u"\u0DAF\u0DD9\u0DC3\u0DD0"};

}  // namespace

// Prepares a text for the legacy font. Text without Sinhala comes back unchanged, so callers test
// containsSinhala themselves before they pick that font for a data text.
QString ThermalReceiptBuilder::toFm(const QString& text) {
  if (text.isEmpty() || !containsSinhala(text)) return text;
  // Needed before the conversion, which throws std::logic_error otherwise. Repeating it for each
  // text is harmless, as only the first call writes to the console.
  SinhalaUnicode::initialize();
  QString converted = SinhalaUnicode::legacyToUnicode(text);
  converted.replace(QChar(0x2022), QLatin1Char('('));
  return converted;
}

// True when at least one character lies in the Unicode Sinhala block, U+0D80 to U+0DFF. The block
// is inside the basic plane, so testing single UTF-16 units is enough and surrogate pairs need no
// care.
bool ThermalReceiptBuilder::containsSinhala(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() >= 0x0D80 && c.unicode() <= 0x0DFF) return true;
  }
  return false;
}

// Looks the label up by the enum's numeric value, so the table and the Label enum must keep the
// same order: a label inserted in one needs its entry at the same place in the other. A value
// beyond the table gives an empty string.
QString ThermalReceiptBuilder::label(Label which, bool sinhala) {
  const auto index = static_cast<std::size_t>(which);
  if (index >= std::size(kReceiptLabels)) return {};
  const ReceiptLabelText& text = kReceiptLabels[index];
  return QString::fromUtf16(sinhala ? text.sinhala : text.english);
}

// Takes months as QDate counts them, 1 to 12; anything else gives an empty string instead of an
// index outside the table.
QString ThermalReceiptBuilder::sinhalaMonth(int month) {
  if (month < 1 || month > 12) return {};
  return QString::fromUtf16(kSinhalaMonths[month - 1]);
}

// ---------------------------------------------------------------------------
// Receipt lines

ReceiptItem ReceiptItem::fromCartItem(const CartItem& item, bool discountsEnabled) {
  // The discount is an amount per unit, not per line. At a price of 100 with a discount of 10 and
  // a quantity of 3, the total is (100 - 10) * 3 = 270, and itemDiscountsOf later counts 10 * 3 =
  // 30 for the same line. With discounts switched off it is stored as zero, so both figures ignore
  // it.
  ReceiptItem r;
  r.name = item.fullDisplayName();
  r.quantity = item.quantity;
  r.unitPrice = item.unitPrice;
  r.discount = discountsEnabled ? item.lineDiscount : 0.0;
  r.total = (r.unitPrice - r.discount) * r.quantity;
  r.isWeighted = item.product.isWeighted;
  r.measurementUnit = item.product.measurementUnit;
  return r;
}

// Whole quantities print without decimals, others with up to three: 2 gives "2", 1.25 becomes
// "1.250" and then "1.25". The decimal point stops the loop that strips zeros, so 9.9999, rounded
// to "10.000", ends as "10" and not as "1".
QString ReceiptItem::formattedQuantity() const {
  if (quantity == std::floor(quantity)) return QString::number(static_cast<qint64>(quantity));
  QString text = QString::number(quantity, 'f', 3);
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text;
}

// Normalises the unit for comparison and display, so " KG " becomes "kg". A weighted product
// without a unit counts as sold by the kilogram; other products without one get an empty string.
QString ReceiptItem::unitLabel() const {
  const QString unit = measurementUnit.value_or(QString()).trimmed().toLower();
  if (!unit.isEmpty()) return unit;
  return isWeighted ? QStringLiteral("kg") : QString();
}

// A product counts as weighed either by its flag or by its unit, so an unflagged product measured
// in "g" is included too. The comparison relies on unitLabel having lowered the case.
bool ReceiptItem::isScaleProduct() const {
  const QString unit = unitLabel();
  return isWeighted || unit == QLatin1String("kg") || unit == QLatin1String("g");
}

// Only weighed goods show their unit: half a kilogram prints as "0.5 kg", while three pieces with
// the unit "pcs" print as plain "3".
QString ReceiptItem::quantityDisplay() const {
  const QString unit = unitLabel();
  if (isScaleProduct() && !unit.isEmpty()) return formattedQuantity() + QLatin1Char(' ') + unit;
  return formattedQuantity();
}

// ---------------------------------------------------------------------------
// Texts

QString ThermalReceiptBuilder::formatTaxRate(double rate) {
  // Uses the fewest decimals that hold the rate, up to two: 8 gives "8", 2.5 gives "2.5" and 8.25
  // gives "8.25". The caller adds the percent sign.
  if (rate == std::floor(rate)) return QString::number(static_cast<qint64>(rate));
  if (rate * 10 == std::floor(rate * 10)) return QString::number(rate, 'f', 1);
  return QString::number(rate, 'f', 2);
}

// Shortens a customer's name to its first word to fit the half row it shares with the cashier. A
// blank name becomes the walk-in text.
QString ThermalReceiptBuilder::formatCustomerDisplayName(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return kWalkInCustomer;
  // Checked before the split below, which would otherwise cut the walk-in text at its first space.
  if (trimmed == kWalkInCustomer) return trimmed;
  // A customer known only by a telephone number keeps it whole. "077 123 4567" consists of digits
  // and spaces, so it matches and is not reduced to "077". The expression is static and thus
  // compiled once.
  static const QRegularExpression telephone(QStringLiteral("^[0-9+\\-\\s()]+$"));
  if (telephone.match(trimmed).hasMatch()) return trimmed;
  return trimmed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).value(0);
}

QString ThermalReceiptBuilder::formatCashierDisplayName(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("Cashier");
  return trimmed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).value(0);
}

namespace {

// A point is 1/72 inch and an inch is 25.4 mm, so 10 mm come to about 28.35 points. Layout works
// in points, while the builder's page constants and estimateHeightMm use millimetres.
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kContentPaddingPt = ThermalReceiptBuilder::kEndMarginMm * kPointsPerMm;
constexpr double kSidePaddingPt = ThermalReceiptBuilder::kSideMarginMm * kPointsPerMm;
const QColor& kGrey = ThemeColors::Palette::Vivid::kGrey700;
const QStringList kDefaultFamilies{QStringLiteral("Liberation Sans")};

int clampInt(int v, int lo, int hi) { return std::clamp(v, lo, hi); }
// The division is done in double so that a partly filled line counts as a full one: 25 characters
// at 24 per line give 2. An empty text gives 0, which the callers raise to at least one line
// through clampInt.
int ceilLines(qsizetype length, int perLine) {
  return static_cast<int>(std::ceil(static_cast<double>(length) / perLine));
}

// Splits the return policy into trimmed lines and drops blank ones. Bullets become hyphens here,
// before a line can reach toFm, which would turn a bullet into an opening parenthesis. The height
// estimate and the printed policy both use this split, so they count the same lines.
QStringList policyLines(const QString& policy) {
  QString text = policy;
  text.replace(QChar(0x2022), QLatin1Char('-'));
  QStringList lines;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (!line.trimmed().isEmpty()) lines << line.trimmed();
  }
  return lines;
}

// Sums what the item discounts took off the whole sale. The per-unit discount is multiplied by the
// quantity, matching how ReceiptItem's total is worked out.
double itemDiscountsOf(const ReceiptParams& p) {
  double sum = 0.0;
  for (const ReceiptItem& item : p.items) sum += item.discount * item.quantity;
  return sum;
}

// The order discount as far as the receipt displays it: zero when the setting hides it or when
// there is none. It steers only which discount lines appear and how they are named; the grand
// total is printed as supplied.
double orderDiscountShownOf(const ReceiptParams& p, const PosPdfSettingsModel& o) {
  return o.showDiscount && p.orderDiscount > 0 ? p.orderDiscount : 0.0;
}

bool hasText(const std::optional<QString>& text) { return text && !text->trimmed().isEmpty(); }

// The receipt's type: the default family in English mode; in Sinhala mode the
// legacy font draws the converted Sinhala texts.
struct ReceiptType {
  // Set only after a Sinhala font has been registered, not merely because the setting asks for
  // Sinhala. While it is false, labels are English and nothing is converted.
  bool sinhala = false;
  QString sinhalaFamily;

  [[nodiscard]] pdf::TextStyle plain(double size, bool bold = false, QColor color = ThemeColors::kBlack) const {
    pdf::TextStyle s;
    s.families = kDefaultFamilies;
    s.size = size;
    s.weight = bold ? QFont::Bold : QFont::Normal;
    s.color = color;
    return s;
  }
  [[nodiscard]] pdf::TextStyle legacy(double size, bool bold = true, QColor color = ThemeColors::kBlack) const {
    pdf::TextStyle s = plain(size, bold, color);
    // Replaces the default family instead of adding to it: converted text holds the legacy font's
    // own codes, which another family would draw as unrelated Latin characters.
    s.families = QStringList{sinhalaFamily};
    return s;
  }
  [[nodiscard]] QString label(ThermalReceiptBuilder::Label which) const {
    return ThermalReceiptBuilder::label(which, sinhala);
  }
  // A fixed label: the converted Sinhala one in the legacy font, else English.
  [[nodiscard]] pdf::Span labelSpan(ThermalReceiptBuilder::Label which, double englishSize, double sinhalaSize,
                                    bool englishBold, QColor color = ThemeColors::kBlack) const {
    // Sinhala labels are always bold, whatever englishBold says, and take their own size, which
    // callers set somewhat larger than the English one.
    if (sinhala) return {ThermalReceiptBuilder::toFm(label(which)), legacy(sinhalaSize, true, color), {}};
    return {label(which), plain(englishSize, englishBold, color), {}};
  }
  // A data text: converted in the legacy font when it holds Sinhala.
  [[nodiscard]] pdf::Span valueSpan(const QString& text, double size, bool bold, double sinhalaSize) const {
    // The test is made for each text, because a Sinhala receipt may still hold an English item or
    // customer name, and those Latin letters would come out as Sinhala glyphs in the legacy font.
    if (sinhala && ThermalReceiptBuilder::containsSinhala(text)) {
      return {ThermalReceiptBuilder::toFm(text), legacy(sinhalaSize), {}};
    }
    return {text, plain(size, bold), {}};
  }
};

// Fixed names, so the printed month does not follow the language of the machine's locale.
const char* const kEnglishMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Builds a date and time line on a twelve-hour clock. The date must be valid, because its month is
// used as an index into the month names.
pdf::NodePtr dateRow(const ReceiptType& type, const QDateTime& when, double size, QColor color = ThemeColors::kBlack) {
  // Sri Lanka's wall clock, whatever the machine's zone.
  const QDateTime local = TimeSyncService::toSriLanka(when.toUTC());
  const QDate d = local.date();
  const QTime t = local.time();
  // The remainder maps 13 to 1, but also 0 and 12 to 0, which the next step turns into 12. So
  // 00:05 prints as 12:05 AM, 12:05 as 12:05 PM and 13:07 as 01:07 PM.
  int hour = t.hour() % 12;
  if (hour == 0) hour = 12;
  const QString day = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
  const QString clock =
      QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
  const bool am = t.hour() < 12;
  if (!type.sinhala) {
    const QString textValue = day + QLatin1Char(' ') + QLatin1String(kEnglishMonths[d.month() - 1]) + QLatin1Char(' ') +
                              QString::number(d.year()) + QStringLiteral(", ") + clock +
                              (am ? QStringLiteral(" AM") : QStringLiteral(" PM"));
    return pdf::text(textValue, type.plain(size, false, color));
  }
  const QString noon = am ? QStringLiteral(u"\u0DB4\u0DD9.\u0DC0.") : QStringLiteral(u"\u0DB4.\u0DC0.");
  // Sinhala mode needs four spans, because the month and the day-half marker use the legacy font
  // while the digits and punctuation around them stay in the default family. The legacy parts are
  // drawn 1.5 points larger.
  return pdf::text({{day + QLatin1Char(' '), type.plain(size, false, color), {}},
                    {ThermalReceiptBuilder::toFm(ThermalReceiptBuilder::sinhalaMonth(d.month())),
                     type.legacy(size + 1.5, true, color),
                     {}},
                    {QLatin1Char(' ') + QString::number(d.year()) + QStringLiteral(", ") + clock + QLatin1Char(' '),
                     type.plain(size, false, color),
                     {}},
                    {ThermalReceiptBuilder::toFm(noon), type.legacy(size + 1.5, true, color), {}}});
}

pdf::NodePtr padded(pdf::NodePtr child, double vertical) {
  return pdf::box(std::move(child), QMarginsF(0, vertical, 0, vertical));
}

// The left part carries the flex and so takes the width the right part leaves, which pushes the
// right part to the edge. The single point of padding above and below sets the spacing between
// consecutive rows.
pdf::NodePtr spreadRow(pdf::NodePtr left, pdf::NodePtr right) {
  return padded(pdf::row({pdf::withFlex(std::move(left), 1), std::move(right)}, pdf::Main::start, pdf::Cross::center),
                1);
}

// One label with its value, each choosing its font separately: the label follows the receipt's
// language, the value follows its own letters.
pdf::NodePtr infoRow(const ReceiptType& type, ThermalReceiptBuilder::Label which, const QString& value,
                     bool isBold = false) {
  pdf::Span label = type.labelSpan(which, 7.5, 8.5, isBold);
  pdf::Span shown = type.valueSpan(value, 7.5, isBold, 8.5);
  return spreadRow(pdf::text({label}), pdf::text({shown}, pdf::TextAlign::right));
}

// For labels that contain a computed part, such as the tax rate, and so cannot come straight from
// the label table. The caller supplies both languages, and the value is always set in the default
// family.
pdf::NodePtr infoRowText(const ReceiptType& type, const QString& englishLabel, const QString& sinhalaLabel,
                         const QString& value) {
  pdf::Span label = type.sinhala ? pdf::Span{ThermalReceiptBuilder::toFm(sinhalaLabel), type.legacy(8.5), {}}
                                 : pdf::Span{englishLabel, type.plain(7.5), {}};
  return spreadRow(pdf::text({label}), pdf::text(value, type.plain(7.5), pdf::TextAlign::right));
}

pdf::NodePtr solidDivider() { return pdf::rule(0.5, ThemeColors::kBlack); }

pdf::NodePtr dashedDivider(double width) {
  // A box 1 high whose top edge carries the dashes.
  return pdf::box(pdf::dashedLine(width, 0.5, ThemeColors::kBlack, 0.5, {2, 2}), QMarginsF(0, 0, 0, 0.5));
}

// Two decimals with a point and no thousands separators, independent of locale: 1234.5 becomes
// "1234.50". Callers put the currency symbol in front.
QString money(double amount) { return QString::number(amount, 'f', 2); }

// Lays out one table line. Headings and item figures both pass through here, so the shared
// weights, which add up to 100, keep them aligned. There are five weights, so a line may have at
// most five cells.
pdf::NodePtr columns(std::vector<pdf::NodePtr> cells) {
  static const double kWeights[] = {22, 20, 20, 18, 20};
  std::vector<pdf::NodePtr> row;
  for (std::size_t i = 0; i < cells.size(); ++i) row.push_back(pdf::withFlex(cells[i], kWeights[i]));
  return pdf::row(std::move(row), pdf::Main::start, pdf::Cross::center);
}

}  // namespace

// Adds up an approximate height from character counts, without any layout. generateReceipt falls
// back on it when the measured layout yields no block. The conditions follow the same settings as
// the printed sections, so a new section there needs its share here as well.
double ThermalReceiptBuilder::estimateHeightMm(const ReceiptParams& p) {
  const PosPdfSettingsModel o = p.settings.value_or(PosPdfSettingsModel{});
  double h = 8.0;
  // The logo height is clamped in points exactly as when it is drawn, then turned into millimetres
  // at 0.3528 per point. A logoSize of 100 gives 65 points, about 22.9 mm, plus 12. This replaces
  // the starting 8 instead of adding to it.
  if (o.showLogo && p.logoBytes) h = std::clamp(o.logoSize * 0.65, 30.0, 90.0) * 0.3528 + 4 + 8;
  // A name of 30 characters at 24 per line counts as 2 lines, giving 2 * 6 + 2 = 14 mm. An empty
  // name still counts as one line, and a very long one as three.
  h += clampInt(ceilLines(p.storeName.size(), 24), 1, 3) * 6 + 2;
  if (hasText(p.branchName)) h += 4.5;
  if (o.showCompanyAddress && !p.storeAddress.isEmpty())
    h += clampInt(ceilLines(p.storeAddress.size(), 28), 1, 4) * 4 + 2;
  if (o.showCompanyPhone && !p.storePhone.isEmpty()) h += clampInt(ceilLines(p.storePhone.size(), 24), 1, 2) * 4.5;
  if (o.showTaxNumber && p.taxNumber && !p.taxNumber->isEmpty()) h += 4.5;
  h += 8 + 5.5;
  if (o.showCashierName || o.showCustomerName) h += 5.5;
  h += 14;
  for (const ReceiptItem& item : p.items) {
    // Each item takes its name lines plus one line of figures and some spacing: a 30-character
    // name gives 2 * 4.5 + 4.5 + 4.5 = 18 mm.
    const int lines = item.name.size() <= 24 ? 1 : clampInt(ceilLines(item.name.size(), 24), 1, 4);
    h += lines * 4.5 + 4.5 + 4.5;
  }
  h += 6 + 5;
  const double itemDiscounts = itemDiscountsOf(p);
  const double orderShown = orderDiscountShownOf(p, o);
  if (itemDiscounts > 0) h += 5;
  if (orderShown > 0) h += 5;
  // With both kinds of discount the receipt also prints a line with their sum, so together they
  // take 15 mm and not 10.
  if (itemDiscounts > 0 && orderShown > 0) h += 5;
  if (o.showTax && p.taxRate > 0 && p.taxAmount > 0) h += 5;
  if (p.serviceCharge > 0) h += 5;
  h += 12;
  if (o.showAmountTendered) h += 20;
  const QString footer = posreceipt::footerTextOf(o);
  if (o.showFooterNote && !footer.isEmpty()) h += clampInt(ceilLines(footer.size(), 26), 1, 4) * 4.5 + 6;
  const QString policy = posreceipt::returnPolicyOf(o, p.termsText);
  if (o.showReturnPolicy && !policy.isEmpty()) h += policyLines(policy).size() * 4 + 8;
  if (o.showBarcode) h += 22;
  h += 14 + 15;
  return h;
}

// Does the whole layout synchronously from the values in p; the fonts and the logo must already be
// there as bytes. Missing settings mean the model's defaults, as in the estimate.
QByteArray ThermalReceiptBuilder::generateReceipt(const ReceiptParams& p) {
  const PosPdfSettingsModel o = p.settings.value_or(PosPdfSettingsModel{});
  ReceiptType type;
  if (o.enableSinhalaText) {
    QString bold;
    QString regular;
    if (p.sinhalaBoldFontBytes) {
      bold = pdf::PdfFonts::registerFont(QString::fromLatin1(kSinhalaBoldFontAsset), *p.sinhalaBoldFontBytes);
      if (bold.isEmpty()) qDebug().noquote() << "Error loading Sinhala bold font in PDF: not a font";
    }
    if (p.sinhalaFontBytes) {
      regular = pdf::PdfFonts::registerFont(QString::fromLatin1(kSinhalaFontAsset), *p.sinhalaFontBytes);
      if (regular.isEmpty()) qDebug().noquote() << "Error loading Sinhala font in PDF: not a font";
    }
    // The bold face is preferred and the regular one is the substitute. If neither could be
    // registered, the family stays empty and the receipt is printed with English labels instead of
    // failing.
    type.sinhalaFamily = !bold.isEmpty() ? bold : regular;
    type.sinhala = !type.sinhalaFamily.isEmpty();
  }
  const double pageWidth = kPageWidthMm * kPointsPerMm;
  // The lines' width: the page inside its side margins.
  const double width = pageWidth - 2 * kSidePaddingPt;
  const QString cashier = formatCashierDisplayName(p.cashierName);
  const QString customer = formatCustomerDisplayName(p.customerName);
  const double itemDiscounts = itemDiscountsOf(p);
  const double orderShown = orderDiscountShownOf(p, o);
  using L = Label;

  std::vector<pdf::NodePtr> body;
  const auto gap = [&](double points) { body.push_back(pdf::spacer(points)); };

  // Heading
  if (o.showLogo && p.logoBytes) {
    // Bytes that do not decode give a null image, and the heading then simply starts with the
    // store name. The box for the logo grows with logoSize within limits: 100 allows 160 by 65
    // points, and no setting exceeds 180 by 90.
    const QImage logo = QImage::fromData(*p.logoBytes);
    if (!logo.isNull()) {
      body.push_back(
          pdf::image(logo, std::clamp(o.logoSize * 1.6, 60.0, 180.0), std::clamp(o.logoSize * 0.65, 30.0, 90.0)));
      gap(2);
    }
  }
  // Only the default-family branch uses upper case. Converted text must keep its letters as they
  // are, since each code, upper or lower case, stands for a glyph of its own.
  if (type.sinhala && containsSinhala(p.storeName)) {
    body.push_back(pdf::text(toFm(p.storeName), type.legacy(13), pdf::TextAlign::center));
  } else {
    body.push_back(pdf::text(p.storeName.toUpper(), type.plain(12, true), pdf::TextAlign::center));
  }
  if (hasText(p.branchName)) {
    gap(1);
    body.push_back(pdf::text(QLatin1Char('(') + p.branchName->trimmed().toUpper() + QLatin1Char(')'),
                             type.plain(8.5, true), pdf::TextAlign::center));
  }
  if (o.showCompanyAddress && !p.storeAddress.isEmpty()) {
    gap(2);
    body.push_back(pdf::text(p.storeAddress, type.plain(7.5), pdf::TextAlign::center));
  }
  if (o.showCompanyPhone && !p.storePhone.isEmpty()) {
    gap(1);
    body.push_back(pdf::text(QStringLiteral("Tel: ") + p.storePhone, type.plain(7.5), pdf::TextAlign::center));
  }
  if (o.showTaxNumber && p.taxNumber && !p.taxNumber->isEmpty()) {
    gap(1);
    body.push_back(pdf::text(QStringLiteral("TIN/VAT: ") + *p.taxNumber, type.plain(7.5), pdf::TextAlign::center));
  }
  gap(6);
  body.push_back(dashedDivider(width));
  gap(4);

  // Receipt number and date
  body.push_back(
      spreadRow(pdf::text({type.labelSpan(L::receiptNo, 7.5, 8.5, true), {p.saleNumber, type.plain(7.5, true), {}}}),
                dateRow(type, p.dateTime, type.sinhala ? 8.5 : 7.5)));

  // Cashier and customer
  if (o.showCashierName && o.showCustomerName) {
    // The pair labels end in a space because the name follows in the same text. The row labels
    // used further down do not, as there the value stands in a text of its own at the right edge.
    const pdf::Span cashierLabel = type.sinhala ? type.labelSpan(L::cashierPair, 7.5, 8.5, false)
                                                : pdf::Span{label(L::cashierPair, false), type.plain(7.5), {}};
    const pdf::Span customerLabel = type.sinhala ? type.labelSpan(L::customerPair, 7.5, 8.5, false)
                                                 : pdf::Span{label(L::customerPair, false), type.plain(7.5), {}};
    body.push_back(
        spreadRow(pdf::text({cashierLabel, {cashier, type.plain(7.5), {}}}),
                  pdf::text({customerLabel, type.valueSpan(customer, 7.5, false, 8.5)}, pdf::TextAlign::right)));
  } else if (o.showCashierName) {
    body.push_back(infoRow(type, L::cashierRow, cashier));
  } else if (o.showCustomerName) {
    body.push_back(infoRow(type, L::customerRow, customer));
  }
  gap(4);
  body.push_back(dashedDivider(width));
  gap(4);
  body.push_back(solidDivider());
  gap(2);

  // Column headings
  const auto heading = [&](L which, double english, double sinhala, pdf::TextAlign align) {
    return pdf::text({type.labelSpan(which, english, sinhala, true)}, align);
  };
  body.push_back(columns(
      {heading(L::column1, 7, 8, pdf::TextAlign::left), heading(L::column2, 6.5, 7.5, pdf::TextAlign::right),
       heading(L::column3, 6.5, 7.5, pdf::TextAlign::right), heading(L::column4, 6.5, 7.5, pdf::TextAlign::right),
       heading(L::column5, 7, 8, pdf::TextAlign::right)}));
  gap(2);
  body.push_back(solidDivider());
  gap(2);

  // Items
  int number = 0;
  for (const ReceiptItem& item : p.items) {
    ++number;
    // An item takes two lines: its number and name across the full width, then the figures. A long
    // name can therefore wrap without squeezing the columns.
    const pdf::NodePtr first =
        pdf::row({pdf::text(QString::number(number) + QStringLiteral(") "), type.plain(7.5, true)),
                  pdf::withFlex(pdf::text({type.valueSpan(item.name, 7.5, true, 8.5)}), 1)});
    const auto figure = [&](const QString& value, bool bold) {
      return pdf::text(value, type.plain(7.5, bold), pdf::TextAlign::right);
    };
    // The first cell is left empty because the name already stands above; it still has to be there
    // to keep the four figures under their headings. The third figure is the unit price after
    // discount.
    const pdf::NodePtr second = columns({figure(QString(), false), figure(money(item.unitPrice), false),
                                         figure(money(item.unitPrice - item.discount), true),
                                         figure(item.quantityDisplay(), false), figure(money(item.total), false)});
    body.push_back(padded(pdf::column({first, pdf::spacer(1.5), second}, pdf::Cross::stretch), 2));
  }
  gap(4);
  body.push_back(solidDivider());
  gap(4);

  // Totals
  const QString& cur = p.currencySymbol;
  if (itemDiscounts > 0) {
    // The subtotal passed in is already net of item discounts, so they are added back for the
    // gross line: 180 net with 20 off prints 200, then -20.
    body.push_back(infoRow(type, L::grossSubtotal, cur + money(p.subtotal + itemDiscounts)));
    // In Sinhala, a sale with only one kind of discount names that single line with the total
    // label. With item discounts of 20 and an order discount of 30, both lines get their own
    // labels and a third shows -50. The order discount below mirrors this choice.
    const L label = type.sinhala && orderShown <= 0 ? L::totalDiscounts : L::itemDiscounts;
    body.push_back(infoRow(type, label, QStringLiteral("-") + cur + money(itemDiscounts)));
  } else {
    body.push_back(infoRow(type, L::subtotal, cur + money(p.subtotal)));
  }
  if (orderShown > 0) {
    const L label = type.sinhala && itemDiscounts <= 0 ? L::totalDiscounts : L::orderDiscount;
    body.push_back(infoRow(type, label, QStringLiteral("-") + cur + money(orderShown)));
  }
  if (itemDiscounts > 0 && orderShown > 0) {
    body.push_back(
        infoRow(type, L::totalDiscounts, QStringLiteral("-") + cur + money(itemDiscounts + orderShown), true));
  }
  if (o.showTax && p.taxRate > 0 && p.taxAmount > 0) {
    // Completes the opening parenthesis in the label's prefix: a rate of 2.5 gives "Tax (2.5%)".
    // Both languages are built here and infoRowText uses one of them.
    const QString rate = formatTaxRate(p.taxRate) + QStringLiteral("%)");
    body.push_back(infoRowText(type, label(L::taxPrefix, false) + rate, label(L::taxPrefix, true) + rate,
                               cur + money(p.taxAmount)));
  }
  if (p.serviceCharge > 0) body.push_back(infoRow(type, L::serviceCharge, cur + money(p.serviceCharge)));
  gap(4);
  body.push_back(spreadRow(pdf::text({type.labelSpan(L::grandTotal, 10, 11, true)}),
                           pdf::text(cur + money(p.grandTotal), type.plain(11, true), pdf::TextAlign::right)));
  gap(4);
  body.push_back(dashedDivider(width));

  // Payment
  if (o.showAmountTendered) {
    gap(4);
    body.push_back(infoRow(type, L::paymentMethod, PaymentMethodLabel::of(p.paymentMethod).toUpper()));
    body.push_back(infoRow(type, L::amountTendered, cur + money(p.amountTendered)));
    body.push_back(infoRow(type, L::change, cur + money(p.change)));
    gap(4);
    body.push_back(dashedDivider(width));
  }
  gap(8);

  // Footer and return policy
  if (o.showFooterNote) {
    const QString footer = posreceipt::footerTextOf(o);
    const bool legacyFooter = type.sinhala && containsSinhala(footer);
    body.push_back(pdf::text(legacyFooter ? toFm(footer) : footer,
                             legacyFooter ? type.legacy(9) : type.plain(7.5, true), pdf::TextAlign::center));
    gap(4);
  }
  if (o.showReturnPolicy) {
    std::vector<pdf::NodePtr> lines;
    for (const QString& line : policyLines(posreceipt::returnPolicyOf(o, p.termsText))) {
      // Decided line by line, so a policy that mixes languages gets the right font for each of its
      // lines.
      const bool legacyLine = type.sinhala && containsSinhala(line);
      lines.push_back(pdf::box(pdf::text(legacyLine ? toFm(line) : line,
                                         legacyLine ? type.legacy(8, false) : type.plain(6.5), pdf::TextAlign::center),
                               QMarginsF(0, 0, 0, 2)));
    }
    body.push_back(pdf::box(pdf::column(std::move(lines), pdf::Cross::stretch), QMarginsF(2, 2, 2, 2)));
    gap(8);
  }

  // Barcode and printed line
  const pdf::NodePtr printed =
      pdf::row({pdf::text({type.labelSpan(L::printedAt, 6, 7, false, kGrey)}), dateRow(type, p.printedAt, 6, kGrey)},
               pdf::Main::center, pdf::Cross::center);
  if (o.showBarcode) {
    body.push_back(pdf::row({pdf::barcode(p.saleNumber, 140, 28)}, pdf::Main::center));
    gap(2);
    body.push_back(pdf::text(p.saleNumber, type.plain(6), pdf::TextAlign::center));
    gap(2);
    body.push_back(printed);
    gap(12);
  } else {
    body.push_back(printed);
    gap(8);
  }
  if (o.showPoweredBy) {
    body.push_back(pdf::text(QStringLiteral("Powered by Kavori"), type.plain(6, false, kGrey), pdf::TextAlign::center));
  }

  const pdf::NodePtr content =
      pdf::box(pdf::column(std::move(body), pdf::Cross::stretch),
               QMarginsF(kSidePaddingPt, kContentPaddingPt, kSidePaddingPt, kContentPaddingPt));

  // The page is exactly as long as the laid-out content with its margins: no
  // blank strip after the last line, nothing cut (the larger Sinhala type, a
  // long name wrapped past what an estimate would count).
  pdf::Document measure;
  // A page 100000 points tall, about 35 metres, keeps the content from being split during
  // measuring. Its width must equal the final page's width, or texts would wrap differently and
  // the height would not fit.
  measure.pageSize = QPageSize(QSizeF(pageWidth, 100000), QPageSize::Point, QString(), QPageSize::ExactMatch);
  measure.body = {content};
  const pdf::Pagination laidOut = pdf::paginate(measure);
  // The estimate, converted to points, is only the fallback. The content is the sole body node and
  // its box includes the margins, so the height of the first block on the first page is the full
  // page height.
  double needed = estimateHeightMm(p) * kPointsPerMm;
  if (!laidOut.blocks.empty() && !laidOut.blocks[0].empty()) needed = laidOut.blocks[0][0].height;

  pdf::Document document;
  // Rounded up, never down, because a page even slightly shorter than its content could push the
  // end onto a second page: 612.3 points become 613.
  document.pageSize =
      QPageSize(QSizeF(pageWidth, std::ceil(needed)), QPageSize::Point, QString(), QPageSize::ExactMatch);
  document.title = QStringLiteral("Receipt ") + p.saleNumber;
  document.body = {content};
  return pdf::render(document);
}

// Gathers plain values from the cart so that generateReceipt needs no CartState. The sale's own
// time comes from the caller, while printedAt is taken here, at the moment the receipt is
// prepared.
ReceiptParams ThermalReceiptBuilder::receiptParams(std::optional<QString> branchName, QString storeName,
                                                   const CartState& cart, QString cashierName, QString storePhone,
                                                   QString currencySymbol, QString saleNumber,
                                                   std::optional<QString> termsText,
                                                   std::optional<PosPdfSettingsModel> settings, QString storeAddress,
                                                   std::optional<QString> taxNumber, QDateTime dateTime,
                                                   const std::optional<ReceiptFigures>& figures) {
  ReceiptParams p;
  p.storeName = std::move(storeName);
  p.branchName = std::move(branchName);
  p.storeAddress = storeAddress.trimmed().isEmpty() ? storeAddress : storeAddress.trimmed();
  p.storePhone = storePhone.trimmed().isEmpty() ? storePhone : storePhone.trimmed();
  p.taxNumber = std::move(taxNumber);
  p.saleNumber = std::move(saleNumber);
  p.dateTime = std::move(dateTime);
  p.printedAt = QDateTime::currentDateTime();
  p.cashierName = std::move(cashierName);
  p.customerName = cart.customer ? cart.customer->name : kWalkInCustomer;
  for (const CartItem& item : cart.items) p.items.push_back(ReceiptItem::fromCartItem(item, cart.discountsEnabled));
  // Figures handed in replace the cart's as a whole set, never one by one. The items, the customer
  // and the payment method still come from the cart. The initialiser is positional, so its order
  // must follow the fields of ReceiptFigures.
  const ReceiptFigures f = figures.value_or(ReceiptFigures{cart.subtotal(), cart.orderDiscount(), cart.taxAmount(),
                                                           cart.taxRate, cart.totalServiceCharge(), cart.grandTotal(),
                                                           cart.amountTendered, cart.change()});
  p.subtotal = f.subtotal;
  p.orderDiscount = f.orderDiscount;
  p.taxAmount = f.taxAmount;
  p.taxRate = f.taxRate;
  p.serviceCharge = f.serviceCharge;
  p.grandTotal = f.grandTotal;
  p.paymentMethod = cart.paymentMethod;
  p.amountTendered = f.amountTendered;
  p.change = f.change;
  p.termsText = std::move(termsText);
  p.currencySymbol = std::move(currencySymbol);
  p.settings = std::move(settings);
  return p;
}

namespace {

// Carries either the PDF bytes or an error message back from the worker; an empty message means
// success.
struct ReceiptWorkerResult {
  QByteArray bytes;
  QString error;
};

// Runs on the pool thread and owns its parameters. Standard exceptions are turned into text here,
// and buildReceipt raises them again on the awaiting side.
ReceiptWorkerResult generateReceiptCompute(ReceiptParams params) {
  // The default policy is filled in only when no terms were given at all; an empty text counts as
  // given and is passed on as it is.
  if (!params.termsText) params.termsText = ThermalReceiptBuilder::kDefaultReturnPolicy;
  try {
    return {ThermalReceiptBuilder::generateReceipt(params), {}};
  } catch (const std::exception& e) {
    return {{}, QString::fromUtf8(e.what())};
  }
}

// Reads a font from the application's embedded resources, hence the ":/" prefix. A failure is
// logged and returned as no value, so a missing font does not stop the receipt.
std::optional<QByteArray> loadFontAsset(const char* asset, const char* failure) {
  QFile file(QStringLiteral(":/") + QString::fromLatin1(asset));
  if (!file.open(QIODevice::ReadOnly)) {
    qDebug().noquote() << QString::fromLatin1(failure) + file.errorString();
    return std::nullopt;
  }
  return file.readAll();
}

}  // namespace

// The parameters are taken by value because this is a coroutine: its frame keeps them alive across
// each co_await, when a caller's temporaries may already be gone.
QCoro::Task<QByteArray> ThermalReceiptBuilder::buildReceipt(
    std::optional<QString> branchName, QString storeName, CartState cart, QString cashierName, QString storePhone,
    QString currencySymbol, QString saleNumber, std::optional<QString> logoUrl, std::optional<QString> termsText,
    std::optional<PosPdfSettingsModel> settings, QString storeAddress, std::optional<QString> taxNumber,
    std::optional<QDateTime> dateTime, std::optional<ReceiptFigures> figures) {
  // Copied first, since settings is moved into receiptParams by the next statement and the options
  // are still needed for the logo and the fonts.
  const PosPdfSettingsModel options = settings.value_or(PosPdfSettingsModel{});
  ReceiptParams params = receiptParams(std::move(branchName), std::move(storeName), cart, std::move(cashierName),
                                       std::move(storePhone), std::move(currencySymbol), std::move(saleNumber),
                                       std::move(termsText), std::move(settings), std::move(storeAddress),
                                       std::move(taxNumber), dateTime.value_or(QDateTime::currentDateTime()), figures);
  if (options.showLogo) params.logoBytes = co_await BusinessLogoStorageService::getLogoBytes(logoUrl);
  if (options.enableSinhalaText) {
    params.sinhalaBoldFontBytes = loadFontAsset(kSinhalaBoldFontAsset, "Error loading Sinhala bold font: ");
    params.sinhalaFontBytes = loadFontAsset(kSinhalaFontAsset, "Error loading Sinhala font: ");
    // Each face stands in for the other when only one could be read. If both are missing, both
    // stay empty and generateReceipt falls back to English labels.
    if (!params.sinhalaBoldFontBytes) params.sinhalaBoldFontBytes = params.sinhalaFontBytes;
    if (!params.sinhalaFontBytes) params.sinhalaFontBytes = params.sinhalaBoldFontBytes;
  }
  // Layout and rendering run on the render pool, so the awaiting thread is free meanwhile. The
  // parameters are moved over, and params must not be used after this point.
  const ReceiptWorkerResult result =
      co_await QtConcurrent::run(pdf::renderPool(), &generateReceiptCompute, std::move(params));
  // The worker's message comes back as a pdf::RenderError, so callers get an exception and not an
  // empty document when generation fails.
  if (!result.error.isEmpty()) throw pdf::RenderError(result.error.toStdString());
  co_return result.bytes;
}
