/*
 * Paints the claims list and the defective stock ledger straight from the loaded claims, as table
 * rows or cards. The delegates hand a claim to a paint function, which asks the shared frame for
 * its rectangles and fills them through small helpers for elided text, icons, pills and chips. The
 * ledger is a filter over the claims model, so its rows are mapped back to the source to find
 * their claim. Card heights are summed apart from the painting, so a change to one must be made in
 * the other; headers and rows likewise share their column weights.
 */
#include "features/warranties/presentation/widgets/hub/warranty_claim_rows.h"

#include "features/warranties/presentation/utils/warranty_ui_helpers.h"

#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_colors.h"
#include "core/theme/warranty_colors.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/rounded_frame.h"

#include <QFontDatabase>
#include <QPainter>

#include <algorithm>
#include <iterator>

namespace {

namespace H = WarrantyUiHelpers;

// Relative column widths, read by both the header and the row painter so that titles stay above
// their cells. Everything is matched by position: a new column needs an entry here, one in the
// header's list and a cell index in the painter.
constexpr int kClaimFlex[] = {2, 3, 3, 2, 2, 3, 2};
constexpr int kLedgerFlex[] = {3, 2, 2, 3, 2, 3};
// A table row takes 64 + 8 = 72 pixels. Both delegates report that sum as the row height, and the
// row painters pass the same 8 to the shared frame as the gap.
constexpr int kRowHeight = 64;
constexpr int kRowGap = 8;
constexpr int kTrailing = 28;
constexpr int kPad = 16;
constexpr int kLine = 22;

QFont warrantyFont(int px, int weight, bool italic = false) {
  QFont f = AppTextStyles::bodyMedium(false).withSize(px).withWeight(weight).font();
  f.setItalic(italic);
  return f;
}

QFont warrantyMono(int px) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPixelSize(px);
  return f;
}

QColor warrantyBrand(bool dark) { return dark ? ThemeColors::kBrandOnDark : WarrantyColors::kBrand; }

// Sets the font and pen on the painter and leaves them set, so callers that draw lines afterwards
// set their own pen. The width is held at zero or more because a narrow card can leave a negative
// remainder once icons and pills are placed.
void warrantyText(QPainter& p, const QRect& r, const QString& t, const QFont& f, const QColor& c,
                  Qt::Alignment a = Qt::AlignLeft) {
  p.setFont(f);
  p.setPen(c);
  p.drawText(r, a | Qt::AlignVCenter, QFontMetrics(f).elidedText(t, Qt::ElideRight, std::max(0, r.width())));
}

// The colour is taken by value, so the caller's own keeps its alpha.
QColor warrantyTint(QColor c, double alpha) {
  c.setAlphaF(alpha);
  return c;
}

// A pill in the colour on a tint of it, at the box's left or right: an
// optional dot or icon before the label. Returns the pill's rect.
QRect warrantyPill(QPainter& p, const QRect& box, const QString& label, const QColor& colour, Qt::Alignment align,
                   bool dot, std::optional<LineIcon> icon = std::nullopt, const QFont* font = nullptr) {
  // Built on the first call rather than at load, since fonts need the application object to exist.
  static const QFont pillFont = warrantyFont(12, 600);
  const QFont& f = font ? *font : pillFont;
  // Room for the mark before the label: 14 for a dot, 20 for an icon. The dot wins when both are
  // given.
  const int lead = dot ? 14 : icon ? 20 : 0;
  // The 20 is the side padding. A label 60 wide with a dot gives 60 + 20 + 14 = 94; its text
  // starts 24 in and has 93 - 8 - 24 = 61 pixels, one more than it needs, so it is elided only
  // when the box forces the pill narrower.
  const int w = std::min(QFontMetrics(f).horizontalAdvance(label) + 20 + lead, box.width());
  // QRect::right() is left + width - 1, hence the + 1: in a box from 100 that is 200 wide, right()
  // is 299, a 94 pill starts at 206 and its last pixel falls on 299.
  const int x = align & Qt::AlignRight ? box.right() - w + 1 : box.left();
  const QRect pill(x, box.center().y() - 12, w, 24);
  // The tinted shape is copied from the frame cache: an antialiased rounded
  // fill is drawn span by span, and a row holds two or three pills.
  const QColor tint = warrantyTint(colour, 0.12);
  RoundedFrame::paint(p, pill, {.fill = tint, .border = QColor(), .radius = 12});
  int textLeft = pill.left() + 10;
  if (dot) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(textLeft + 3, pill.center().y() + 0.5), 3.5, 3.5);
    textLeft += lead;
  } else if (icon) {
    LineIcons::paintCached(p, *icon, QRect(textLeft, pill.center().y() - 7, 14, 14), colour);
    textLeft += lead;
  }
  // The brightness is looked up from the widget being painted on; the cast gives null when the
  // painter's device is not a widget.
  const bool dark = ThemeBrightness::isDark(dynamic_cast<const QWidget*>(p.device()));
  warrantyText(p, QRect(textLeft, pill.top(), pill.right() - 8 - textLeft, pill.height()), label, f,
               TextColors::onTint(colour, tint, dark));
  return pill;
}

void warrantyStatusPill(QPainter& p, const QRect& box, const WarrantyClaimModel& c, Qt::Alignment align) {
  warrantyPill(p, box, H::getStatusLabel(c.status), StatusLooks::colorOfText<WarrantyClaimStatus>(c.status), align,
               true);
}

void warrantyResolutionChip(QPainter& p, const QRect& box, const WarrantyClaimModel& c, Qt::Alignment align) {
  warrantyPill(p, box, H::getResolutionLabel(c.resolutionType), H::getResolutionColor(c.resolutionType), align, false,
               H::getResolutionIcon(c.resolutionType));
}

// An absent type and an empty one both count as no resolution, so the rows show a plain dash or
// nothing instead of a chip holding "-".
bool warrantyHasResolution(const WarrantyClaimModel& c) { return c.resolutionType && !c.resolutionType->isEmpty(); }

// The serial in a monospace chip at the box's left.
void warrantySerialChip(QPainter& p, const QRect& box, const QString& serial, bool dark) {
  static const QFont mono = warrantyMono(12);
  // The 16 covers 8 pixels at the left and 6 at the right, with 2 to spare: a serial 90 wide gets
  // a 106 chip and a 92 text box. A longer serial is cut to the box and elided.
  const int w = std::min(QFontMetrics(mono).horizontalAdvance(serial) + 16, box.width());
  const QRect chip(box.left(), box.center().y() - 11, w, 22);
  RoundedFrame::paint(p, chip,
                      {.fill = PanelParts::fieldFill(dark), .border = PanelParts::neutralBorder(dark), .radius = 6});
  warrantyText(p, chip.adjusted(8, 0, -6, 0), serial, mono, PanelParts::strongText(dark));
}

struct WarrantyFonts {
  QFont bold = warrantyFont(14, 700);
  QFont body = warrantyFont(14, 400);
  QFont small = warrantyFont(12, 400);
  QFont caption = warrantyFont(11, 500);
  QFont italic = warrantyFont(14, 400, true);
  QFont number = warrantyFont(13, 700);
  QFont title = warrantyFont(16, 700);
};

// One shared set, made at the first paint and then reused, so that rows do not build fonts each
// time and none is built before the application object exists.
const WarrantyFonts& warrantyFonts() {
  static const WarrantyFonts fonts;
  return fonts;
}

QList<int> warrantyFlexes(const int* begin, const int* end) { return QList<int>(begin, end); }

void warrantyIcon(QPainter& p, LineIcon icon, int x, int centreY, const QColor& c) {
  LineIcons::paintCached(p, icon, QRect(x, centreY - 8, 16, 16), c);
}

// The top line of a card: the row number, the shield when asked, the title in
// bold and the pill at the right end; returns the y below it.
int warrantyCardHeading(QPainter& p, const QRect& card, const DocumentRowPaint& how, bool shield, const QString& title,
                        const QString& pill, const QColor& colour, bool dot) {
  const WarrantyFonts& f = warrantyFonts();
  const int left = card.left() + kPad;
  const int right = card.right() - kPad;
  // The pill may take at most the right half. On a card 320 wide starting at 0, left is 16, right
  // is 303 and half is 143, so the pill's box runs from 159 to 302.
  const int half = (right - left) / 2;
  const int y = card.top() + kPad;
  const QString number = QString::number(how.rowNumber) + QLatin1Char('.');
  int titleLeft = left + QFontMetrics(f.number).horizontalAdvance(number) + 8;
  warrantyText(p, QRect(left, y, titleLeft - left, 28), number, f.number, PanelParts::mutedText(how.isDark));
  if (shield) {
    warrantyIcon(p, LineIcon::shield, titleLeft, y + 14, warrantyBrand(how.isDark));
    titleLeft += 22;
  }
  // Painted before the title because the title's width depends on it: the title runs to 8 pixels
  // short of the pill's real left edge, so a short pill leaves it more than half the line.
  const QRect shown =
      warrantyPill(p, QRect(left + half, y, right - left - half, 28), pill, colour, Qt::AlignRight, dot);
  warrantyText(p, QRect(titleLeft, y, shown.left() - 8 - titleLeft, 28), title, f.title,
               PanelParts::strongText(how.isDark));
  return y + 28 + 6;
}

}  // namespace

namespace WarrantyClaimTexts {

QString client(const WarrantyClaimModel& c) {
  return c.customer ? c.customer->customerName : QStringLiteral("Walk-in Customer");
}
QString product(const WarrantyClaimModel& c) { return c.product ? c.product->name : QStringLiteral("Unknown Product"); }
QString supplier(const WarrantyClaimModel& c) {
  return c.vendor ? c.vendor->name : QStringLiteral("No Vendor Assigned");
}
// Shifting from UTC before formatting can change the date: a claim made at 20:00 UTC on 3 March
// falls at 01:30 on 4 March in Sri Lanka and shows as the 4th.
QString claimDay(const WarrantyClaimModel& c) {
  return TimeSyncService::toSriLanka(c.claimDate.toUTC()).toString(QStringLiteral("dd MMM yyyy"));
}
// Codes are compared exactly, case included. An empty disposition, a pending assessment and an
// item repaired and returned stay out of both this count and the ledger.
bool isDefectiveStock(const WarrantyClaimModel& c) {
  const QString& d = c.defectiveItemDisposition;
  return d == QLatin1String("STORED_DEFECTIVE") || d == QLatin1String("SENT_TO_VENDOR") ||
         d == QLatin1String("REPAIRED_AND_RESTOCKED");
}
bool inLedger(const WarrantyClaimModel& c) {
  return isDefectiveStock(c) || c.defectiveItemDisposition == QLatin1String("SCRAPPED");
}

}  // namespace WarrantyClaimTexts

namespace T = WarrantyClaimTexts;

WarrantyClaimListModel::WarrantyClaimListModel(QObject* parent)
    : DocumentRecordsModel<WarrantyClaimModel>(QStringLiteral("Loading more claims"), parent) {}

// Missing parts are left out rather than spoken as a dash: a claim without a serial or resolution
// yields number, client, product, day and status, joined by commas.
QString WarrantyClaimListModel::describe(int row) const {
  const WarrantyClaimModel& c = recordAt(row);
  QStringList parts{c.claimNumber, T::client(c), T::product(c)};
  if (!c.serialNumber.isEmpty()) parts << QStringLiteral("S/N ") + c.serialNumber;
  parts << T::claimDay(c) << H::getStatusLabel(c.status);
  if (warrantyHasResolution(c)) parts << H::getResolutionLabel(c.resolutionType);
  return parts.join(QStringLiteral(", "));
}

// The columns are built by a lambda called on the spot because the base class needs the finished
// list before this constructor's body runs. Their order is the order of `cells` in
// WarrantyClaimTableRow::paint, and the last title is right-aligned to sit over the right-aligned
// status pill.
WarrantyClaimTableHeader::WarrantyClaimTableHeader(bool isDark, QWidget* parent)
    : AppCardTableHeader(
          [] {
            const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
            return QList<AppCardTableColumn>{
                {QStringLiteral("Claim ID"), kClaimFlex[0], left},
                {QStringLiteral("Client Name"), kClaimFlex[1], left},
                {QStringLiteral("Product Name"), kClaimFlex[2], left},
                {QStringLiteral("S/N"), kClaimFlex[3], left},
                {QStringLiteral("Claim Date"), kClaimFlex[4], left},
                {QStringLiteral("Resolution"), kClaimFlex[5], left},
                {QStringLiteral("Status"), kClaimFlex[6], Qt::AlignRight | Qt::AlignVCenter}};
          }(),
          isDark, kTrailing, parent) {
  setObjectName(QStringLiteral("warrantyClaimTableHeader"));
}

// Built like the claims header, from the ledger's own weights; the order here must match the cell
// indexes in DefectiveLedgerTableRow::paint.
DefectiveLedgerTableHeader::DefectiveLedgerTableHeader(bool isDark, QWidget* parent)
    : AppCardTableHeader(
          [] {
            const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
            return QList<AppCardTableColumn>{
                {QStringLiteral("Product Name"), kLedgerFlex[0], left},
                {QStringLiteral("Defective S/N"), kLedgerFlex[1], left},
                {QStringLiteral("Ref Claim"), kLedgerFlex[2], left},
                {QStringLiteral("Supplier / Vendor"), kLedgerFlex[3], left},
                {QStringLiteral("Disposition"), kLedgerFlex[4], left},
                {QStringLiteral("Supplier Status"), kLedgerFlex[5], Qt::AlignRight | Qt::AlignVCenter}};
          }(),
          isDark, kTrailing, parent) {
  setObjectName(QStringLiteral("defectiveLedgerTableHeader"));
}

namespace WarrantyClaimTableRow {

void paint(QPainter& p, const QRect& rect, const WarrantyClaimModel& c, const DocumentRowPaint& how) {
  // The helpers change font, pen and brush freely, so the state is saved here and restored at the
  // end to keep it from leaking into whatever is painted next.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = how.isDark;
  const QList<QRect> cellsOf = DocumentCardPaint::tableRow(
      p, rect, how, kRowGap, warrantyFlexes(std::begin(kClaimFlex), std::end(kClaimFlex)), kTrailing);
  // The first rectangle returned is not one of the named columns, so it is skipped; after that
  // cells[0] is Claim ID and cells[6] is Status.
  const QList<QRect> cells = cellsOf.mid(1, std::size(kClaimFlex));
  const WarrantyFonts& f = warrantyFonts();
  const QColor strong = PanelParts::strongText(dark);
  const QColor muted = PanelParts::mutedText(dark);
  warrantyIcon(p, LineIcon::shield, cells[0].left(), cells[0].center().y(), warrantyBrand(dark));
  // The 22 clears the 16 pixel icon and a 6 pixel space. The - 6 on the right keeps text off the
  // next column; the last cell has no such trim, so its pill reaches the edge.
  warrantyText(p, cells[0].adjusted(22, 0, -6, 0), c.claimNumber, f.bold, strong);
  warrantyText(p, cells[1].adjusted(0, 0, -6, 0), T::client(c), f.body, strong);
  warrantyText(p, cells[2].adjusted(0, 0, -6, 0), T::product(c), f.body, strong);
  if (c.serialNumber.isEmpty()) {
    warrantyText(p, cells[3], QStringLiteral("-"), f.body, muted);
  } else {
    warrantySerialChip(p, cells[3].adjusted(0, 0, -6, 0), c.serialNumber, dark);
  }
  warrantyText(p, cells[4].adjusted(0, 0, -6, 0), T::claimDay(c), f.small, muted);
  if (warrantyHasResolution(c)) {
    warrantyResolutionChip(p, cells[5].adjusted(0, 0, -6, 0), c, Qt::AlignLeft);
  } else {
    warrantyText(p, cells[5], QStringLiteral("-"), f.body, muted);
  }
  warrantyStatusPill(p, cells[6], c, Qt::AlignRight);
  p.restore();
}

}  // namespace WarrantyClaimTableRow

namespace WarrantyClaimCard {

// Must add up to what paint() uses: padding, heading, a 22 pixel line each for client, product and
// any serial, 8 + 9 around the divider, the 26 date band and padding. That is 153 without a serial
// and 175 with one, plus the gap between cards. A step added to paint() alone would run past the
// card.
int height(const WarrantyClaimModel& c) {
  const int lines = 2 + (c.serialNumber.isEmpty() ? 0 : 1);
  return kPad + 28 + 6 + lines * kLine + 17 + 26 + kPad + DocumentCardPaint::kGap;
}

void paint(QPainter& p, const QRect& rect, const WarrantyClaimModel& c, const DocumentRowPaint& how) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = how.isDark;
  const QRect card = DocumentCardPaint::frame(p, rect, how);
  const WarrantyFonts& f = warrantyFonts();
  const QColor strong = PanelParts::strongText(dark);
  const QColor muted = PanelParts::mutedText(dark);
  const int left = card.left() + kPad;
  const int right = card.right() - kPad;
  const int half = (right - left) / 2;
  int y = warrantyCardHeading(p, card, how, true, c.claimNumber, H::getStatusLabel(c.status),
                              StatusLooks::colorOfText<WarrantyClaimStatus>(c.status), true);

  // Captures y by reference, so each call also moves the cursor one line down and the order of the
  // calls is the order on the card.
  auto line = [&](LineIcon icon, const QString& text) {
    warrantyIcon(p, icon, left, y + kLine / 2, muted);
    warrantyText(p, QRect(left + 24, y, right - left - 24, kLine), text, f.body, strong);
    y += kLine;
  };
  line(LineIcon::person, T::client(c));
  line(LineIcon::box, T::product(c));
  // The serial goes in a chip, so it cannot use the lambda and has to advance y itself; the
  // condition is the one height() counts the extra line by.
  if (!c.serialNumber.isEmpty()) {
    warrantyIcon(p, LineIcon::qrScanner, left, y + kLine / 2, muted);
    warrantySerialChip(p, QRect(left + 24, y, right - left - 24, kLine), c.serialNumber, dark);
    y += kLine;
  }
  // The 8 above the divider and the 9 below it are the 17 in height().
  y += 8;
  p.setPen(QPen(PanelParts::neutralBorder(dark), 1));
  p.drawLine(left, y, right, y);
  y += 9;
  warrantyIcon(p, LineIcon::calendar, left, y + 13, muted);
  warrantyText(p, QRect(left + 24, y, half - 24, 26), T::claimDay(c), f.small, muted);
  // Without a resolution the right half stays blank; the band keeps its height because the date is
  // still drawn in it.
  if (warrantyHasResolution(c))
    warrantyResolutionChip(p, QRect(left + half, y, right - left - half, 26), c, Qt::AlignRight);
  p.restore();
}

}  // namespace WarrantyClaimCard

namespace DefectiveLedgerTableRow {

void paint(QPainter& p, const QRect& rect, const WarrantyClaimModel& c, const DocumentRowPaint& how) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = how.isDark;
  const QList<QRect> cellsOf = DocumentCardPaint::tableRow(
      p, rect, how, kRowGap, warrantyFlexes(std::begin(kLedgerFlex), std::end(kLedgerFlex)), kTrailing);
  // As in the claims row, the leading rectangle is dropped, so cells[0] is Product Name and
  // cells[5] is Supplier Status.
  const QList<QRect> cells = cellsOf.mid(1, std::size(kLedgerFlex));
  const WarrantyFonts& f = warrantyFonts();
  const QColor strong = PanelParts::strongText(dark);
  const QColor muted = PanelParts::mutedText(dark);
  const QColor brand = warrantyBrand(dark);
  warrantyText(p, cells[0].adjusted(0, 0, -6, 0), T::product(c), f.bold, strong);
  if (c.serialNumber.isEmpty()) {
    warrantyText(p, cells[1], QStringLiteral("-"), f.body, muted);
  } else {
    warrantySerialChip(p, cells[1].adjusted(0, 0, -6, 0), c.serialNumber, dark);
  }
  warrantyIcon(p, LineIcon::openInNew, cells[2].left(), cells[2].center().y(), brand);
  warrantyText(p, cells[2].adjusted(22, 0, -6, 0), c.claimNumber, f.bold, brand);
  warrantyIcon(p, LineIcon::building, cells[3].left(), cells[3].center().y(), muted);
  warrantyText(p, cells[3].adjusted(22, 0, -6, 0), T::supplier(c), c.vendor ? f.body : f.italic,
               c.vendor ? strong : muted);
  warrantyPill(p, cells[4].adjusted(0, 0, -6, 0), H::getDispositionLabel(c.defectiveItemDisposition),
               H::getDispositionColor(c.defectiveItemDisposition), Qt::AlignLeft, false);
  // Label and colour both treat an absent or empty status as not sent, so the pill is drawn in
  // either case and the two agree.
  warrantyPill(p, cells[5], H::getVendorStatusLabel(c.vendorClaimStatus),
               StatusLooks::colorOfText<VendorClaimStatus>(H::vendorStatusText(c.vendorClaimStatus)), Qt::AlignRight,
               true);
  p.restore();
}

}  // namespace DefectiveLedgerTableRow

namespace DefectiveLedgerCard {

// Mirrors paint() below: one line for the claim reference, one more for a serial, and a 40 pixel
// supplier band made of the caption and the name (18 + 22). The result is 145 or 167 plus the gap
// between cards.
int height(const WarrantyClaimModel& c) {
  const int lines = 1 + (c.serialNumber.isEmpty() ? 0 : 1);
  return kPad + 28 + 6 + lines * kLine + 17 + 40 + kPad + DocumentCardPaint::kGap;
}

void paint(QPainter& p, const QRect& rect, const WarrantyClaimModel& c, const DocumentRowPaint& how) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = how.isDark;
  const QRect card = DocumentCardPaint::frame(p, rect, how);
  const WarrantyFonts& f = warrantyFonts();
  const QColor strong = PanelParts::strongText(dark);
  const QColor muted = PanelParts::mutedText(dark);
  const QColor brand = warrantyBrand(dark);
  const int left = card.left() + kPad;
  const int right = card.right() - kPad;
  const int half = (right - left) / 2;
  int y = warrantyCardHeading(p, card, how, false, T::product(c), H::getDispositionLabel(c.defectiveItemDisposition),
                              H::getDispositionColor(c.defectiveItemDisposition), false);
  if (!c.serialNumber.isEmpty()) {
    warrantyIcon(p, LineIcon::qrScanner, left, y + kLine / 2, muted);
    const QString caption = QStringLiteral("Defective S/N: ");
    // The caption is measured so that the chip starts right after it; the chip then gets what is
    // left of the line and elides the serial if that is too little.
    const int cw = QFontMetrics(f.small).horizontalAdvance(caption) + 4;
    warrantyText(p, QRect(left + 24, y, cw, kLine), caption, f.small, muted);
    warrantySerialChip(p, QRect(left + 24 + cw, y, right - left - 24 - cw, kLine), c.serialNumber, dark);
    y += kLine;
  }
  warrantyIcon(p, LineIcon::document, left, y + kLine / 2, brand);
  warrantyText(p, QRect(left + 24, y, right - left - 24, kLine), QStringLiteral("Ref Claim: ") + c.claimNumber, f.body,
               brand);
  // Closes the reference line and adds the 8 above the divider; with the 9 below it this makes the
  // 17 that height() reserves.
  y += kLine + 8;
  p.setPen(QPen(PanelParts::neutralBorder(dark), 1));
  p.drawLine(left, y, right, y);
  y += 9;
  warrantyText(p, QRect(left, y, half, 16), QStringLiteral("Supplier / Vendor"), f.caption, muted);
  QFont name = c.vendor ? f.bold : f.italic;
  warrantyText(p, QRect(left, y + 18, half, 22), T::supplier(c), name, c.vendor ? strong : muted);
  // A 32 pixel box set 4 down is centred in the 40 pixel band, which places the pill beside the
  // caption and name together.
  warrantyPill(p, QRect(left + half, y + 4, right - left - half, 32), H::getVendorStatusLabel(c.vendorClaimStatus),
               StatusLooks::colorOfText<VendorClaimStatus>(H::vendorStatusText(c.vendorClaimStatus)), Qt::AlignRight,
               true);
  p.restore();
}

}  // namespace DefectiveLedgerCard

namespace {

class WarrantyClaimTableLook final : public DocumentTableLook<WarrantyClaimModel> {
 public:
  QWidget* buildHeader(bool isDark, QWidget* parent) const override {
    return new WarrantyClaimTableHeader(isDark, parent);
  }
  int rowHeight() const override { return kRowHeight + kRowGap; }
  void paintRow(QPainter& p, const QRect& rect, const WarrantyClaimModel& c,
                const DocumentRowPaint& how) const override {
    WarrantyClaimTableRow::paint(p, rect, c, how);
  }
  QString amountTip(const WarrantyClaimModel&, const QString&) const override { return {}; }
};

// The look holds no state of its own, so one instance is shared by every delegate and lives as
// long as any of them holds it.
std::shared_ptr<const DocumentTableLook<WarrantyClaimModel>> warrantyClaimTableLook() {
  static const auto look = std::make_shared<const WarrantyClaimTableLook>();
  return look;
}

}  // namespace

WarrantyClaimRowDelegate::WarrantyClaimRowDelegate(QObject* parent)
    : DocumentRecordDelegate<WarrantyClaimModel>(warrantyClaimTableLook(), QStringLiteral("Loading more claims"),
                                                 parent) {}

int WarrantyClaimRowDelegate::cardHeightOf(const WarrantyClaimModel& c) const { return WarrantyClaimCard::height(c); }

void WarrantyClaimRowDelegate::paintCardOf(QPainter& p, const QRect& rect, const WarrantyClaimModel& c,
                                           const DocumentRowPaint& how) const {
  WarrantyClaimCard::paint(p, rect, c, how);
}

// m_claims is set before setSourceModel, so the filter can read it as soon as the proxy starts
// filtering. It is a typed pointer to the same source, not owned here, and must stay valid while
// the ledger is read. With dynamic filtering on, a claim joins or leaves the ledger when the
// source reports its row changed.
DefectiveLedgerModel::DefectiveLedgerModel(WarrantyClaimListModel* claims, QObject* parent)
    : QSortFilterProxyModel(parent), m_claims(claims) {
  setSourceModel(claims);
  setDynamicSortFilter(true);
}

// `row` counts ledger rows and must be an existing one: a row out of range gives an invalid index,
// which maps to source row -1.
const WarrantyClaimModel& DefectiveLedgerModel::recordAt(int row) const {
  return m_claims->recordAt(mapToSource(index(row, 0)).row());
}

QVariant DefectiveLedgerModel::data(const QModelIndex& idx, int role) const {
  // Counts within the ledger, not among all claims: with five members the first row shows 5 and
  // the last shows 1. It is computed on request, so the numbers follow the filter.
  if (role == DocumentListModel::RowNumberRole) return rowCount() - idx.row();
  if (role == Qt::AccessibleTextRole || role == Qt::DisplayRole) {
    const WarrantyClaimModel& c = recordAt(idx.row());
    QStringList parts{T::product(c)};
    if (!c.serialNumber.isEmpty()) parts << QStringLiteral("S/N ") + c.serialNumber;
    parts << c.claimNumber << T::supplier(c) << H::getDispositionLabel(c.defectiveItemDisposition)
          << H::getVendorStatusLabel(c.vendorClaimStatus);
    return parts.join(QStringLiteral(", "));
  }
  // Other roles are answered by the claims model through the proxy.
  return QSortFilterProxyModel::data(idx, role);
}

bool DefectiveLedgerModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  // The progress test comes first because that row stands for no claim; the && keeps recordAt from
  // being asked for it.
  return !m_claims->isProgressRow(sourceRow) && T::inLedger(m_claims->recordAt(sourceRow));
}

DefectiveLedgerDelegate::DefectiveLedgerDelegate(QObject* parent)
    : DocumentRowDelegate(QStringLiteral("Loading more claims"), parent) {}

namespace {
// The cast is unchecked, so this delegate works only on a view whose model is the
// DefectiveLedgerModel itself; a further proxy in between would make index.model() another type.
const WarrantyClaimModel& ledgerRecordOf(const QModelIndex& index) {
  return static_cast<const DefectiveLedgerModel*>(index.model())->recordAt(index.row());
}
}  // namespace

int DefectiveLedgerDelegate::tableRowHeight() const { return kRowHeight + kRowGap; }

void DefectiveLedgerDelegate::paintTableRow(QPainter& p, const QRect& rect, const QModelIndex& index,
                                            const DocumentRowPaint& how) const {
  DefectiveLedgerTableRow::paint(p, rect, ledgerRecordOf(index), how);
}

// Looks up the claim because the height varies by row: a card with a serial is one line taller, so
// it must be measured again when the serial appears or goes.
int DefectiveLedgerDelegate::cardHeight(const QModelIndex& index) const {
  return DefectiveLedgerCard::height(ledgerRecordOf(index));
}

void DefectiveLedgerDelegate::paintCard(QPainter& p, const QRect& rect, const QModelIndex& index,
                                        const DocumentRowPaint& how) const {
  DefectiveLedgerCard::paint(p, rect, ledgerRecordOf(index), how);
}
