/*
 * Draws the lines of a goods received note as cards in a list view and lets them be edited in
 * place. GrnItemListModel holds the lines, their serial errors and the shared figures; the
 * delegate paints a row, or opens a GrnItemCard over it that paints the same picture and lays live
 * controls on top. CardGeometry is the one source of positions for row height, painting and
 * controls, so the three agree. An edit leaves through the handlers with its row number and comes
 * back through setLines, setEditorData and setLine. The two dialogs and the scanner sheet run as
 * coroutines that outlive the card.
 */
#include "features/grn/presentation/widgets/grn_item_card.h"

#include "features/grn/domain/wizard/grn_add_line.h"
#include "features/grn/domain/wizard/grn_line_math.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mobile_scanner_sheet.h"
#include "core/widgets/on_screen_editor_list.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/rounded_frame.h"
#include "shared/widgets/discount_section.h"
#include "shared/widgets/grn_item_input_field.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// kCardGap is part of the row but not of the card: CardGeometry adds it below the card's
// rectangle, so neighbouring cards stand 10 px apart without any spacing from the view.
constexpr int kCardPad = 14;
constexpr int kCardGap = 10;
constexpr int kTagHeight = 22;
constexpr int kChipHeight = 26;

// The fonts are all derived from one body style and differ in size and weight. The style is asked
// for in its light form whatever the theme, since just its font is taken; colours are passed to
// cardText with each text.
struct CardFonts {
  QFont name, body, small, big, chip;
  CardFonts() {
    body = AppTextStyles::bodyMedium(false).font();
    body.setPixelSize(13);
    name = body;
    name.setPixelSize(15);
    name.setWeight(QFont::Bold);
    small = body;
    small.setPixelSize(12);
    big = body;
    big.setPixelSize(17);
    big.setWeight(QFont::Bold);
    chip = small;
  }
};

// Built on the first call and not at program start, when no application object exists for fonts to
// rely on, then shared by all cards.
const CardFonts& cardFonts() {
  static const CardFonts fonts;
  return fonts;
}

// One tag of the header.
struct CardTag {
  enum Kind { plain, price, maxDiscount } kind = plain;
  QString text;
  QColor color;
};

// Painting, geometry and the placing of the buttons each call this and match the results by index,
// so the same line and symbol must give the same tags in the same order. The price tag is present
// on every card, the others by condition. The test !(costPrice > 0) takes zero and negative costs
// alike as free.
QList<CardTag> cardTags(const GrnItemModel& l, const QString& symbol) {
  QList<CardTag> tags;
  if (!(l.costPrice > 0)) tags.append({CardTag::plain, QStringLiteral("FREE ITEM"), ThemeColors::Palette::kGreen600});
  if (l.isWeighted)
    tags.append({CardTag::plain,
                 l.pluCode.isEmpty() ? QStringLiteral("SCALE") : QStringLiteral("SCALE (PLU: %1)").arg(l.pluCode),
                 ThemeColors::Palette::kViolet500});
  if (!l.batchNumber.isEmpty())
    tags.append({CardTag::plain, QStringLiteral("Batch: ") + l.batchNumber, ThemeColors::Palette::kSlate500});
  tags.append({CardTag::price, GrnCardRules::priceTag(l, symbol), ThemeColors::Palette::kTeal600});
  if (const auto max = GrnCardRules::maxDiscountTag(l, symbol))
    tags.append({CardTag::maxDiscount, *max, ThemeColors::Palette::kAmber600});
  return tags;
}

// The 16 px beyond the text's tag hold the pencil that paintGrnCard draws: a gap of 3, an icon of
// 10 and 3 left over. Plain tags cannot be clicked and have no pencil.
int cardTagWidth(const CardTag& tag) { return Pill::tagWidth(tag.text, 11) + (tag.kind == CardTag::plain ? 0 : 16); }

// An entry can hold several serials, but its chip shows the first; an entry without any gives an
// empty chip.
QString cardChipText(const GrnSerialEntry& e) { return e.serials.isEmpty() ? QString() : e.serials.first(); }

// Any other tracking method, the empty one included, gives a card without the serial section.
bool cardSerialized(const GrnItemModel& l) { return l.trackingMethod == QLatin1String("SERIALIZED"); }

// Where everything of a card lies, from its line and width.
struct CardGeometry {
  // All rectangles count from the row's top left corner, so painting must translate to the row
  // first, while the editor, which covers the row, can use them as they are. The serial rectangles
  // stay empty for a line that is not serialized.
  QRect card, name, remove, qtyCaption, minus, qty, plus, costCaption, cost, discCaption, discTag, disc, summary;
  QRect serialCaption, serialInput, add, scan, message;
  QList<QRect> tags;
  QList<QRect> chips;
  int height = 0;

  // `heightOnly`: the rows' heights are all that is wanted (a card off
  // screen); tags that surely fit on one line are not measured.
  static CardGeometry of(const GrnItemModel& l, const GrnItemCardContext& c, int width, bool heightOnly = false) {
    CardGeometry g;
    // Below a width of 288 px the content keeps its 260 px and runs past the card's right padding;
    // the columns cannot shrink further. At exactly 260 each column is 80 px and the quantity
    // between its two buttons has 12 px.
    const int inner = std::max(260, width - kCardPad * 2);
    const int left = kCardPad;
    int y = kCardPad;
    g.remove = QRect(left + inner - 28, y - 4, 28, 28);
    g.name = QRect(left, y, inner - 34, 22);
    y += 28;
    int x = left;
    const QList<CardTag> tags = cardTags(l, c.symbol);
    int bound = 0;  // 12 px a character is wider than any glyph of the tags' font
    for (const CardTag& t : tags) bound += int(t.text.size()) * 12 + 34;
    // A bound that fits proves there is no second line, so the widths can be left at 0. "FREE
    // ITEM" alone counts 9 * 12 + 34 = 142 px. The tag rectangles of such a pass are empty and
    // good for nothing but the height.
    const bool oneLine = heightOnly && bound <= inner;
    for (const CardTag& t : tags) {
      const int w = oneLine ? 0 : cardTagWidth(t);
      // The test x > left keeps a tag wider than the whole row on the line it starts, where
      // wrapping would just leave an empty line above it.
      if (x > left && x + w > left + inner) {
        x = left;
        y += kTagHeight + 4;
      }
      g.tags.append(QRect(x, y, w, kTagHeight));
      x += w + 6;
    }
    y += kTagHeight + 10;
    // Three columns with two gaps of 10. A width of 600 gives inner 572 and col 184, so the
    // columns start at 14, 208 and 402 and the last ends at 586, the right padding's edge.
    const int col = (inner - 20) / 3;
    const int x1 = left + col + 10;
    const int x2 = left + 2 * (col + 10);
    g.qtyCaption = QRect(left, y, col, 16);
    g.costCaption = QRect(x1, y, col, 16);
    g.discCaption = QRect(x2, y, col - 40, 16);
    g.discTag = QRect(x2 + col - 38, y - 3, 38, 20);
    y += 20;
    g.minus = QRect(left, y, 32, 36);
    g.plus = QRect(left + col - 32, y, 32, 36);
    // The quantity takes what the two 32 px buttons leave, with 2 px of air on each side: 68 px
    // less than the column.
    g.qty = QRect(left + 34, y, col - 68, 36);
    g.cost = QRect(x1, y, col, 36);
    g.disc = QRect(x2, y, col, 36);
    y += 46;
    // The summary's rows as summaryRows gives them, counted from the figures.
    const GrnLineMath::CardFigures f =
        GrnLineMath::cardFigures(l, QString(), QString(), l.discountType, c.billDiscount, c.linesTotal);
    // 16 px of padding and one row of 20 make 36. Any discount adds a further row of 20, a row for
    // each kind present and 9 for the divider: with both kinds 36 + 20 + 20 + 20 + 9 = 105. These
    // numbers must match the steps by which paintGrnCard moves down the rows, or the text leaves
    // the box.
    int box = 16 + 20;
    if (f.lineDiscount > 0 || f.billShare > 0)
      box += 20 + (f.lineDiscount > 0 ? 20 : 0) + (f.billShare > 0 ? 20 : 0) + 9;
    g.summary = QRect(left, y, inner, box);
    y += box + 10;
    // A serialized card grows here by its caption, its chips, the input row and the message row,
    // so a change in the number of serials can change the row's height.
    if (cardSerialized(l)) {
      g.serialCaption = QRect(left, y, inner, 18);
      y += 22;
      if (!l.serialNumbers.isEmpty()) {
        const QFontMetrics fm(cardFonts().chip);
        int cx = left;
        for (const GrnSerialEntry& e : l.serialNumbers) {
          // The 40 px hold the 10 before the text, the 24 of the cross and 6 to spare. A serial
          // too long for the row is capped at the row's width, and cardText elides it.
          const int w = std::min(inner, fm.horizontalAdvance(cardChipText(e)) + 40);
          if (cx > left && cx + w > left + inner) {
            cx = left;
            y += kChipHeight + 4;
          }
          g.chips.append(QRect(cx, y, w, kChipHeight));
          cx += w + 6;
        }
        y += kChipHeight + 8;
      }
      // Placed from the right: the scan button, then Add with 6 px between them, and the input
      // gets all that remains on the left.
      g.scan = QRect(left + inner - 36, y, 36, 36);
      g.add = QRect(g.scan.left() - 70, y, 64, 36);
      g.serialInput = QRect(left, y, g.add.left() - 6 - left, 36);
      y += 40;
      // The message row is reserved even while there is no message. The message lives in the
      // editor and is unknown to heightOf, so a row that appeared with it would not fit the height
      // the view has given.
      g.message = QRect(left, y, inner, 18);
      y += 18;
    }
    // The bottom padding is 6 px less than the others, as the block above has already left space
    // below itself.
    y += kCardPad - 6;
    g.card = QRect(0, 0, width, y);
    g.height = y + kCardGap;
    return g;
  }
};

// Text wider than the rectangle is cut with an ellipsis, so it does not run into its neighbour.
// Without a vertical flag it sits at the top, without a horizontal one at the left.
void cardText(QPainter& p, const QRect& r, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  // One line placed by hand: drawing into a rectangle lays the text out as a
  // paragraph, which costs most of a card's paint.
  const QFontMetricsF fm(font);
  const qreal full = fm.horizontalAdvance(text);
  const QString shown = full <= r.width() ? text : fm.elidedText(text, Qt::ElideRight, r.width());
  const qreal w = shown.size() == text.size() ? full : fm.horizontalAdvance(shown);
  qreal x = r.left();
  if (align & Qt::AlignHCenter) x = r.left() + (r.width() - w) / 2;
  else if (align & Qt::AlignRight) x = r.left() + r.width() - w;
  // Drawing at a point takes the baseline, not the top, hence the ascent. In a 20 px high
  // rectangle at 0, with a font height of 16 and an ascent of 12, centring gives 2 + 12 = 14.
  qreal y = r.top() + fm.ascent();
  if (align & Qt::AlignVCenter) y = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();
  else if (align & Qt::AlignBottom) y = r.top() + r.height() - fm.descent();
  p.setFont(font);
  p.setPen(color);
  p.drawText(QPointF(x, y), shown);
}

void cardBox(QPainter& p, const QRect& r, const QColor& fill, const QColor& border, qreal radius = 8) {
  RoundedFrame::Look look;
  look.fill = fill;
  look.border = border;
  look.radius = radius;
  look.inset = 0.5;
  RoundedFrame::paint(p, r, look);
}

// The whole card as painted, with the texts being typed.
void paintGrnCard(QPainter& p, const QRect& row, const GrnItemModel& l, const GrnCardRules::CardTexts& texts,
                  const QString& message, bool serialError, const GrnItemCardContext& c, bool isDark) {
  // The delegate calls this with the line's opened texts and no message, the open card with its
  // typed texts and its own message. Whatever is drawn for one must hold for the other, or a card
  // would jump when its editor appears.
  const ColorTokens& t = Tokens::of(isDark);
  const CardFonts& f = cardFonts();
  const CardGeometry g = CardGeometry::of(l, c, row.width());
  // The view hands one painter from row to row, so the shift and the render hint are undone by
  // restore at the end. An early return in between would have to restore as well.
  p.save();
  p.translate(row.topLeft());
  p.setRenderHint(QPainter::Antialiasing);
  RoundedFrame::Look frame;
  frame.fill = t.raisedSurface;
  frame.radius = Radius::card;
  frame.border = serialError ? t.danger : t.border;
  frame.borderWidth = serialError ? 1.5 : 1;
  // Half the border's width: 0.75 px with the thicker error border, 0.5 px otherwise, so a stroke
  // centred on the outline stays within the card.
  frame.inset = frame.borderWidth / 2;
  RoundedFrame::paint(p, g.card, frame);

  cardText(p, g.name, l.productName, f.name, t.text);
  LineIcons::paintCached(p, LineIcon::close, QRect(g.remove.center().x() - 7, g.remove.center().y() - 7, 14, 14),
                         TextColors::error(isDark));
  const QList<CardTag> tags = cardTags(l, c.symbol);
  for (int i = 0; i < tags.size() && i < g.tags.size(); ++i) {
    const QRect r = g.tags.at(i);
    // paintTag returns the width it used, and the pencil is set 3 px behind that.
    const int w = Pill::paintTag(p, r.left(), r.center().y(), tags.at(i).text, tags.at(i).color, 11);
    if (tags.at(i).kind != CardTag::plain)
      LineIcons::paintCached(p, LineIcon::pencil, QRect(r.left() + w + 3, r.center().y() - 5, 10, 10),
                             TextColors::onSurface(tags.at(i).color, isDark));
  }

  const QString unit = GrnAddLine::unitOf(l.measurementUnit, l.isWeighted);
  // The line's own unit comes first. Without one, a weighted line reads "Qty (kg)" and any other
  // "Qty (unit)".
  const QString qtyUnit = !l.measurementUnit.isEmpty() ? l.measurementUnit
                          : l.isWeighted               ? QStringLiteral("kg")
                                                       : QStringLiteral("unit");
  cardText(p, g.qtyCaption, QStringLiteral("Qty (") + qtyUnit + QLatin1Char(')'), f.small, t.mutedText);
  cardText(p, g.costCaption, QStringLiteral("Unit Cost"), f.small, t.mutedText);
  cardText(p, g.discCaption, QStringLiteral("Discount"), f.small, t.mutedText);
  cardBox(p, g.discTag, Tokens::withAlpha(t.brand, isDark ? 0.2 : 0.1), Tokens::withAlpha(t.brand, 0.5), 6);
  // "percentage" alone shows "%"; every other type shows the currency symbol.
  cardText(p, g.discTag, texts.discountType == QLatin1String("percentage") ? QStringLiteral("%") : c.symbol, f.small,
           TextColors::onSurface(t.brand, isDark), Qt::AlignCenter);
  // The same question setLine asks before enabling the button, so a muted sign and a disabled
  // button go together. Plus has no upper limit here.
  const bool canMinus = GrnCardRules::minus(l.quantityReceived, l.isWeighted).has_value();
  for (const auto& [r, sign, on] :
       {std::tuple{g.minus, QStringLiteral("\u2212"), canMinus}, std::tuple{g.plus, QStringLiteral("+"), true}}) {
    cardBox(p, r, Tokens::withAlpha(t.brand, isDark ? 0.18 : 0.08), on ? Tokens::withAlpha(t.brand, 0.5) : t.border);
    cardText(p, r, sign, f.big, on ? TextColors::onSurface(t.brand, isDark) : t.mutedText, Qt::AlignCenter);
  }
  cardText(p, g.qty, GrnNumbers::quantityText(l.quantityReceived), f.big, t.text, Qt::AlignCenter);
  // An empty text is drawn as a muted "0.00", the hint the real input shows, so the field looks
  // the same with and without an editor.
  for (const auto& [r, text] : {std::pair{g.cost, texts.cost}, std::pair{g.disc, texts.discount}}) {
    cardBox(p, r, GrnItemInputField::fillColor(isDark), GrnItemInputField::outlineColor(isDark));
    cardText(p, r.adjusted(10, 0, -10, 0), text.isEmpty() ? QStringLiteral("0.00") : text, f.body,
             text.isEmpty() ? t.mutedText : t.text);
  }

  // Worked out from the texts being typed, so the summary follows each keystroke before the
  // changed line has come back through setLine.
  const GrnLineMath::CardFigures fig =
      GrnLineMath::cardFigures(l, texts.cost, texts.discount, texts.discountType, c.billDiscount, c.linesTotal);
  const bool discounted = fig.lineDiscount > 0 || fig.billShare > 0;
  cardBox(p, g.summary, Tokens::withAlpha(t.brand, isDark ? 0.1 : 0.04),
          discounted ? Tokens::withAlpha(t.brand, 0.6) : t.border);
  // The 8 px above the first row are half of the 16 that CardGeometry counts as padding.
  int y = g.summary.top() + 8;
  const QRect lane = g.summary.adjusted(12, 0, -12, 0);
  for (const GrnCardRules::SummaryRow& r : GrnCardRules::summaryRows(l, texts.cost, texts.discount, texts.discountType,
                                                                     c.billDiscount, c.linesTotal, c.symbol)) {
    using R = GrnCardRules::SummaryRow;
    // The divider takes 9 px with its line in the middle, and the rows below take 20 each, as
    // CardGeometry counts them.
    if (r.role == R::divider) {
      p.setPen(QPen(t.border, 1));
      p.drawLine(lane.left(), y + 4, lane.right(), y + 4);
      y += 9;
      continue;
    }
    const QRect rr(lane.left(), y, lane.width(), 20);
    QColor amount = t.text;
    QFont af = f.body;
    if (r.role == R::itemDiscount) amount = TextColors::onSurface(ThemeColors::Palette::kAmber600, isDark);
    if (r.role == R::billShare) amount = TextColors::onSurface(ThemeColors::Palette::kOrange800, isDark);
    if (r.role == R::final || r.role == R::total) {
      amount = TextColors::onSurface(t.brand, isDark);
      af.setWeight(QFont::Bold);
    }
    // The amount is measured in the font it will be drawn in, since bold runs wider. The label
    // gives up that width and 8 px more, so a long label is elided before it reaches the figure.
    const int aw = QFontMetrics(af).horizontalAdvance(r.amount) + 4;
    cardText(p, rr.adjusted(0, 0, -aw - 8, 0), r.label, f.small, r.role == R::final ? t.text : t.mutedText);
    cardText(p, rr, r.amount, af, amount, Qt::AlignRight | Qt::AlignVCenter);
    y += 20;
  }

  if (cardSerialized(l)) {
    QFont head = f.small;
    head.setWeight(QFont::Bold);
    cardText(p, g.serialCaption, GrnCardRules::serialHeader(l), head, t.text);
    // Both lists are checked, so a chip without a serial, or a serial without a chip, is passed
    // over and not read out of range.
    for (int i = 0; i < g.chips.size() && i < l.serialNumbers.size(); ++i) {
      const QRect r = g.chips.at(i);
      cardBox(p, r, Tokens::withAlpha(t.brand, isDark ? 0.2 : 0.08), Tokens::withAlpha(t.brand, 0.45), 13);
      // The 24 px kept free on the right are the same strip over which place() lays the button for
      // removing the serial.
      cardText(p, r.adjusted(10, 0, -24, 0), cardChipText(l.serialNumbers.at(i)), f.chip, t.text);
      LineIcons::paintCached(p, LineIcon::close, QRect(r.right() - 18, r.center().y() - 5, 10, 10), t.mutedText);
    }
    cardBox(p, g.serialInput, GrnItemInputField::fillColor(isDark), GrnItemInputField::outlineColor(isDark));
    cardText(p, g.serialInput.adjusted(10, 0, -10, 0), QStringLiteral("Enter serial number..."), f.body, t.mutedText);
    cardBox(p, g.add, t.brand, t.brand);
    cardText(p, g.add, QStringLiteral("Add"), f.body, ThemeColors::kOnAccent, Qt::AlignCenter);
    cardBox(p, g.scan, Qt::transparent, t.border);
    LineIcons::paintCached(p, LineIcon::qrScanner, QRect(g.scan.center().x() - 8, g.scan.center().y() - 8, 16, 16),
                           t.mutedText);
    if (!message.isEmpty()) cardText(p, g.message, message, f.small, TextColors::error(isDark));
  }
  p.restore();
}

// A control drawn by the card's painting: the button only takes clicks and
// keys and rings itself while it has the focus.
class GrnCardHit : public QAbstractButton {
 public:
  GrnCardHit(const QString& name, QWidget* parent) : QAbstractButton(parent) {
    setAccessibleName(name);
    // Strong focus lets a control be reached by Tab as well as by a click.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // Enter presses it as Space does.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      click();
      return;
    }
    QAbstractButton::keyPressEvent(event);
  }
  // Without the focus nothing is drawn, so the card's own painting beneath stays visible.
  void paintEvent(QPaintEvent*) override {
    if (!hasFocus()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Tokens::of(this).brand, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 7, 7);
  }
};

}  // namespace

// Chooses the mildest change the view can be told of. One line more with a valid insertedRow is an
// insertion, which keeps the other rows and their editors; any other change of count, a removal
// included, resets the model; an equal count is reported as changed data. Going from 3 to 4 lines
// with insertedRow 1 inserts at row 1, with -1 it resets. The caller must name the row where the
// new line really stands.
void GrnItemListModel::setLines(const QList<GrnItemModel>& lines, const QList<bool>& serialErrors,
                                const GrnItemCardContext& context, int insertedRow) {
  // Context and cache go first: the signals below make the view ask for heights, and these depend
  // on the bill discount and the total of all lines as well as on the line itself.
  m_context = context;
  m_heights.clear();
  if (lines.size() == m_lines.size() + 1 && insertedRow >= 0 && insertedRow < lines.size()) {
    beginInsertRows(QModelIndex(), insertedRow, insertedRow);
    m_lines = lines;
    m_errors = serialErrors;
    endInsertRows();
    // The figures of the other lines follow the new total.
    emit dataChanged(index(0), index(int(m_lines.size()) - 1));
    return;
  }
  if (lines.size() != m_lines.size()) {
    beginResetModel();
    m_lines = lines;
    m_errors = serialErrors;
    endResetModel();
    return;
  }
  m_lines = lines;
  m_errors = serialErrors;
  // An empty list has no last row to name, so no signal is sent for it.
  if (!m_lines.isEmpty()) emit dataChanged(index(0), index(int(m_lines.size()) - 1));
}

int GrnItemListModel::heightOf(int row, int width) const {
  // Worked out once per line and width: a long note is laid out often.
  if (width != m_heightWidth || m_heights.size() != m_lines.size()) {
    m_heightWidth = width;
    m_heights = QList<int>(m_lines.size(), -1);
  }
  int& h = m_heights[row];
  if (h < 0) h = CardGeometry::of(m_lines.at(row), m_context, width, true).height;
  return h;
}

// A flat list: under a valid parent there are no rows.
int GrnItemListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_lines.size()); }

QVariant GrnItemListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_lines.size()) return {};
  const GrnItemModel& l = m_lines.at(index.row());
  if (role == Qt::DisplayRole) return l.productName;
  if (role == Qt::AccessibleTextRole) {
    const GrnLineMath::CardFigures f =
        GrnLineMath::cardFigures(l, QString(), QString(), l.discountType, m_context.billDiscount, m_context.linesTotal);
    // One arg() call with all four texts replaces the places in a single pass, so a product name
    // that itself contains "%2" is left as it is.
    QString text = QStringLiteral("%1, %2 × %3, %4")
                       .arg(l.productName, GrnNumbers::quantityText(l.quantityReceived),
                            CurrencyNumExt::toCurrencyDisplay(f.cost, m_context.symbol),
                            CurrencyNumExt::toCurrencyDisplay(f.final, m_context.symbol));
    if (cardSerialized(l)) text += QStringLiteral(", ") + GrnCardRules::serialHeader(l);
    return text;
  }
  return {};
}

GrnItemDelegate::GrnItemDelegate(bool isDark, GrnItemHandlers handlers, QObject* parent)
    : QStyledItemDelegate(parent), m_dark(isDark), m_handlers(std::move(handlers)) {}

// The cast takes the index's model as it is, so this delegate must be used on a GrnItemListModel
// directly and not through a proxy model. Before the view has a width, 600 px stands in for it.
QSize GrnItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = static_cast<const GrnItemListModel*>(index.model());
  const int width = option.rect.width() > 0 ? option.rect.width() : 600;
  return {width, model->heightOf(index.row(), width)};
}

void GrnItemDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // A card whose editor shows is painted by the editor itself, the same pixels.
  if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget)) {
    if (const QWidget* editor = view->indexWidget(index); editor && editor->isVisible()) return;
  }
  const auto* model = static_cast<const GrnItemListModel*>(index.model());
  const GrnItemModel& l = model->lineAt(index.row());
  // With no editor there is nothing typed, so the texts are those a card would open with, and the
  // message is empty.
  paintGrnCard(*p, option.rect, l, GrnCardRules::opened(l), QString(), model->serialErrorAt(index.row()),
               model->context(), m_dark);
}

// The row is given to the card, which names its line by it in the handler calls. The card is
// filled at once, so it has its texts and positions before it is first shown.
QWidget* GrnItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  auto* card = new GrnItemCard(index.row(), m_dark, m_handlers, parent);
  setEditorData(card, index);
  return card;
}

// Runs on creation and again when the model reports changed data, which is how an open card learns
// of the line its own edit has produced.
void GrnItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const auto* model = static_cast<const GrnItemListModel*>(index.model());
  if (auto* card = qobject_cast<GrnItemCard*>(editor))
    card->setLine(model->lineAt(index.row()), model->serialErrorAt(index.row()), model->context());
}

void GrnItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex&) const {
  // The editor takes the whole row, gap included, because it paints through the same geometry and
  // needs the same width to wrap alike.
  editor->setGeometry(option.rect);
}

// Builds the controls once; texts, visibility and positions come with setLine. The handlers are
// called without a check, so the ones used here must all be set.
GrnItemCard::GrnItemCard(int row, bool isDark, GrnItemHandlers handlers, QWidget* parent)
    : QWidget(parent), m_row(row), m_dark(isDark), m_handlers(std::move(handlers)) {
  setObjectName(QStringLiteral("grnItemCard"));
  m_remove = new GrnCardHit(QStringLiteral("Remove line"), this);
  m_priceTag = new GrnCardHit(QStringLiteral("Edit Pricing & Discounts"), this);
  m_maxTag = new GrnCardHit(QStringLiteral("Edit Pricing & Discounts"), this);
  m_minus = new GrnCardHit(QStringLiteral("Less"), this);
  m_qty = new GrnCardHit(QStringLiteral("Enter Quantity"), this);
  m_plus = new GrnCardHit(QStringLiteral("More"), this);
  m_discTag = new GrnCardHit(QStringLiteral("Discount type"), this);
  m_scan = new GrnCardHit(QStringLiteral("Scan serial numbers"), this);
  const auto input = [this, isDark](const QString& name, const QString& hint) {
    GrnItemInputFieldOptions o;
    o.isDark = isDark;
    o.hintText = hint;
    o.accessibleName = name;
    // The height CardGeometry gives the input rows.
    o.height = 36;
    o.dense = true;
    return new GrnItemInputField(std::move(o), this);
  };
  m_cost = input(QStringLiteral("Unit Cost"), QStringLiteral("0.00"));
  m_discount = input(QStringLiteral("Discount"), QStringLiteral("0.00"));
  m_serial = input(QStringLiteral("Serial number"), QStringLiteral("Enter serial number..."));
  m_addSerial = PanelParts::filledButton(QStringLiteral("Add"), Tokens::of(isDark).brand, this);
  m_addSerial->setAccessibleName(QStringLiteral("Add serial number"));

  connect(m_remove, &QAbstractButton::clicked, this, [this] { m_handlers.remove(m_row); });
  connect(m_minus, &QAbstractButton::clicked, this, [this] {
    // At the lowest quantity minus() has no value and nothing is reported. Neither button touches
    // m_line: the new quantity arrives with the next setLine.
    if (const auto q = GrnCardRules::minus(m_line.quantityReceived, m_line.isWeighted)) m_handlers.quantity(m_row, *q);
  });
  connect(m_plus, &QAbstractButton::clicked, this,
          [this] { m_handlers.quantity(m_row, GrnCardRules::plus(m_line.quantityReceived, m_line.isWeighted)); });
  // The coroutine gets a guarded pointer, since the list may delete this card while the dialog is
  // open.
  connect(m_qty, &QAbstractButton::clicked, this,
          [this] { runDetached(editQuantity(QPointer<GrnItemCard>(this)), "GrnItemCard.quantity"); });
  for (QAbstractButton* tag : {m_priceTag, m_maxTag})
    connect(tag, &QAbstractButton::clicked, this,
            [this] { runDetached(editPricing(QPointer<GrnItemCard>(this)), "GrnItemCard.pricing"); });
  // textEdited comes from the user's typing and not from setText, so the texts setLine writes are
  // not reported back as edits.
  connect(m_cost->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    m_texts.cost = text;
    update();
    // The text is kept and painted in any case, but a cost goes out just when reportedCost can
    // give one.
    if (const auto v = GrnCardRules::reportedCost(text)) m_handlers.cost(m_row, *v);
  });
  connect(m_discount->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    m_texts.discount = text;
    update();
    m_handlers.discount(m_row, GrnNumbers::read(text), m_texts.discountType);
  });
  connect(m_discTag, &QAbstractButton::clicked, this, [this] {
    // Any type other than "fixed" turns into "fixed". The typed figure stays and is reported under
    // the new type, so "10" as a percentage becomes an amount of 10.
    m_texts.discountType =
        m_texts.discountType == QLatin1String("fixed") ? QStringLiteral("percentage") : QStringLiteral("fixed");
    update();
    m_handlers.discount(m_row, GrnNumbers::read(m_texts.discount), m_texts.discountType);
  });
  connect(m_addSerial, &QPushButton::clicked, this, [this] { addTypedSerial(); });
  connect(m_serial->lineEdit(), &QLineEdit::returnPressed, this, [this] {
    addTypedSerial();
    // The focus returns even when the serial was refused, so the next one can be typed without
    // reaching for the mouse.
    m_serial->lineEdit()->setFocus();
  });
  connect(m_scan, &QAbstractButton::clicked, this,
          [this] { runDetached(scan(QPointer<GrnItemCard>(this)), "GrnItemCard.scan"); });
}

GrnItemCard::~GrnItemCard() = default;

QLineEdit* GrnItemCard::costInput() const { return m_cost->lineEdit(); }
QLineEdit* GrnItemCard::discountInput() const { return m_discount->lineEdit(); }
QLineEdit* GrnItemCard::serialInput() const { return m_serial->lineEdit(); }

void GrnItemCard::setLine(const GrnItemModel& line, bool serialError, const GrnItemCardContext& context) {
  // Must come before m_line is overwritten: followed() weighs the typed texts against both the old
  // line and the new one. The first line has no predecessor and takes its opening texts.
  const GrnCardRules::CardTexts texts =
      m_hasLine ? GrnCardRules::followed(m_texts, m_line, line) : GrnCardRules::opened(line);
  // The message belongs to the product it was raised for and goes when the row now shows another
  // one.
  if (m_hasLine && m_line.productId != line.productId) m_message.clear();
  m_line = line;
  m_hasLine = true;
  m_serialError = serialError;
  m_context = context;
  m_texts = texts;
  // An equal text is left alone, since setting it again could send the cursor to the end while the
  // user is typing in the middle.
  if (m_cost->text() != texts.cost) m_cost->setText(texts.cost);
  if (m_discount->text() != texts.discount) m_discount->setText(texts.discount);
  setAccessibleName(line.productName);
  m_qty->setAccessibleName(
      QStringLiteral("Quantity %1, Enter Quantity").arg(GrnNumbers::quantityText(line.quantityReceived)));
  m_minus->setEnabled(GrnCardRules::minus(line.quantityReceived, line.isWeighted).has_value());
  m_priceTag->setAccessibleName(GrnCardRules::priceTag(line, context.symbol));
  const auto max = GrnCardRules::maxDiscountTag(line, context.symbol);
  // cardTags adds this tag under the same condition, so a hidden button is exactly the one for
  // which place() finds no rectangle.
  m_maxTag->setVisible(max.has_value());
  m_maxTag->setAccessibleName(max.value_or(QString()));
  const bool serialized = cardSerialized(line);
  for (QWidget* w : QList<QWidget*>{m_serial, m_addSerial, m_scan}) w->setVisible(serialized);
  // The crosses must match the serials before place() positions them and builds the tab order from
  // them.
  rebuildChips();
  place();
  update();
}

// Keeps one cross per serial and reuses those that exist. Crosses are tied to positions, not to
// serials: removing the first of three drops the third cross, and the other two then stand for the
// serials that moved up.
void GrnItemCard::rebuildChips() {
  const int wanted = cardSerialized(m_line) ? int(m_line.serialNumbers.size()) : 0;
  // A cross may be the one being clicked: it goes once its click is over.
  while (m_chipCrosses.size() > wanted) {
    QAbstractButton* gone = m_chipCrosses.takeLast();
    gone->hide();
    gone->deleteLater();
  }
  while (m_chipCrosses.size() < wanted) {
    auto* cross = new GrnCardHit(QString(), this);
    // Crosses are added and taken at the end of the list, so the position captured here stays
    // right for the button's whole life.
    const int at = int(m_chipCrosses.size());
    connect(cross, &QAbstractButton::clicked, this, [this, at] {
      if (at >= m_line.serialNumbers.size()) return;
      // The change is made on a copy and reported; the chip stays until the handler's answer comes
      // back as a new line.
      QList<GrnSerialEntry> next = m_line.serialNumbers;
      next.removeAt(at);
      m_handlers.serials(m_row, next);
    });
    // A child added to a window already on screen stays hidden until it is shown.
    cross->show();
    m_chipCrosses.append(cross);
  }
  for (int i = 0; i < wanted; ++i)
    m_chipCrosses.at(i)->setAccessibleName(QStringLiteral("Remove serial ") + cardChipText(m_line.serialNumbers.at(i)));
}

// Lays the invisible buttons and the inputs over the places paintGrnCard draws. It runs after each
// new line and each resize, as both can move tags and chips.
void GrnItemCard::place() {
  const CardGeometry g = CardGeometry::of(m_line, m_context, width());
  m_remove->setGeometry(g.remove);
  const QList<CardTag> tags = cardTags(m_line, m_context.symbol);
  for (int i = 0; i < tags.size() && i < g.tags.size(); ++i) {
    // Found by kind and not by index, because the number of plain tags before them varies from
    // line to line.
    if (tags.at(i).kind == CardTag::price) m_priceTag->setGeometry(g.tags.at(i));
    if (tags.at(i).kind == CardTag::maxDiscount) m_maxTag->setGeometry(g.tags.at(i));
  }
  m_minus->setGeometry(g.minus);
  m_qty->setGeometry(g.qty);
  m_plus->setGeometry(g.plus);
  m_discTag->setGeometry(g.discTag);
  m_cost->setGeometry(g.cost);
  m_discount->setGeometry(g.disc);
  m_serial->setGeometry(g.serialInput);
  m_addSerial->setGeometry(g.add);
  m_scan->setGeometry(g.scan);
  for (int i = 0; i < m_chipCrosses.size() && i < g.chips.size(); ++i) {
    const QRect chip = g.chips.at(i);
    m_chipCrosses.at(i)->setGeometry(QRect(chip.right() - 24, chip.top(), 24, chip.height()));
  }
  // The order follows the card from the tags down to the serials. Removing the line comes last,
  // although its cross sits at the top. It is set anew each time because the number of crosses
  // changes.
  QList<QWidget*> chain{m_priceTag, m_maxTag,           m_minus,   m_qty,
                        m_plus,     m_cost->lineEdit(), m_discTag, m_discount->lineEdit()};
  for (QAbstractButton* c : m_chipCrosses) chain.append(c);
  chain << m_serial->lineEdit() << m_addSerial << m_scan << m_remove;
  PanelParts::setTabChain(chain);
}

void GrnItemCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void GrnItemCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintGrnCard(p, rect(), m_line, m_texts, m_message, m_serialError, m_context, m_dark);
}

// Surrounding spaces are dropped, and a blank input does nothing, leaving any earlier message in
// place.
void GrnItemCard::addTypedSerial() {
  const QString s = m_serial->text().trimmed();
  if (s.isEmpty()) return;
  addSerialValue(s);
}

void GrnItemCard::addSerialValue(const QString& value) {
  const GrnCardRules::SerialAdd r = GrnCardRules::addSerial(m_line.serialNumbers, m_line.quantityReceived, value);
  // Taken over in every case, so the outcome of this attempt replaces the message of the one
  // before.
  m_message = r.message;
  update();
  // No entries means the serial was refused: the typed text stays in the input to be corrected.
  if (!r.entries) return;
  m_serial->setText(QString());
  // The handler may lead the list to rebuild and delete this card, so the guard is checked before
  // any member is used again.
  QPointer<GrnItemCard> self(this);
  m_handlers.serials(m_row, *r.entries);
  if (self && m_serial->isVisible()) m_serial->lineEdit()->setFocus();
}

// Returns whether the scanner should stay open. The received quantity is cut to whole units, so
// 2.5 received takes 2 serials and a third code is turned away with false.
bool GrnItemCard::takeScannedCode(const QString& code) {
  // Counted before the code is added, since the handler may already replace m_line during the
  // call.
  const int held = int(m_line.serialNumbers.size());
  if (held >= static_cast<qint64>(m_line.quantityReceived)) return false;
  addSerialValue(code);
  return GrnCardRules::scanStaysOpen(held, m_line.quantityReceived);
}

// The dialogs and the sheet open over the list, which outlives a card that
// scrolls away; the answer goes to the line by its row.
QCoro::Task<> GrnItemCard::editQuantity(QPointer<GrnItemCard> self) {
  if (!self) co_return;
  // All that is needed after the wait is copied now. From the co_await on, the card may be gone
  // and self is not used again.
  const int row = self->m_row;
  const GrnItemHandlers handlers = self->m_handlers;
  const QPointer<QWidget> list = self->parentWidget();
  QCoro::Task<std::optional<double>> asked = GrnQuantityDialog::ask(list, self->m_line);
  const std::optional<double> q = co_await std::move(asked);
  // Closing the dialog without an answer gives no value, and the line stays as it is. The list is
  // checked too, since it may have been closed meanwhile.
  if (list && q) handlers.quantity(row, *q);
}

// Follows editQuantity: row, handlers and list are copied before the wait. One Pricing carries all
// of the dialog's values to the handler together.
QCoro::Task<> GrnItemCard::editPricing(QPointer<GrnItemCard> self) {
  if (!self) co_return;
  const int row = self->m_row;
  const GrnItemHandlers handlers = self->m_handlers;
  const QPointer<QWidget> list = self->parentWidget();
  QCoro::Task<std::optional<GrnCardRules::Pricing>> asked =
      GrnPricingDialog::ask(list, self->m_line, self->m_context.symbol, self->m_context.currencyCode);
  const std::optional<GrnCardRules::Pricing> p = co_await std::move(asked);
  if (list && p) handlers.pricing(row, *p);
}

QCoro::Task<> GrnItemCard::scan(QPointer<GrnItemCard> self) {
  if (!self) co_return;
  const int row = self->m_row;
  const QPointer<QWidget> viewport = self->parentWidget();
  // No field of the card keeps the focus when the sheet opens.
  if (QWidget* focused = self->focusWidget()) focused->clearFocus();
  QCoro::Task<> sheet = MobileScannerSheet::open(
      viewport,
      [row, viewport](const QString& code) {
        // The card is looked up anew for each code, because the list may have replaced it while
        // the sheet was open. The viewport's parent is the list itself. Without a card for the
        // row, or once takeScannedCode answers false, the sheet is closed.
        auto* list = viewport ? qobject_cast<OnScreenEditorList*>(viewport->parentWidget()) : nullptr;
        auto* card = list ? qobject_cast<GrnItemCard*>(list->editorOf(row)) : nullptr;
        if (card && card->takeScannedCode(code)) return;
        // The sheet on top holds the scanner that reported the code.
        if (OverlayHost* host = OverlayHost::of(viewport))
          if (QWidget* top = host->topContent())
            if (auto* scanner = WidgetLookup::find<MobileScannerSheet>(top)) OverlayHost::dismiss(scanner);
      },
      true);
  co_await std::move(sheet);
}

GrnQuantityDialog::GrnQuantityDialog(const GrnItemModel& line, bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), Radius::large, false), m_line(line), m_dark(isDark) {
  setObjectName(QStringLiteral("grnQuantityDialog"));
  setFixedWidth(360);
  const ColorTokens& t = Tokens::of(isDark);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(24, 22, 24, 18);
  col->setSpacing(12);
  col->addWidget(PanelParts::label(QStringLiteral("Enter Quantity"), AppTextStyles::h3(isDark), this));
  GrnItemInputFieldOptions o;
  o.isDark = isDark;
  o.hintText = QStringLiteral("Enter quantity");
  o.accessibleName = QStringLiteral("Quantity");
  auto* field = new GrnItemInputField(std::move(o), this);
  m_field = field->lineEdit();
  // Together with selectAll below, the present quantity is shown and the first key typed replaces
  // it.
  field->setText(GrnCardRules::quantityDialogText(line.quantityReceived));
  col->addWidget(field);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = PanelParts::textButton(QStringLiteral("Cancel"), t.mutedText, this);
  m_ok = PanelParts::filledButton(QStringLiteral("OK"), t.brand, this);
  m_ok->setMinimumHeight(38);
  buttons->addWidget(cancel);
  buttons->addWidget(m_ok);
  col->addLayout(buttons);
  PanelParts::setTabChain({m_field, cancel, m_ok});
  connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  const auto ok = [this] {
    // Three outcomes: a refused text shows its message and leaves the dialog open, an accepted one
    // closes it with the value, and anything else closes it without one. Whether the line is
    // serialized goes into the judgement. Enter in the field and the OK button share this path.
    const GrnCardRules::QuantityAnswer a = GrnCardRules::readQuantity(m_field->text(), cardSerialized(m_line));
    if (a.kind == GrnCardRules::QuantityAnswer::refuse) {
      AppToast::showError(a.message);
      return;
    }
    if (a.kind == GrnCardRules::QuantityAnswer::accept) OverlayHost::pop(this, a.value);
    else OverlayHost::dismiss(this);
  };
  connect(m_ok, &QPushButton::clicked, this, ok);
  connect(m_field, &QLineEdit::returnPressed, this, ok);
  m_field->setFocus();
  m_field->selectAll();
}

// The line is taken by value: a coroutine keeps its own copy across the wait, where a reference
// into the card could be left dangling.
QCoro::Task<std::optional<double>> GrnQuantityDialog::ask(QWidget* context, GrnItemModel line) {
  OverlayOptions options;
  options.title = QStringLiteral("Enter Quantity");
  auto* dialog = new GrnQuantityDialog(line, PanelParts::isDark(context));
  QCoro::Task<std::optional<double>> shown = OverlayHost::showDialog<double>(context, dialog, std::move(options));
  co_return co_await std::move(shown);
}

// Works on m_values, a copy of the line's pricing; nothing reaches the line before Save hands a
// Pricing back. The fields scroll between a fixed title and fixed buttons, so Save stays in reach
// however many fields are open.
GrnPricingDialog::GrnPricingDialog(const GrnItemModel& line, const QString& symbol, const QString& currencyCode,
                                   bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), Radius::large, false),
      m_dark(isDark),
      m_values(GrnCardRules::pricingOf(line)) {
  setObjectName(QStringLiteral("grnPricingDialog"));
  setFixedWidth(480);
  const ColorTokens& t = Tokens::of(isDark);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 18, 0, 16);
  outer->setSpacing(10);
  auto* title = new QHBoxLayout;
  title->setContentsMargins(22, 0, 22, 0);
  auto* icon = new IconView(LineIcon::tag, TextColors::onSurface(t.brand, isDark), 18, this);
  title->addWidget(icon);
  title->addWidget(PanelParts::label(QStringLiteral("Edit Pricing & Discounts"), AppTextStyles::h3(isDark), this), 1);
  outer->addLayout(title);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget(scroll);
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(22, 0, 22, 0);
  col->setSpacing(10);
  col->addWidget(PanelParts::label(line.productName, AppTextStyles::bodyMedium(isDark).withWeight(600), body,
                                   Qt::AlignLeft, true));
  auto* priceHead = new QHBoxLayout;
  priceHead->addWidget(PanelParts::label(QStringLiteral("Selling Price / Printed MRP"),
                                         AppTextStyles::bodySmall(isDark).withWeight(600), body),
                       1);
  priceHead->addWidget(
      PanelParts::label(QStringLiteral("Apply to all batches"), AppTextStyles::bodySmall(isDark, true), body));
  m_all = new AppSwitch(body);
  m_all->setAccessibleName(QStringLiteral("Apply to all batches"));
  // Set before the signal is connected, so the start state is not written back as a change.
  m_all->setChecked(m_values.applyToAllBatches);
  connect(m_all, &QAbstractButton::toggled, this, [this](bool on) { m_values.applyToAllBatches = on; });
  priceHead->addWidget(m_all);
  col->addLayout(priceHead);
  GrnItemInputFieldOptions o;
  o.isDark = isDark;
  o.prefixText = symbol + QLatin1Char(' ');
  o.hintText = QStringLiteral("0.00");
  o.accessibleName = QStringLiteral("Selling Price / Printed MRP");
  auto* price = new GrnItemInputField(std::move(o), body);
  m_price = price->lineEdit();
  price->setText(m_values.priceText);
  col->addWidget(price);
  DiscountSectionOptions d;
  d.values = {m_values.cashText, m_values.cashType, m_values.cardText, m_values.cardType};
  d.priceText = m_values.priceText;
  d.currencyCode = currencyCode;
  d.isDark = isDark;
  d.initiallyExpanded = true;
  m_discounts = new DiscountSection(std::move(d), body);
  col->addWidget(m_discounts);
  // The discount section holds its own copy of the price, so each keystroke is passed on and its
  // discounts are judged against the price now typed.
  connect(m_price, &QLineEdit::textEdited, this, [this](const QString& text) {
    m_values.priceText = text;
    m_discounts->setPriceText(text);
  });
  col->addStretch(1);
  scroll->setWidget(body);
  PanelParts::seeThrough(scroll);
  // Asked after the body is filled, so its size hint covers all fields. A hint of 400 gives 404 px
  // and no scrolling, one of 700 is capped at 520 and scrolls.
  scroll->setMinimumHeight(std::min(520, body->sizeHint().height() + 4));
  outer->addWidget(scroll, 1);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(22, 0, 22, 0);
  buttons->addStretch();
  auto* cancel = PanelParts::textButton(QStringLiteral("Cancel"), t.mutedText, this);
  m_save = PanelParts::filledButton(QStringLiteral("Save Pricing"), t.brand, this);
  m_save->setMinimumHeight(38);
  buttons->addWidget(cancel);
  buttons->addWidget(m_save);
  outer->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  connect(m_save, &QPushButton::clicked, this, [this] {
    // A discount no sale could honour is refused with the editor's own text.
    if (!m_discounts->validate()) return;
    const DiscountValues& v = m_discounts->values();
    // Starts from m_values to carry the batch switch along; the price and the discounts are then
    // read from their own inputs.
    GrnCardRules::Pricing out = m_values;
    out.priceText = m_price->text();
    out.cashText = v.cashText;
    out.cashType = v.cashType;
    out.cardText = v.cardText;
    out.cardType = v.cardType;
    OverlayHost::pop(this, out);
  });
  m_price->setFocus();
}

// Symbol and currency code are copied into the coroutine like the line, as the card that supplied
// them may be gone before the answer.
QCoro::Task<std::optional<GrnCardRules::Pricing>> GrnPricingDialog::ask(QWidget* context, GrnItemModel line,
                                                                        QString symbol, QString currencyCode) {
  OverlayOptions options;
  options.title = QStringLiteral("Edit Pricing & Discounts");
  auto* dialog = new GrnPricingDialog(line, symbol, currencyCode, PanelParts::isDark(context));
  QCoro::Task<std::optional<GrnCardRules::Pricing>> shown =
      OverlayHost::showDialog<GrnCardRules::Pricing>(context, dialog, std::move(options));
  co_return co_await std::move(shown);
}
