/*
 * Supplies customer records to a list view and paints each one as a table row on wide layouts or
 * as a card on narrow ones, without a widget per customer. The delegate reports a height for each
 * row and later paints into a rectangle of that height, so the measuring and painting code have to
 * agree on line counts and spacing. The table header takes its columns from the same function as
 * the rows, which keeps headings above their cells. The loading row has no record behind it and is
 * handled before any customer is read.
 */
#include "features/customers/presentation/widgets/customer_list_model.h"

#include "features/customers/presentation/widgets/customer_ui.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/card_table_painter.h"
#include "core/widgets/loading_more_row.h"
#include "core/widgets/panel_parts.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

constexpr int kNumberSlot = 52;
// The space under a card is part of the row: CustomerCard::height() adds it and
// CustomerCard::paint() leaves it blank.
constexpr int kCardGap = 12;
constexpr int kCardPadding = 16;
constexpr int kLine = 22;
// Extra height of the last row, added in the delegate's sizeHint() and taken off again in its
// paint().
constexpr int kBottomSpace = 88;

enum class Glyph { phone, mail, chat, pin };

// A small line glyph in a square box.
void paintGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& color) {
  // Pen and brush change below, so the painter's state is saved and the caller's settings survive.
  p.save();
  p.setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  // The inset keeps the 1.4 wide stroke inside the box; a 14 pixel box leaves 11 by 11 for the
  // shape.
  const QRectF b = box.adjusted(1.5, 1.5, -1.5, -1.5);
  switch (glyph) {
    case Glyph::phone: {
      const QRectF body(b.center().x() - b.width() * 0.28, b.top(), b.width() * 0.56, b.height());
      p.drawRoundedRect(body, 2, 2);
      p.drawLine(QPointF(body.center().x() - 1.2, body.bottom() - 2.2),
                 QPointF(body.center().x() + 1.2, body.bottom() - 2.2));
      break;
    }
    case Glyph::mail: {
      const QRectF env(b.left(), b.top() + b.height() * 0.18, b.width(), b.height() * 0.64);
      p.drawRoundedRect(env, 1.5, 1.5);
      QPainterPath v;
      // The flap runs from both top corners to a point just below the envelope's middle.
      v.moveTo(env.topLeft() + QPointF(0.8, 0.8));
      v.lineTo(env.center().x(), env.center().y() + 0.6);
      v.lineTo(env.topRight() + QPointF(-0.8, 0.8));
      p.drawPath(v);
      break;
    }
    case Glyph::chat: {
      QPainterPath bubble;
      const QRectF r(b.left(), b.top() + 1, b.width(), b.height() * 0.7);
      bubble.addRoundedRect(r, 3, 3);
      p.drawPath(bubble);
      // Two lines from the bubble's lower edge meet at the bottom of the box and form its tail.
      p.drawLine(QPointF(r.left() + 3, r.bottom()), QPointF(r.left() + 2, b.bottom()));
      p.drawLine(QPointF(r.left() + 2, b.bottom()), QPointF(r.left() + 6, r.bottom()));
      break;
    }
    case Glyph::pin: {
      const qreal r = b.width() * 0.32;
      const QPointF c(b.center().x(), b.top() + r + 0.5);
      QPainterPath pin;
      pin.moveTo(b.center().x(), b.bottom());
      // Angles run counter-clockwise from three o'clock, so the arc starts at the lower right
      // (-60) and sweeps 300 degrees over the top to the lower left (240). arcTo() joins the tip
      // to the arc's start, and closing the path draws the other side of the point.
      pin.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), -60, 300);
      pin.closeSubpath();
      p.drawPath(pin);
      p.drawEllipse(c, r * 0.35, r * 0.35);
      break;
    }
  }
  p.restore();
}

// One icon and text line; returns nothing, draws inside `line`.
void paintIconLine(QPainter& p, Glyph glyph, const QString& text, const QRect& line, const QFont& font,
                   const QColor& textColor, const QColor& iconColor) {
  // Places a 14 pixel icon on the line's vertical middle; the text starts at 20, which leaves a 6
  // pixel gap.
  paintGlyph(p, glyph, QRectF(line.left(), line.center().y() - 7, 14, 14), iconColor);
  p.setFont(font);
  p.setPen(textColor);
  const QRect t = line.adjusted(20, 0, 0, 0);
  p.drawText(t, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(font).elidedText(text, Qt::ElideRight, t.width()));
}

// A rounded badge of text on a tint of its colour, aligned in the cell.
void paintBadge(QPainter& p, const QString& text, const QColor& color, const QColor& textColor, const QRect& cell,
                Qt::Alignment align, const QFont& base) {
  QFont f = base;
  f.setPixelSize(12);
  f.setWeight(QFont::Bold);
  const QFontMetrics fm(f);
  // Ten pixels of padding on each side, but never wider than the cell. When the cell is the limit,
  // the text is elided to fit the box.
  const int w = std::min(cell.width(), fm.horizontalAdvance(text) + 20);
  const int h = 26;
  // QRect::right() is the last pixel inside the rectangle, so the extra 1 makes the badge end
  // flush with the cell. For a cell at 100 that is 200 wide, right() is 299, and a 90 wide badge
  // starts at 210 and also ends at 299.
  const int x = (align & Qt::AlignRight) ? cell.right() - w + 1 : cell.left();
  const QRect box(x, cell.center().y() - h / 2, w, h);
  QColor tint = color;
  tint.setAlphaF(0.14);
  p.setPen(Qt::NoPen);
  p.setBrush(tint);
  p.drawRoundedRect(box, 13, 13);
  p.setFont(f);
  // The theme is read from the widget being painted. On a device that isn't a widget, such as a
  // pixmap, the cast gives null.
  p.setPen(TextColors::onTint(textColor, tint, ThemeBrightness::isDark(dynamic_cast<const QWidget*>(p.device()))));
  p.drawText(box, Qt::AlignCenter, fm.elidedText(text, Qt::ElideRight, box.width() - 12));
}

void paintCardFrame(QPainter& p, const QRect& card, bool isDark, bool hovered, bool focused) {
  p.setBrush(PanelParts::surface(isDark));
  QColor border = PanelParts::neutralBorder(isDark);
  // lighter(100) leaves a colour unchanged, so hovering shows the plain brand colour in dark mode
  // and a paler one in light mode. Focus overrides hover in the pen below.
  if (hovered) border = Tokens::light().brand.lighter(isDark ? 100 : 160);
  p.setPen(QPen(focused ? Tokens::light().brand : border, focused ? 2 : 1));
  // The half-pixel inset centres a one pixel border on whole pixels, so it stays sharp under
  // antialiasing.
  p.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// Every font derives from the theme's medium body font, so a new family there reaches all of them.
// Bold keeps the base size; small and italic are set to 13 pixels.
struct Fonts {
  QFont base, bold, small, italic;
  explicit Fonts(bool isDark) {
    base = AppTextStyles::bodyMedium(isDark).font();
    bold = base;
    bold.setWeight(QFont::Bold);
    small = base;
    small.setPixelSize(13);
    italic = small;
    italic.setItalic(true);
  }
};

}  // namespace

namespace CustomerTexts {

QString displayName(const CustomerModel& c) {
  // Trimming only decides whether the name is blank. A name of spaces becomes "Unnamed Client",
  // while any other is returned exactly as stored.
  const QString name = c.customerName.trimmed();
  return name.isEmpty() ? QStringLiteral("Unnamed Client") : c.customerName;
}

QString invoiceCountText(int count) {
  // Only a count of 1 is singular, so zero reads "0 Invoices".
  return QString::number(count) + QStringLiteral(" Invoice") + (count == 1 ? QString() : QStringLiteral("s"));
}

QString money(double amount, const QString& symbol) { return symbol + CurrencyNumExt::toCurrencyFormat(amount); }

// A zero or negative balance counts as settled, so a credit of -50 shows "Fully Settled" and no
// amount.
bool owes(const CustomerModel& c) { return c.outstandingBalance > 0; }

}  // namespace CustomerTexts

QVariant CustomerListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Has to come before recordAt(), because the loading row has no customer to look up.
  if (isLoadingRow(index.row())) return loadingRowData(role, LoadingRowRole);
  const CustomerModel& c = recordAt(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return CustomerTexts::displayName(c);
    case Qt::AccessibleTextRole: {
      // Rows are painted, so this sentence is what a screen reader has to go on. Empty phone and
      // email are skipped to avoid stray commas.
      QStringList parts{CustomerTexts::displayName(c)};
      if (!c.phone.isEmpty()) parts << c.phone;
      if (!c.email.isEmpty()) parts << c.email;
      parts << CustomerTexts::invoiceCountText(c.invoiceCount);
      parts << (CustomerTexts::owes(c) ? QStringLiteral("Outstanding balance") : QStringLiteral("Fully Settled"));
      return parts.join(QStringLiteral(", "));
    }
    case CustomerIdRole:
      return c.id;
    case RowNumberRole:
      // Numbers count down: with 40 records the first row is 40 and the last is 1.
      return recordCount() - index.row();
    case LoadingRowRole:
      return false;
    default:
      return {};
  }
}

// The result starts with the fixed number slot, followed by the weighted columns. Both weight
// lists add up to 14, so contact and address keep the same weight when the invoices column goes
// and its 2 parts pass to name and balance. The painting code and headings() rely on this order.
QList<QRect> CustomerTableRow::columns(const QRect& content, bool showInvoices) {
  return CardTablePainter::flexColumns(content, kNumberSlot,
                                       showInvoices ? QList<int>{3, 3, 3, 2, 3} : QList<int>{4, 3, 3, 4});
}

void CustomerTableRow::paint(QPainter& p, const QRect& rect, const CustomerModel& c, int rowNumber,
                             const CustomerPaintStyle& style, bool hovered, bool focused) {
  const Fonts fonts(style.isDark);
  const QColor strong = PanelParts::strongText(style.isDark);
  const QColor muted = PanelParts::mutedText(style.isDark);
  // Four pixels above and below leave 8 between neighbouring rows.
  const QRect card = rect.adjusted(0, 4, 0, -4);
  paintCardFrame(p, card, style.isDark, hovered, focused);
  // The side inset of 16 is repeated in CustomerTableHeader::paintEvent(); if only one changes,
  // the headings shift away from their cells.
  const QRect content = card.adjusted(16, 6, -16, -6);
  const QList<QRect> cols = columns(content, style.showInvoices);
  // Cuts 12 pixels off the right of a cell so that elided text doesn't touch the next column.
  const auto gap = [](const QRect& r) { return r.adjusted(0, 0, -12, 0); };

  p.setFont(fonts.bold);
  p.setPen(muted);
  p.drawText(cols[0], Qt::AlignLeft | Qt::AlignVCenter, QString::number(rowNumber) + QLatin1Char('.'));

  const QRect name = gap(cols[1]);
  p.setPen(strong);
  p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(fonts.bold).elidedText(CustomerTexts::displayName(c), Qt::ElideRight, name.width()));

  // Two-line cells: each present line takes its half, a single line is centred.
  const auto lines = [](const QRect& cell, int count) {
    QList<QRect> out;
    // Centres the block of lines on the cell. Around a middle of 50, two lines start at 28 and 50,
    // and a single one starts at 39.
    const int top = cell.center().y() - count * kLine / 2;
    for (int i = 0; i < count; ++i) out.append(QRect(cell.left(), top + i * kLine, cell.width(), kLine));
    return out;
  };
  const QRect contact = gap(cols[2]);
  // This count sets how many rectangles lines() returns, so it must test the same conditions as
  // the drawing below, or the index would run past the list.
  const int contactLines = int(!c.phone.isEmpty()) + int(!c.email.isEmpty());
  if (contactLines == 0) {
    p.setFont(fonts.base);
    p.setPen(muted);
    p.drawText(contact, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("-"));
  } else {
    const QList<QRect> l = lines(contact, contactLines);
    int i = 0;
    // Only a drawn phone advances the index, so the email takes the second line after a phone and
    // the sole centred line without one.
    if (!c.phone.isEmpty()) paintIconLine(p, Glyph::phone, c.phone, l[i++], fonts.small, strong, muted);
    if (!c.email.isEmpty()) paintIconLine(p, Glyph::mail, c.email, l[i], fonts.small, strong, muted);
  }

  const QRect address = gap(cols[3]);
  // Missing notes and empty notes are treated alike.
  const QString notes = c.notes.value_or(QString());
  const int addressLines = int(!c.address.isEmpty()) + int(!notes.isEmpty());
  if (addressLines == 0) {
    p.setFont(fonts.base);
    p.setPen(muted);
    p.drawText(address, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("-"));
  } else {
    const QList<QRect> l = lines(address, addressLines);
    int i = 0;
    if (!c.address.isEmpty()) {
      p.setFont(fonts.small);
      p.setPen(strong);
      // The index changes within this call and the order in which arguments are evaluated isn't
      // fixed, so the width is read from the first line. All lines of a cell are equally wide.
      p.drawText(l[i++], Qt::AlignLeft | Qt::AlignVCenter,
                 QFontMetrics(fonts.small).elidedText(c.address, Qt::ElideRight, l[0].width()));
    }
    if (!notes.isEmpty()) {
      p.setFont(fonts.italic);
      p.setPen(muted);
      p.drawText(l[i], Qt::AlignLeft | Qt::AlignVCenter,
                 QFontMetrics(fonts.italic).elidedText(notes, Qt::ElideRight, l[i].width()));
    }
  }

  // The balance is the last column: index 4 without the invoices column and 5 with it.
  int balanceColumn = 4;
  if (style.showInvoices) {
    p.setFont(fonts.base);
    p.setPen(strong);
    p.drawText(gap(cols[4]), Qt::AlignLeft | Qt::AlignVCenter, CustomerTexts::invoiceCountText(c.invoiceCount));
    balanceColumn = 5;
  }
  const bool owes = CustomerTexts::owes(c);
  // The first colour makes the tint and the second the text, which depends on the theme.
  paintBadge(p, owes ? CustomerTexts::money(c.outstandingBalance, style.symbol) : QStringLiteral("Fully Settled"),
             owes ? Tokens::light().danger : Tokens::light().success,
             owes ? TextColors::error(style.isDark) : CustomerUi::successText(style.isDark), cols[balanceColumn],
             Qt::AlignRight, fonts.base);
}

namespace {

// Each field counted here gets one line in CustomerCard::paint() under the same condition. A new
// field has to be added in both places, or the content no longer fits the height. Long notes still
// count once, since they are elided.
int cardLineCount(const CustomerModel& c) {
  return int(!c.phone.isEmpty()) + int(!c.whatsAppNumber.isEmpty()) + int(!c.email.isEmpty()) +
         int(!c.address.isEmpty()) + int(!c.notes.value_or(QString()).isEmpty());
}

// The footer holds both the invoice count and the balance badge, so a customer without invoices
// shows neither on a card.
bool cardShowsInvoices(const CustomerModel& c, bool showInvoices) { return showInvoices && c.invoiceCount > 0; }

}  // namespace

int CustomerCard::height(const CustomerModel& c, bool showInvoices) {
  // A card with phone and email only is 32 of padding, 26 for the title and 44 for two lines, 102
  // in all, or 114 with the gap.
  int h = kCardPadding * 2 + 26 + cardLineCount(c) * kLine;
  // The footer's 51 pixels are the space above the divider, the divider, the space below it and
  // the badge line. paint() moves down by the same amounts.
  if (cardShowsInvoices(c, showInvoices)) h += 12 + 1 + 10 + 28;
  return h + kCardGap;
}

void CustomerCard::paint(QPainter& p, const QRect& rect, const CustomerModel& c, const CustomerPaintStyle& style,
                         bool hovered, bool focused) {
  const Fonts fonts(style.isDark);
  const QColor strong = PanelParts::strongText(style.isDark);
  const QColor muted = PanelParts::mutedText(style.isDark);
  const QRect card = rect.adjusted(0, 0, 0, -kCardGap);
  paintCardFrame(p, card, style.isDark, hovered, focused);
  const QRect inner = card.adjusted(kCardPadding, kCardPadding, -kCardPadding, -kCardPadding);
  QFont title = fonts.bold;
  title.setPixelSize(16);
  p.setFont(title);
  p.setPen(strong);
  p.drawText(QRect(inner.left(), inner.top(), inner.width(), 26), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(title).elidedText(CustomerTexts::displayName(c), Qt::ElideRight, inner.width()));
  int y = inner.top() + 26;
  // Hands out the next line and moves down past it, so absent fields leave no hole. Each call uses
  // up a line, so it belongs only where something is drawn.
  const auto next = [&] {
    const QRect line(inner.left(), y, inner.width(), kLine);
    y += kLine;
    return line;
  };
  if (!c.phone.isEmpty()) paintIconLine(p, Glyph::phone, c.phone, next(), fonts.small, strong, muted);
  if (!c.whatsAppNumber.isEmpty()) {
    paintIconLine(p, Glyph::chat, QStringLiteral("WhatsApp: ") + c.whatsAppNumber, next(), fonts.small, strong, muted);
  }
  if (!c.email.isEmpty()) paintIconLine(p, Glyph::mail, c.email, next(), fonts.small, strong, muted);
  if (!c.address.isEmpty()) paintIconLine(p, Glyph::pin, c.address, next(), fonts.small, strong, muted);
  const QString notes = c.notes.value_or(QString());
  if (!notes.isEmpty()) {
    QFont f = fonts.italic;
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(muted);
    // Kept in a variable because both the rectangle and its width are needed; a second next()
    // would skip a line.
    const QRect line = next();
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(f).elidedText(QStringLiteral("Notes: ") + notes, Qt::ElideRight, line.width()));
  }
  if (!cardShowsInvoices(c, style.showInvoices)) return;
  y += 12;
  p.setPen(PanelParts::neutralBorder(style.isDark));
  p.drawLine(inner.left(), y, inner.right(), y);
  // One pixel for the divider and 10 below it.
  y += 11;
  const QRect bottom(inner.left(), y, inner.width(), 28);
  p.setFont(fonts.small);
  p.setPen(muted);
  p.drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter, CustomerTexts::invoiceCountText(c.invoiceCount));
  const bool owes = CustomerTexts::owes(c);
  // The badge may use only the right two thirds, which leaves the left third to the invoice count.
  // At a width of 300 it gets 200, and longer text is elided.
  paintBadge(p,
             owes ? QStringLiteral("Outstanding: ") + CustomerTexts::money(c.outstandingBalance, style.symbol)
                  : QStringLiteral("Fully Settled"),
             owes ? Tokens::light().danger : Tokens::light().success,
             owes ? TextColors::error(style.isDark) : CustomerUi::successText(style.isDark),
             bottom.adjusted(bottom.width() / 3, 0, 0, 0), Qt::AlignRight, fonts.base);
}

CustomerTableHeader::CustomerTableHeader(bool isDark, bool showInvoices, QWidget* parent)
    : QWidget(parent), m_dark(isDark), m_showInvoices(showInvoices) {
  // headings() reads m_showInvoices, which the initialiser list has already set.
  setAccessibleName(QStringLiteral("Columns: ") + headings().join(QStringLiteral(", ")));
}

void CustomerTableHeader::setShowInvoices(bool showInvoices) {
  m_showInvoices = showInvoices;
  // The accessible name lists the headings, so it has to be rebuilt along with the repaint.
  setAccessibleName(QStringLiteral("Columns: ") + headings().join(QStringLiteral(", ")));
  update();
}

// Gives 6 headings with invoices and 5 without, in the order and number that
// CustomerTableRow::columns() returns.
QStringList CustomerTableHeader::headings() const {
  QStringList out{QStringLiteral("No."), QStringLiteral("Client Name"), QStringLiteral("Contact Info"),
                  QStringLiteral("Address / Notes")};
  if (m_showInvoices) out << QStringLiteral("Invoices");
  out << QStringLiteral("Outstanding Balance");
  return out;
}

QSize CustomerTableHeader::sizeHint() const { return {600, 44}; }

void CustomerTableHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  CardTablePainter::headings(
      p, rect(), m_dark, CustomerTableRow::columns(contentsRect().adjusted(16, 0, -16, 0), m_showInvoices), headings());
}

QSize CustomerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  // The viewport's width leaves out a visible scroll bar, so rows aren't laid out beneath it.
  const int width = view ? view->viewport()->width() : option.rect.width();
  const auto* model = qobject_cast<const CustomerListModel*>(index.model());
  // The last row keeps room below it, so the floating button covers no entry.
  const int tail = model && index.row() == model->rowCount() - 1 ? kBottomSpace : 0;
  // Without a CustomerListModel there is no record to measure, and the same goes for the loading
  // row, so both take the loading height. The null test has to stay first.
  if (!model || model->isLoadingRow(index.row())) return {width, LoadingMoreRow::kHeight + tail};
  if (m_wide) return {width, CustomerTableRow::kHeight + tail};
  // Card heights differ from one customer to the next, so the view can't treat its items as
  // uniform in size.
  return {width, CustomerCard::height(model->customerAt(index.row()), m_style.showInvoices) + tail};
}

void CustomerRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const CustomerListModel*>(index.model());
  // The cast needs the customer model directly on the view; with a proxy in between nothing would
  // be painted.
  if (!model) return;
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  QStyleOptionViewItem shown = option;
  // Takes off the space sizeHint() added, so a last card of 114 + 88 = 202 is still painted 114
  // high. The option is const, hence the copy.
  if (index.row() == model->rowCount() - 1) shown.rect.setHeight(option.rect.height() - kBottomSpace);
  if (model->isLoadingRow(index.row())) {
    LoadingMoreRow::paint(*p, shown.rect, Tokens::light().brand);
  } else {
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    const bool focused = option.state.testFlag(QStyle::State_HasFocus);
    const CustomerModel& c = model->customerAt(index.row());
    if (m_wide) {
      // The number comes through the model's role, so the painted row and data() can't disagree.
      CustomerTableRow::paint(*p, shown.rect, c, index.data(CustomerListModel::RowNumberRole).toInt(), m_style, hovered,
                              focused);
    } else {
      CustomerCard::paint(*p, shown.rect, c, m_style, hovered, focused);
    }
  }
  p->restore();
}
