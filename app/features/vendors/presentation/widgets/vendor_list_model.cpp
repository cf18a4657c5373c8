/*
 * Feeds and paints the supplier directory's rows. The model answers the view's roles; the delegate
 * takes the record and row number at an index and hands them to the table row or to the card, as
 * m_wide says. A card's height and its painting are worked out separately from the same fields, so
 * the two have to change together. The header borrows the table row's column split, which keeps
 * the headings over the cells. Style, hover, focus and drag offset reach the painters as
 * arguments, so they keep no state between calls.
 */
#include "features/vendors/presentation/widgets/vendor_list_model.h"

#include "features/vendors/presentation/utils/vendor_directory.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/card_table_painter.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/paged_card_rows.h"
#include "core/widgets/panel_parts.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

// Pixel sizes. kCardPadding, kLine and kCardGap go into both VendorCard::height() and
// VendorCard::paint(), so a change here reaches measuring and drawing alike.
constexpr int kNumberSlot = 52;
constexpr int kCardGap = 12;
constexpr int kCardPadding = 14;
constexpr int kLine = 20;
constexpr int kRadius = 12;

// Built anew in each paint call from the theme's body style, so there is no cached font to refresh
// when the theme changes. Only small has a pixel size fixed here.
struct Fonts {
  QFont base, bold, small;
  explicit Fonts(bool isDark) {
    base = AppTextStyles::bodyMedium(isDark).font();
    bold = base;
    bold.setWeight(QFont::Bold);
    small = base;
    small.setPixelSize(13);
  }
};

// The width is held at zero or more because callers subtract insets and neighbours from a cell,
// which can go negative when the row is very narrow.
QString elided(const QFont& font, const QString& text, int width) {
  return QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(0, width));
}

QColor amberText(bool isDark) { return isDark ? ThemeColors::Palette::kAmber300 : ThemeColors::Palette::kAmber700; }

// The initial's rounded square in the brand's tint.
void paintInitial(QPainter& p, const QRect& box, const QString& initial, const QFont& font, bool isDark) {
  QColor tint = Tokens::light().brand;
  tint.setAlphaF(isDark ? 0.25 : 0.1);
  p.setPen(Qt::NoPen);
  p.setBrush(tint);
  p.drawRoundedRect(QRectF(box), 8, 8);
  QFont f = font;
  f.setWeight(QFont::Bold);
  p.setFont(f);
  const QColor card = Tokens::of(isDark).raisedSurface;
  // The tint is translucent, so the ink is picked against both the tint and the raised surface
  // that shows through it.
  p.setPen(TextColors::readable(isDark ? ThemeColors::kBrandOnDark : Tokens::light().brand, tint, card));
  p.drawText(box, Qt::AlignCenter, initial);
}

// The amber chip of an outstanding balance, right-aligned in the cell; returns
// its left edge.
int paintAmberChip(QPainter& p, const QString& text, const QRect& cell, bool withIcon, const QFont& base, bool isDark) {
  QFont f = base;
  f.setPixelSize(12);
  f.setWeight(QFont::Bold);
  const QFontMetrics fm(f);
  const int icon = withIcon ? 18 : 0;
  // Text, 26 px of side room and 18 px for the icon, capped at the cell. A 60 px text with icon
  // gives 60 + 26 + 18 = 104, of which 104 - 18 - 18 = 68 is left for the text, so it is elided
  // only once the cell caps the chip.
  const int w = std::min(cell.width(), fm.horizontalAdvance(text) + 26 + icon);
  // QRect::right() is left + width - 1, hence the + 1: the chip's last pixel column is then the
  // cell's own.
  const QRect box(cell.right() - w + 1, cell.center().y() - 13, w, 26);
  QColor tint = Tokens::light().warning;
  tint.setAlphaF(isDark ? 0.22 : 0.16);
  p.setPen(Qt::NoPen);
  p.setBrush(tint);
  p.drawRoundedRect(QRectF(box), 13, 13);
  const QColor ink = TextColors::readable(amberText(isDark), tint, Tokens::of(isDark).raisedSurface);
  if (withIcon) LineIcons::paint(p, LineIcon::warning, QRectF(box.left() + 9, box.center().y() - 6.5, 13, 13), ink);
  p.setFont(f);
  p.setPen(ink);
  p.drawText(box.adjusted(10 + icon, 0, -8, 0), Qt::AlignCenter, fm.elidedText(text, Qt::ElideRight, w - 18 - icon));
  return box.left();
}

void paintCardFrame(QPainter& p, const QRect& card, bool isDark, bool hovered, bool focused) {
  p.setBrush(PanelParts::surface(isDark));
  QColor border = PanelParts::neutralBorder(isDark);
  // Hover changes only the border's colour, and lighter(100) leaves the brand colour as it is on
  // dark. Focus is tested afterwards and wins over hover, with a 2 px brand border.
  if (hovered) border = Tokens::light().brand.lighter(isDark ? 100 : 160);
  p.setPen(QPen(focused ? Tokens::light().brand : border, focused ? 2 : 1));
  // The half pixel inset centres a 1 px pen on whole pixels, so the border stays sharp and inside
  // the card.
  p.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

// One icon and text line inside `line`.
void paintIconLine(QPainter& p, LineIcon icon, const QString& text, const QRect& line, const QFont& font,
                   const QColor& textColor, const QColor& iconColor) {
  // The icon takes 14 px and the text starts 20 px in, leaving a 6 px gap.
  LineIcons::paint(p, icon, QRectF(line.left(), line.center().y() - 7, 14, 14), iconColor);
  p.setFont(font);
  p.setPen(textColor);
  const QRect t = line.adjusted(20, 0, 0, 0);
  p.drawText(t, Qt::AlignLeft | Qt::AlignVCenter, elided(font, text, t.width()));
}

// Phone and e-mail share one line, with the dot only when both are set. The result is empty when
// neither is, and VendorCard counts on that to leave the line out.
QString contactLine(const VendorModel& v) {
  QStringList parts;
  if (!v.phone.isEmpty()) parts << v.phone;
  if (!v.email.isEmpty()) parts << v.email;
  return parts.join(QStringLiteral(" \u00B7 "));
}

QString money(double amount, const QString& symbol) { return CurrencyNumExt::toCurrencyDisplay(amount, symbol); }

}  // namespace

QVariant VendorListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Must come before recordAt(): the paging row stands after the records and has none of its own.
  if (isLoadingRow(index.row())) return loadingRowData(role, LoadingRowRole);
  const VendorModel& v = recordAt(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return v.name;
    case Qt::AccessibleTextRole: {
      // A row is painted rather than built of widgets, so this text carries its content to a
      // screen reader. With three records, a first row with no name, contacts or balance due reads
      // "3., Unnamed supplier, Settled".
      QStringList parts{QString::number(recordCount() - index.row()) + QLatin1Char('.'),
                        v.name.isEmpty() ? QStringLiteral("Unnamed supplier") : v.name};
      if (!v.contactPerson.isEmpty()) parts << v.contactPerson;
      if (!v.phone.isEmpty()) parts << v.phone;
      if (!v.email.isEmpty()) parts << v.email;
      parts << (VendorDirectory::isOutstanding(v) ? QStringLiteral("Outstanding") : QStringLiteral("Settled"));
      return parts.join(QStringLiteral(", "));
    }
    case VendorIdRole:
      return v.id;
    case RowNumberRole:
      // Counts down from the records held, without the paging row: of five, row 0 is 5 and row 4
      // is 1. When a next page is added, the numbers of the rows already shown rise too.
      return recordCount() - index.row();
    case LoadingRowRole:
      return false;
    default:
      return {};
  }
}

// One fixed slot and five weighted columns, giving the indexes 0 to 5 that paint() uses. The order
// has to match VendorTableHeader::headings().
QList<QRect> VendorTableRow::columns(const QRect& content) {
  return CardTablePainter::flexColumns(content, kNumberSlot, {3, 2, 3, 3, 2});
}

void VendorTableRow::paint(QPainter& p, const QRect& rect, const VendorModel& v, int rowNumber,
                           const VendorPaintStyle& style, bool hovered, bool focused) {
  const Fonts fonts(style.isDark);
  const QColor strong = PanelParts::strongText(style.isDark);
  const QColor muted = PanelParts::mutedText(style.isDark);
  // The 4 px cut above and below makes the space between rows: a 68 px row holds a 60 px card, and
  // 48 px of content after the next inset.
  const QRect card = rect.adjusted(0, 4, 0, -4);
  paintCardFrame(p, card, style.isDark, hovered, focused);
  const QRect content = card.adjusted(16, 6, -16, -6);
  const QList<QRect> cols = columns(content);
  // Keeps 12 px free at a column's right, so elided text does not run into the next column. The
  // last column goes without it, so its chip or dash ends at the content's edge.
  const auto gap = [](const QRect& r) { return r.adjusted(0, 0, -12, 0); };
  const auto dash = [&](const QRect& cell) {
    p.setFont(fonts.base);
    p.setPen(muted);
    p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("-"));
  };

  p.setFont(fonts.bold);
  p.setPen(ThemeColors::rowNumber(style.isDark));
  p.drawText(cols[0], Qt::AlignLeft | Qt::AlignVCenter, QString::number(rowNumber) + QLatin1Char('.'));

  const QRect name = gap(cols[1]);
  paintInitial(p, QRect(name.left(), name.center().y() - 16, 32, 32),
               VendorDirectory::initialOf(v.name, QLatin1Char('S')), fonts.base, style.isDark);
  p.setFont(fonts.bold);
  p.setPen(strong);
  // 32 px of square and a 12 px gap.
  const QRect nameText = name.adjusted(44, 0, 0, 0);
  p.drawText(nameText, Qt::AlignLeft | Qt::AlignVCenter, elided(fonts.bold, v.name, nameText.width()));

  const QRect contact = gap(cols[2]);
  if (v.contactPerson.isEmpty()) {
    dash(contact);
  } else {
    p.setFont(fonts.base);
    p.setPen(strong);
    p.drawText(contact, Qt::AlignLeft | Qt::AlignVCenter, elided(fonts.base, v.contactPerson, contact.width()));
  }

  const QRect info = gap(cols[3]);
  const int lines = int(!v.phone.isEmpty()) + int(!v.email.isEmpty());
  if (lines == 0) {
    dash(info);
  } else {
    int y = info.center().y() - lines * kLine / 2;
    // Each call hands out the current line and moves y down, so it is called only for a field that
    // gets painted.
    const auto next = [&] {
      const QRect line(info.left(), y, info.width(), kLine);
      y += kLine;
      return line;
    };
    if (!v.phone.isEmpty()) paintIconLine(p, LineIcon::phone, v.phone, next(), fonts.small, strong, muted);
    if (!v.email.isEmpty()) paintIconLine(p, LineIcon::mail, v.email, next(), fonts.small, strong, muted);
  }

  const QRect address = gap(cols[4]);
  if (v.address.isEmpty()) {
    dash(address);
  } else {
    p.setFont(fonts.small);
    p.setPen(strong);
    p.drawText(address, Qt::AlignLeft | Qt::AlignVCenter, elided(fonts.small, v.address, address.width()));
  }

  if (VendorDirectory::isOutstanding(v)) {
    paintAmberChip(p, money(v.currentBalance, style.symbol), cols[5], true, fonts.base, style.isDark);
  } else {
    p.setFont(fonts.base);
    p.setPen(muted);
    p.drawText(cols[5], Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("-"));
  }
}

int VendorCard::height(const VendorModel& v) {
  // Counts the lines paint() will draw, the contact person and the joined phone and e-mail. The
  // initial's 44 px square sets the minimum: no line or one gives 28 + 44 + 12 = 84, two give 28 +
  // 64 + 12 = 104.
  const int lines = int(!v.contactPerson.isEmpty()) + int(!contactLine(v).isEmpty());
  return kCardPadding * 2 + std::max(44, 24 + lines * kLine) + kCardGap;
}

void VendorCard::paint(QPainter& p, const QRect& rect, const VendorModel& v, int rowNumber,
                       const VendorPaintStyle& style, bool hovered, bool focused, int dragOffset) {
  const Fonts fonts(style.isDark);
  const QColor strong = PanelParts::strongText(style.isDark);
  const QColor muted = PanelParts::mutedText(style.isDark);
  const QRect shape = rect.adjusted(0, 0, 0, -kCardGap);
  // Only a drag to the left moves the card, and only when the style allows deleting; a positive
  // offset counts as zero.
  const int offset = style.canDelete ? std::min(0, dragOffset) : 0;
  // Painted first and at the resting place, so the shifted card covers it except for the strip the
  // drag has opened.
  if (offset < 0) RowDrag::paintBehind(p, QRectF(shape).adjusted(0.5, 0.5, -0.5, -0.5), kRadius);
  const QRect card = shape.translated(offset, 0);
  paintCardFrame(p, card, style.isDark, hovered, focused);
  const QRect inner = card.adjusted(kCardPadding, kCardPadding, -kCardPadding, -kCardPadding);
  paintInitial(p, QRect(inner.left(), inner.top(), 44, 44), VendorDirectory::initialOf(v.name, QLatin1Char('S')),
               fonts.bold, style.isDark);

  // Trailing: the outstanding chip, then the chevron.
  const QRect chevron(inner.right() - 15, inner.top() + 14, 16, 16);
  LineIcons::paint(p, LineIcon::chevronRight, QRectF(chevron), muted);
  // The right limit for the name. The chip, when there is one, moves it to 8 px left of the chip's
  // edge, so the chip has to be painted before the name is measured.
  int textRight = chevron.left() - 8;
  if (VendorDirectory::isOutstanding(v)) {
    const QRect cell(inner.left() + 56, inner.top() + 9, textRight - inner.left() - 56, 26);
    textRight = paintAmberChip(p, money(v.currentBalance, style.symbol), cell, false, fonts.base, style.isDark) - 8;
  }

  const int left = inner.left() + 56;
  QFont title = fonts.bold;
  title.setPixelSize(15);
  const QString number = QString::number(rowNumber) + QStringLiteral(". ");
  // Measured in the title font, so the name starts right after the number however many digits it
  // has.
  const int numberWidth = QFontMetrics(title).horizontalAdvance(number);
  p.setFont(title);
  p.setPen(ThemeColors::rowNumber(style.isDark));
  p.drawText(QRect(left, inner.top(), numberWidth, 24), Qt::AlignLeft | Qt::AlignVCenter, number);
  p.setPen(strong);
  const QRect name(left + numberWidth, inner.top(), textRight - left - numberWidth, 24);
  p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter, elided(title, v.name, name.width()));
  int y = inner.top() + 24;
  const QString contacts = contactLine(v);
  for (const QString& line : {v.contactPerson, contacts}) {
    // An empty line is skipped without moving y, in step with the count in height().
    if (line.isEmpty()) continue;
    const QRect r(left, y, inner.right() - left - 24, kLine);
    p.setFont(fonts.small);
    p.setPen(muted);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, elided(fonts.small, line, r.width()));
    y += kLine;
  }
}

VendorTableHeader::VendorTableHeader(bool isDark, QWidget* parent) : QWidget(parent), m_dark(isDark) {
  // The headings are painted, not labels, so assistive tools get them from this name.
  setAccessibleName(QStringLiteral("Columns: ") + headings().join(QStringLiteral(", ")));
}

QStringList VendorTableHeader::headings() {
  return {QStringLiteral("No."),          QStringLiteral("Supplier Name"), QStringLiteral("Contact Person"),
          QStringLiteral("Contact Info"), QStringLiteral("Address"),       QStringLiteral("Outstanding")};
}

QSize VendorTableHeader::sizeHint() const { return {600, 44}; }

void VendorTableHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The 16 px side insets equal those of a row card's content, so both split the same width into
  // the same columns.
  CardTablePainter::headings(p, rect(), m_dark, VendorTableRow::columns(contentsRect().adjusted(16, 0, -16, 0)),
                             headings());
}

QSize VendorRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const VendorListModel*>(index.model());
  // A model of another type, a proxy included, fails the cast and is sized like a paging row. The
  // test also guards the next line, which reads the model only when paging is false.
  const bool paging = !model || model->isLoadingRow(index.row());
  const int card = paging ? 0 : m_wide ? VendorTableRow::kHeight : VendorCard::height(model->vendorAt(index.row()));
  return PagedCardRows::sizeOf(option, index, paging, card);
}

void VendorRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const VendorListModel*>(index.model());
  if (!model) return;
  PagedCardRows::paint(p, option, index, model->isLoadingRow(index.row()),
                       [&](const QRect& rect, bool hovered, bool focused) {
                         const VendorModel& v = model->vendorAt(index.row());
                         const int number = index.data(VendorListModel::RowNumberRole).toInt();
                         if (m_wide) {
                           VendorTableRow::paint(*p, rect, v, number, m_style, hovered, focused);
                         } else {
                           // The drag offset goes to the card alone; the table row does not move.
                           VendorCard::paint(*p, rect, v, number, m_style, hovered, focused, offsetOf(index.row()));
                         }
                       });
}
