#include "features/documents/presentation/widgets/invoice_table_row.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/document_colors.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/panel_parts.h"

#include <QLocale>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kFlex[] = {2, 3, 2, 2, 2, 2};
constexpr int kMargin = 16;  // the header's and the row's side margins
constexpr int kCellGap = 8;  // the space at the right of each cell
constexpr double kMillion = 1000000.0;

QString day(const std::optional<QDateTime>& time) {
  if (!time) return QStringLiteral("-");
  return QLocale(QLocale::English).toString(time->toLocalTime(), QStringLiteral("dd MMM yyyy"));
}

QFont fontOf(int px, int weight) { return AppTextStyles::bodyMedium(false).withSize(px).withWeight(weight).font(); }

// The row's fonts, made once: rows are painted often.
struct RowFonts {
  QFont number = fontOf(14, 700);
  QFont body = fontOf(14, 400);
  QFont date = fontOf(13, 400);
  QFont badge = fontOf(10, 700);
  QFont amount = fontOf(14, 700);
  QFont balance = fontOf(10, 500);
};

const RowFonts& rowFonts() {
  static const RowFonts fonts;
  return fonts;
}

QList<QRect> cellsIn(const QRect& content) {
  int total = 0;
  for (int f : kFlex) total += f;
  QList<QRect> out;
  int x = content.left();
  for (int f : kFlex) {
    const int w = content.width() * f / total;
    out.append(QRect(x, content.top(), w - kCellGap, content.height()));
    x += w;
  }
  return out;
}

class DocumentsInvoiceTable final : public InvoiceTableLook {
 public:
  QWidget* buildHeader(bool isDark, QWidget* parent) const override { return new InvoiceTableHeader(isDark, parent); }
  int rowHeight() const override { return InvoiceTableRow::kHeight + InvoiceTableRow::kGap; }
  void paintRow(QPainter& p, const QRect& rect, const InvoiceModel& invoice,
                const InvoiceRowPaint& how) const override {
    InvoiceTableRow::paint(p, rect, invoice, how);
  }
  QString amountTip(const InvoiceModel& invoice, const QString& symbol) const override {
    if (std::abs(invoice.grandTotal) < kMillion) return {};
    return CurrencyNumExt::toCurrencyDisplay(invoice.grandTotal, symbol);
  }
};

}  // namespace

InvoiceTableHeader::InvoiceTableHeader(bool isDark, QWidget* parent)
    : AppCardTableHeader(invoiceColumns(), isDark, 0, parent) {
  setObjectName(QStringLiteral("invoiceTableHeader"));
}

QList<AppCardTableColumn> InvoiceTableHeader::invoiceColumns() {
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
  return {{QStringLiteral("Invoice #"), kFlex[0], left},
          {QStringLiteral("Customer"), kFlex[1], left},
          {QStringLiteral("Issue Date"), kFlex[2], left},
          {QStringLiteral("Due Date"), kFlex[3], left},
          {QStringLiteral("Status"), kFlex[4], left},
          {QStringLiteral("Amount"), kFlex[5], Qt::AlignRight | Qt::AlignVCenter}};
}

QColor InvoiceTableRow::badgeColor(const InvoiceModel& inv, bool isDark) {
  if (!inv.isActive) return DocumentColors::voided(isDark);
  const QString s = inv.paymentStatus.toLower();
  if (s == QLatin1String("paid")) return DocumentColors::kPaid;
  if (s == QLatin1String("partially_paid")) return DocumentColors::kPartial;
  return DocumentColors::kUnpaid;
}

InvoiceTableRow::Cells InvoiceTableRow::cellsOf(const InvoiceModel& inv, bool isDark, const QString& symbol) {
  Cells c;
  c.number = inv.invoiceNumber.isEmpty() ? QStringLiteral("DRAFT") : inv.invoiceNumber;
  c.customer = inv.customerDisplayName();
  c.issueDate = day(inv.issueDate);
  c.dueDate = day(inv.dueDate);
  c.badge = inv.statusBadge();
  c.badgeColor = badgeColor(inv, isDark);
  c.amount = CurrencyNumExt::toCompactCurrencyDisplay(inv.grandTotal, symbol);
  // Exactly the stored word: the balance line belongs to a part-paid invoice.
  if (inv.paymentStatus == QLatin1String("partially_paid")) {
    c.balanceLine = QStringLiteral("Bal: ") + CurrencyNumExt::toCurrencyDisplay(inv.balanceAmount, symbol);
  }
  return c;
}

void InvoiceTableRow::paint(QPainter& p, const QRect& rect, const InvoiceModel& inv, const InvoiceRowPaint& how) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = how.isDark;
  const QRect card = rect.adjusted(0, 0, -1, -kGap - 1);
  p.setPen(QPen(how.focused ? AppColors::kPrimary : PanelParts::neutralBorder(dark), how.focused ? 2 : 1));
  p.setBrush(how.hovered ? PanelParts::fieldFill(dark) : PanelParts::surface(dark));
  p.drawRoundedRect(card, 12, 12);

  const Cells c = cellsOf(inv, dark, how.symbol);
  const QRect numberSlot(card.left() + kMargin, card.top(), AppCardTable::kNumberSlotWidth, card.height());
  const TextStyle numberStyle = AppCardTable::rowNumberStyle(dark, 14);
  p.setFont(numberStyle.font());
  p.setPen(numberStyle.color);
  p.drawText(numberSlot, Qt::AlignLeft | Qt::AlignVCenter, QString::number(how.rowNumber) + QLatin1Char('.'));

  const QRect content(numberSlot.right() + 1, card.top(), card.right() - kMargin - numberSlot.right(), card.height());
  const QList<QRect> cells = cellsIn(content);
  const QColor strong = PanelParts::strongText(dark);
  const QColor muted = PanelParts::mutedText(dark);
  auto text = [&p](const QRect& cell, const QString& t, const QFont& font, const QColor& color, Qt::Alignment a) {
    p.setFont(font);
    p.setPen(color);
    p.drawText(cell, a | Qt::AlignVCenter, QFontMetrics(font).elidedText(t, Qt::ElideRight, cell.width()));
  };
  const RowFonts& fonts = rowFonts();
  text(cells[0], c.number, fonts.number, strong, Qt::AlignLeft);
  text(cells[1], c.customer, fonts.body, strong, Qt::AlignLeft);
  text(cells[2], c.issueDate, fonts.date, muted, Qt::AlignLeft);
  text(cells[3], c.dueDate, fonts.date, muted, Qt::AlignLeft);

  // The status pill: bold 10-pixel text in the colour on a 10 % tint of it.
  const QFont& badgeFont = fonts.badge;
  const int pillWidth = QFontMetrics(badgeFont).horizontalAdvance(c.badge) + 16;
  const QRect pill(cells[4].left(), cells[4].center().y() - 11, pillWidth, 22);
  QColor tint = c.badgeColor;
  tint.setAlphaF(0.10);
  p.setPen(Qt::NoPen);
  p.setBrush(tint);
  p.drawRoundedRect(pill, 6, 6);
  p.setFont(badgeFont);
  p.setPen(c.badgeColor);
  p.drawText(pill, Qt::AlignCenter, c.badge);

  const QFont& amountFont = fonts.amount;
  if (c.balanceLine.isEmpty()) {
    text(cells[5], c.amount, amountFont, DocumentColors::amount(dark), Qt::AlignRight);
  } else {
    const int amountHeight = QFontMetrics(amountFont).height();
    const QFont& balanceFont = fonts.balance;
    const int balanceHeight = QFontMetrics(balanceFont).height();
    const int top = cells[5].center().y() - (amountHeight + 2 + balanceHeight) / 2;
    text(QRect(cells[5].left(), top, cells[5].width(), amountHeight), c.amount, amountFont,
         DocumentColors::amount(dark), Qt::AlignRight);
    text(QRect(cells[5].left(), top + amountHeight + 2, cells[5].width(), balanceHeight), c.balanceLine, balanceFont,
         DocumentColors::faintText(dark), Qt::AlignRight);
  }
  p.restore();
}

std::shared_ptr<const InvoiceTableLook> invoiceTableLook() {
  static const auto look = std::make_shared<const DocumentsInvoiceTable>();
  return look;
}
