/*
 * Draws repair jobs as table rows and as cards, and supplies their heights, tooltips and one-line
 * descriptions. The delegate at the end passes card work to RepairCard, while RepairTableLook
 * passes table work to RepairTableRow; both draw with the fonts and the text and badge helpers at
 * the top. A card's height is worked out apart from its painting, from the same wrapped lines, so
 * a change to one layout step has to be made in both functions. The painters save the painter
 * first and restore it last, since the helpers leave their font, pen and brush set.
 */
#include "features/repairs/presentation/widgets/repairs_screen/repair_list_model.h"

#include "features/repairs/presentation/utils/repair_list_text.h"
#include "features/repairs/presentation/utils/repair_status_utils.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

namespace V = ThemeColors::Palette::Vivid;

// Relative widths of the seven columns, from job number to status. The header and the rows both
// read this array, which keeps their columns in line; a new column needs an entry here, a title in
// repairColumns and a cell in paint.
constexpr int kRepairFlex[] = {2, 3, 2, 2, 2, 2, 2};
constexpr int kCardPad = 16;
constexpr int kIconGap = 22;  // an icon and the space after it

QFont repairFont(int px, int weight, bool italic = false) {
  QFont f = AppTextStyles::bodyMedium(false).withSize(px).withWeight(weight).font();
  f.setItalic(italic);
  return f;
}

// The first six fonts belong to the table row, the badge is shared by both forms, and the rest
// belong to the card. The card's heights are fixed pixel constants, so a larger size here may need
// larger constants there.
struct RepairRowFonts {
  QFont number = repairFont(14, 700);
  QFont body = repairFont(14, 400);
  QFont small = repairFont(12, 400);
  QFont note = repairFont(12, 400, true);
  QFont amount = repairFont(14, 700);
  QFont under = repairFont(11, 600);
  QFont badge = repairFont(11, 700);
  QFont heading = repairFont(16, 700);
  QFont cardBody = repairFont(13, 400);
  QFont cardNote = repairFont(13, 400, true);
  QFont total = repairFont(18, 700);
};

// Built on first use and then kept, so painting a row creates no fonts and the application object
// can exist before the first QFont. References and pointers to these fonts stay valid between
// calls.
const RepairRowFonts& repairFonts() {
  static const RepairRowFonts fonts;
  return fonts;
}

QColor repairNoteColor(bool isDark) { return isDark ? V::kAmber500 : V::kAmber700; }
// The primary blue of the amounts and the location, lighter on the dark cards.
QColor repairPrimary(bool isDark) { return isDark ? ThemeColors::kBrandOnDark : Tokens::light().brand; }

// A text on the row's card: an accent (the note's amber, a payment's green)
// takes the shade of its hue that reads there.
void repairText(QPainter& p, const QRect& r, const QString& t, const QFont& f, const QColor& c,
                Qt::Alignment a = Qt::AlignLeft) {
  // Callers choose the horizontal alignment; vertical centring is added here. Text wider than the
  // box is cut with an ellipsis, so a caller must pass the real room it has.
  p.setFont(f);
  p.setPen(TextColors::onSurface(c, p));
  p.drawText(r, a | Qt::AlignVCenter, QFontMetrics(f).elidedText(t, Qt::ElideRight, r.width()));
}

// The status badge: the label in bold in the status colour on a 12 % tint.
void repairBadge(QPainter& p, const RepairModel& job, const QRect& box, Qt::Alignment align) {
  const QColor colour = StatusLooks::colorOf(job.status);
  const QString label = RepairStatusUtils::label(job.status);
  const QFont& f = repairFonts().badge;
  // Eight pixels of padding on either side of the label, but never wider than the box.
  const int w = std::min(QFontMetrics(f).horizontalAdvance(label) + 16, box.width());
  // QRect::right() is the last pixel inside, hence the + 1: a box from 100 with width 80 ends at
  // 179, so a 50 pixel pill starts at 130 and also ends at 179.
  const int x = align & Qt::AlignRight ? box.right() - w + 1 : box.left();
  const QRect pill(x, box.center().y() - 11, w, 22);
  QColor tint = colour;
  tint.setAlphaF(0.12);
  p.setPen(Qt::NoPen);
  p.setBrush(tint);
  p.drawRoundedRect(pill, 6, 6);
  p.setFont(f);
  // The cast gives a null pointer when the painter draws on something other than a widget, such as
  // a pixmap.
  p.setPen(TextColors::onTint(colour, tint, ThemeBrightness::isDark(dynamic_cast<const QWidget*>(p.device()))));
  p.drawText(pill, Qt::AlignCenter, QFontMetrics(f).elidedText(label, Qt::ElideRight, pill.width() - 8));
}

// The lines a text wraps into at the width, at most `maxLines`, the last cut
// with an ellipsis.
QStringList repairWrapped(const QString& text, const QFont& font, int width, int maxLines) {
  QStringList lines;
  // Start of the latest line in the full text, kept so that the last line can be cut again from
  // there.
  int lastStart = 0;
  QTextLayout layout(text, font);
  layout.beginLayout();
  while (lines.size() < maxLines) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // The width decides where the line breaks, so it must be set before the start and length are
    // read.
    line.setLineWidth(width);
    lastStart = line.textStart();
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  // Asks for one more line just to learn whether text remains; it gets no width and is not kept.
  // With maxLines 2, a text that needs three lines makes this valid, and the second line is then
  // rebuilt from its start through the rest of the text, so the ellipsis falls at the full width.
  const bool cut = layout.createLine().isValid();
  layout.endLayout();
  // Text beyond the last line is cut there with an ellipsis.
  if (cut && !lines.isEmpty()) lines.last() = QFontMetrics(font).elidedText(text.mid(lastStart), Qt::ElideRight, width);
  return lines;
}

// Room for text beside an icon: a card 360 wide leaves 360 - 32 - 22 = 306. The floor of 40 keeps
// the wrapping width positive on a very narrow card.
int repairTextWidth(int cardWidth) { return std::max(40, cardWidth - 2 * kCardPad - kIconGap); }

}  // namespace

RepairListModel::RepairListModel(QObject* parent)
    : DocumentRecordsModel<RepairModel>(QStringLiteral("Loading more repair jobs"), parent) {}

// Joins number, client, device, status and total with commas. The device is left out when its
// summary is empty, so no empty entry appears between two commas.
QString RepairListModel::describe(int row) const {
  const RepairModel& job = recordAt(row);
  QStringList parts{job.repairNumber, RepairListText::client(job)};
  if (const QString device = RepairListText::deviceSummary(job); !device.isEmpty()) parts << device;
  parts << RepairStatusUtils::label(job.status) << CurrencyNumExt::toCurrencyFormat(job.grandTotal);
  return parts.join(QStringLiteral(", "));
}

RepairTableHeader::RepairTableHeader(bool isDark, QWidget* parent)
    : AppCardTableHeader(repairColumns(), isDark, 0, parent) {
  setObjectName(QStringLiteral("repairTableHeader"));
}

// Runs while the base class is still being constructed, so it must not read members of the header.
// The status title is aligned right because the rows draw their badge at the right edge of that
// cell.
QList<AppCardTableColumn> RepairTableHeader::repairColumns() {
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
  return {{QStringLiteral("Job ID"), kRepairFlex[0], left},
          {QStringLiteral("Client Name"), kRepairFlex[1], left},
          {QStringLiteral("Est. Return"), kRepairFlex[2], left},
          {QStringLiteral("Items Count"), kRepairFlex[3], left},
          {QStringLiteral("Grand Total"), kRepairFlex[4], left},
          {QStringLiteral("Paid Amount"), kRepairFlex[5], left},
          {QStringLiteral("Status"), kRepairFlex[6], Qt::AlignRight | Qt::AlignVCenter}};
}

namespace RepairTableRow {

// Paints one job across the table's columns. The row's height is fixed, so texts are cut to their
// cells instead of wrapping.
void paint(QPainter& p, const QRect& rect, const RepairModel& job, const DocumentRowPaint& how) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = how.isDark;
  const QList<QRect> rowSlots = DocumentCardPaint::tableRow(p, rect, how, RepairTableRow::kGap,
                                                            QList<int>(std::begin(kRepairFlex), std::end(kRepairFlex)));
  // The first slot is not one of the seven data columns; skipping it makes cells[0] the job number
  // and cells[6] the status.
  const QList<QRect> cells = rowSlots.mid(1, std::size(kRepairFlex));
  const RepairRowFonts& fonts = repairFonts();
  const QColor strong = PanelParts::strongText(dark);
  const QColor muted = PanelParts::mutedText(dark);
  const QColor brand = repairPrimary(dark);
  repairText(p, cells[0], job.repairNumber, fonts.number, strong);

  // The client over the device and the note, each on one line.
  struct Line {
    // The font is held by pointer, which is fine because the shared font set outlives the
    // painting.
    QString text;
    const QFont* font;
    QColor color;
  };
  QList<Line> lines{{RepairListText::client(job), &fonts.body, strong}};
  if (const QString device = RepairListText::deviceSummary(job); !device.isEmpty()) {
    lines.append({device, &fonts.small, muted});
  }
  if (const QString note = RepairListText::note(job); !note.isEmpty()) {
    lines.append({QStringLiteral("Note: ") + note, &fonts.note, repairNoteColor(dark)});
  }
  // One to three lines are stacked and centred as a block: heights of 18, 15 and 15 make 48, so
  // the first line starts 24 pixels above the middle of the cell. The height is summed first
  // because the number of lines varies.
  int height = 0;
  for (const Line& l : lines) height += QFontMetrics(*l.font).height();
  int y = cells[1].center().y() - height / 2;
  for (const Line& l : lines) {
    const int h = QFontMetrics(*l.font).height();
    repairText(p, QRect(cells[1].left(), y, cells[1].width(), h), l.text, *l.font, l.color);
    y += h;
  }

  repairText(p, cells[2],
             RepairListText::date(job.expectedReturnDate, QStringLiteral("dd MMM yyyy"), QStringLiteral("-")),
             fonts.small, muted);
  repairText(p, cells[3], RepairListText::deviceCount(job), fonts.body, strong);
  repairText(p, cells[4], RepairListText::amount(how.symbol, job.grandTotal), fonts.amount, brand);
  const QString paid = RepairListText::amount(how.symbol, job.paidAmount);
  // With something paid, the amount and a word under it are centred together, 2 pixels apart:
  // heights of 18 and 14 make 34, so the pair starts 17 above the middle. With nothing paid the
  // amount stands alone.
  if (job.paidAmount > 0) {
    const int ah = QFontMetrics(fonts.body).height();
    const int uh = QFontMetrics(fonts.under).height();
    const int top = cells[5].center().y() - (ah + 2 + uh) / 2;
    repairText(p, QRect(cells[5].left(), top, cells[5].width(), ah), paid, fonts.body, strong);
    // The word follows the payment status, not a comparison of amounts: any status other than paid
    // reads "Partial" here.
    const bool whole = job.paymentStatus.value() == RepairPaymentStatus::paid;
    repairText(p, QRect(cells[5].left(), top + ah + 2, cells[5].width(), uh),
               whole ? QStringLiteral("Paid") : QStringLiteral("Partial"), fonts.under,
               StatusLooks::colorOf(job.paymentStatus));
  } else {
    repairText(p, cells[5], paid, fonts.body, strong);
  }
  repairBadge(p, job, cells[6], Qt::AlignRight);
  p.restore();
}

}  // namespace RepairTableRow

namespace RepairCard {

namespace {

// Wrapped lines of the two optional texts. An empty list means the text is absent, and the card
// then gives it neither an icon nor any height.
struct RepairCardLines {
  QStringList device;
  QStringList note;
};

// Used by both height and paint, so the two agree on the line count as long as they get the same
// job and card width. The "Note: " prefix is wrapped with the note and takes up room on its first
// line. Either text gets at most two lines.
RepairCardLines repairCardLines(const RepairModel& job, int width) {
  const RepairRowFonts& fonts = repairFonts();
  RepairCardLines out;
  const int textWidth = repairTextWidth(width);
  if (const QString device = RepairListText::deviceSummary(job); !device.isEmpty()) {
    out.device = repairWrapped(device, fonts.cardBody, textWidth, 2);
  }
  if (const QString note = RepairListText::note(job); !note.isEmpty()) {
    out.note = repairWrapped(QStringLiteral("Note: ") + note, fonts.cardNote, textWidth, 2);
  }
  return out;
}

// height adds these up and paint moves down by the same steps. The totals are the exception: paint
// uses boxes of 24 and 20 pixels, which fit in the 26 + 20 reserved for them.
constexpr int kLine = 20;      // a line of the card's body
constexpr int kHeading = 28;   // the number and the badge
constexpr int kDivider = 17;   // the rule and the space around it
constexpr int kTotal = 26;     // the grand total
constexpr int kPaidLine = 20;  // the paid line under it

}  // namespace

// The 2 stands for the client line and the date line, which are present on all cards. With one
// device line, two note lines and a payment, the body is 20 * 5 = 100 and the totals are 46, so
// the card takes 16 + 28 + 4 + 100 + 17 + 46 + 16 = 227, plus the gap between cards.
int height(const RepairModel& job, int width) {
  const RepairCardLines lines = repairCardLines(job, width);
  const int body = kLine * (2 + static_cast<int>(lines.device.size() + lines.note.size()));
  const int totals = kTotal + (job.paidAmount > 0 ? kPaidLine : 0);
  return kCardPad + kHeading + 4 + body + kDivider + totals + kCardPad + DocumentCardPaint::kGap;
}

// Paints from top to bottom with y as the running position; each block must advance it by what
// height reserved, or the blocks below it shift. Positions count from the rectangle that frame
// returns, not from rect.
void paint(QPainter& p, const QRect& rect, const RepairModel& job, const DocumentRowPaint& how) {
  using namespace DocumentCardPaint;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = how.isDark;
  const QRect card = frame(p, rect, how);
  const RepairRowFonts& fonts = repairFonts();
  const QColor strong = PanelParts::strongText(dark);
  const QColor muted = PanelParts::mutedText(dark);
  const QColor brand = repairPrimary(dark);
  // For a card at 0 with width 360, left is 16, right is 359 - 16 = 343, and the text runs from 38
  // with a width of 305.
  const int left = card.left() + kCardPad;
  const int right = card.right() - kCardPad;
  const int textLeft = left + kIconGap;
  const int textWidth = right - textLeft;
  int y = card.top() + kCardPad;

  const QRect headingBox(left, y, right - left, kHeading);
  // The number gets three fifths of the line and the badge two fifths, so a long number is cut
  // before it reaches the badge.
  repairText(p, QRect(left, y, (right - left) * 3 / 5, kHeading), job.repairNumber, fonts.heading, strong);
  repairBadge(p, job, QRect(left + (right - left) * 3 / 5, y, (right - left) * 2 / 5, kHeading), Qt::AlignRight);
  y += kHeading + 4;

  // A 16 pixel icon set 2 pixels down sits in the middle of a 20 pixel line. For wrapped texts it
  // is drawn once, beside the first line.
  auto icon = [&p, left](LineIcon i, int top, const QColor& c) {
    LineIcons::paint(p, i, QRectF(left, top + 2, 16, 16), c);
  };
  icon(LineIcon::person, y, muted);
  repairText(p, QRect(textLeft, y, textWidth, kLine), RepairListText::client(job), fonts.cardBody, strong);
  y += kLine;

  // Wraps again at the painted card's width. If that differed from the width used for measuring,
  // the line count could change and the content would no longer fit the reserved height.
  const RepairCardLines lines = repairCardLines(job, card.width());
  if (!lines.device.isEmpty()) {
    icon(LineIcon::wrench, y, muted);
    for (const QString& l : lines.device) {
      repairText(p, QRect(textLeft, y, textWidth, kLine), l, fonts.cardBody, muted);
      y += kLine;
    }
  }
  if (!lines.note.isEmpty()) {
    icon(LineIcon::document, y, repairNoteColor(dark));
    for (const QString& l : lines.note) {
      repairText(p, QRect(textLeft, y, textWidth, kLine), l, fonts.cardNote, repairNoteColor(dark));
      y += kLine;
    }
  }

  const QString created =
      RepairListText::date(job.createdAt, QStringLiteral("dd MMM yyyy"), QStringLiteral("Date not set"));
  const QString back =
      QStringLiteral("Est. Return: ") +
      RepairListText::date(job.expectedReturnDate, QStringLiteral("dd MMM"), QStringLiteral("No expected date"));
  icon(LineIcon::calendar, y, muted);
  const int createdWidth = QFontMetrics(fonts.cardBody).horizontalAdvance(created) + 4;
  repairText(p, QRect(textLeft, y, std::min(createdWidth, textWidth), kLine), created, fonts.cardBody, muted);
  // The return date follows the creation date after 14 pixels and is dropped when no room is left
  // beyond its icon. With textLeft 38, right 343 and a creation date 90 wide, the clock stands at
  // 142 and its text gets 343 - 142 - 22 = 179 pixels.
  const int clockLeft = textLeft + createdWidth + 14;
  if (clockLeft + kIconGap < right) {
    LineIcons::paint(p, LineIcon::clock, QRectF(clockLeft, y + 2, 16, 16), muted);
    repairText(p, QRect(clockLeft + kIconGap, y, right - clockLeft - kIconGap, kLine), back, fonts.cardBody, muted);
  }
  // These 8 pixels and the kDivider - 8 = 9 after the rule add up to the kDivider that height
  // counts.
  y += kLine + 8;

  p.setPen(QPen(PanelParts::neutralBorder(dark), 1));
  p.drawLine(left, y, right, y);
  y += kDivider - 8;

  // The device count or the location at the left, the totals at the right.
  const QString totalText = RepairListText::amount(how.symbol, job.grandTotal);
  // The total is measured first and keeps its full width; the text at the left gets what remains,
  // less a 12 pixel space, and at least 40. With 327 pixels between the margins and a total 124
  // wide, 191 remain.
  const int totalWidth = QFontMetrics(fonts.total).horizontalAdvance(totalText) + 4;
  const int leftWidth = std::max(40, right - left - totalWidth - 12);
  // A known location takes the place of the device count. Its text starts after the pin, so its
  // width is reduced by the icon's share.
  if (job.currentLocationName) {
    LineIcons::paint(p, LineIcon::mapPin, QRectF(left, y + 4, 16, 16), brand);
    repairText(p, QRect(textLeft, y, leftWidth - kIconGap, 24), *job.currentLocationName, fonts.cardBody, brand);
  } else {
    repairText(p, QRect(left, y, leftWidth, 24), RepairListText::deviceCount(job) + QStringLiteral(" to repair"),
               fonts.cardBody, muted);
  }
  repairText(p, QRect(right - totalWidth, y, totalWidth, 24), totalText, fonts.total, brand, Qt::AlignRight);
  // The same condition as in height, which adds the paid line's room just for this case.
  if (job.paidAmount > 0) {
    repairText(p, QRect(left, y + 24, right - left, 20),
               QStringLiteral("Paid: ") + RepairListText::amount(how.symbol, job.paidAmount), fonts.cardBody,
               StatusLooks::colorOf(job.paymentStatus), Qt::AlignRight);
  }
  p.restore();
}

}  // namespace RepairCard

namespace {

// Holds no state of its own, which lets the header and the delegate share one instance.
class RepairTableLook final : public DocumentTableLook<RepairModel> {
 public:
  QWidget* buildHeader(bool isDark, QWidget* parent) const override { return new RepairTableHeader(isDark, parent); }
  // The gap belongs to the row's height, and paint passes the same gap to tableRow.
  int rowHeight() const override { return RepairTableRow::kHeight + RepairTableRow::kGap; }
  void paintRow(QPainter& p, const QRect& rect, const RepairModel& job, const DocumentRowPaint& how) const override {
    RepairTableRow::paint(p, rect, job, how);
  }
  // A tip appears from one million upwards, in either sign: 999,999.99 gives an empty string,
  // 1,000,000 and -1,000,000 give the amount. cardTipOf applies the same limit for cards, so the
  // two should change together.
  QString amountTip(const RepairModel& job, const QString& symbol) const override {
    return std::abs(job.grandTotal) >= 1000000.0 ? CurrencyNumExt::toCurrencyDisplay(job.grandTotal, symbol)
                                                 : QString();
  }
};

}  // namespace

// Creates the look on the first call and returns the same shared instance afterwards.
std::shared_ptr<const DocumentTableLook<RepairModel>> repairTableLook() {
  static const auto look = std::make_shared<const RepairTableLook>();
  return look;
}

RepairRowDelegate::RepairRowDelegate(QObject* parent)
    : DocumentRecordDelegate<RepairModel>(repairTableLook(), QStringLiteral("Loading more repair jobs"), parent) {}

// Wraps the job's texts anew at the delegate's measuring width, so the result depends on that
// width as well as on the job.
int RepairRowDelegate::cardHeightOf(const RepairModel& job) const { return RepairCard::height(job, measureWidth()); }

void RepairRowDelegate::paintCardOf(QPainter& p, const QRect& rect, const RepairModel& job,
                                    const DocumentRowPaint& how) const {
  RepairCard::paint(p, rect, job, how);
}

// The card form of amountTip; the currency symbol comes from the delegate, not from an argument.
QString RepairRowDelegate::cardTipOf(const RepairModel& job) const {
  return std::abs(job.grandTotal) >= 1000000.0 ? CurrencyNumExt::toCurrencyDisplay(job.grandTotal, symbol())
                                               : QString();
}
