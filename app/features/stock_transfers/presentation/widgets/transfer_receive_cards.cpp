/*
 * Lays out, paints and runs the cards of the receipt screen: one card for each transfer line, an
 * overview card with the progress and a summary card with the confirm button.
 * ReceiveCardGeometry::of is the one source of positions, used for a row's height, for the painted
 * picture and for placing real widgets, so the three agree for the same state and width. The model
 * reads a list of line states it does not own; the delegate paints each row as a picture until an
 * editor card with live controls lies over it. An edit never alters the card's own state: it goes
 * out through the OnChange callback as a changed copy and shows once setState brings it back. The
 * overview and summary cards take no line states, only totals pushed in through setTotals.
 */
#include "features/stock_transfers/presentation/widgets/transfer_receive_cards.h"

#include "features/stock_transfers/presentation/utils/transfer_ui.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_button.h"
#include "core/widgets/card.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/rounded_frame.h"
#include "session/widgets/location_type_badge.h"
#include "shared/widgets/grn_item_input_field.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Padding inside a card on all sides, and below it the gap that belongs to the row's height but
// not to the card.
constexpr int kReceivePad = 16;
constexpr int kReceiveGap = 12;
constexpr int kSerialChipHeight = 30;

struct ReceiveFonts {
  QFont name, bold, body, small, tag, mono, button;
  ReceiveFonts() {
    body = AppTextStyles::bodyMedium(false).font();
    body.setPixelSize(13);
    name = body;
    name.setPixelSize(15);
    name.setWeight(QFont::Bold);
    bold = body;
    bold.setWeight(QFont::Bold);
    small = body;
    small.setPixelSize(12);
    tag = small;
    tag.setPixelSize(11);
    tag.setWeight(QFont::Bold);
    mono = QFont(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(12);
    button = body;
    button.setWeight(QFont::DemiBold);
  }
};

// A function-local static is built on the first call, not at program start, when a QFont would be
// made before QGuiApplication exists.
const ReceiveFonts& receiveFonts() {
  static const ReceiveFonts fonts;
  return fonts;
}

// Widths measured once per text: every card is laid out again on each change
// of the list, and shaping its texts each time would cost the most.
template <class Measure>
int receiveWidthOf(QHash<QString, int>& held, const QString& text, Measure measure) {
  // The map is keyed by the text alone, so each caller must keep its own: the same text has
  // another width in another font or with other padding. An entry is never dropped or measured
  // again, so it holds only as long as the font does.
  if (const auto at = held.constFind(text); at != held.cend()) return *at;
  const int width = measure();
  held.insert(text, width);
  return width;
}

// The 40 px added to the text cover the insets of paintSerialChip, 30 at the left for the icon and
// 8 at the right, with 2 to spare. A change to either inset must be made in both places, or
// serials get cut.
int chipWidth(const QString& serial) {
  static QHash<QString, int> held;
  return receiveWidthOf(
      held, serial, [&serial] { return QFontMetrics(receiveFonts().mono).horizontalAdvance(serial) + 14 + 6 + 20; });
}

int buttonWidth(const QString& text) {
  static QHash<QString, int> held;
  return receiveWidthOf(held, text,
                        [&text] { return QFontMetrics(TransferUi::buttonFont()).horizontalAdvance(text) + 28; });
}

int statusTagWidth(const QString& text) {
  static QHash<QString, int> held;
  return receiveWidthOf(held, text, [&text] { return Pill::tagWidth(text, 11); });
}

// Height of one caption line. It is also the extra height of a wrapped caption, and paintCard
// takes a caption rectangle taller than this as the sign to wrap.
constexpr int kLossCaptionLine = 20;

// Shared by the geometry, the painter and the live dropdown, so the text that is measured is the
// text that is shown.
QString lossCaptionOf(const TransferReceiveItemState& s) {
  return QStringLiteral("Transit Loss Reason for ") + QString::number(s.missingCount()) +
         QStringLiteral(" Missing Unit(s):");
}

// Drops the fraction towards zero and does not round: 12.9 gives "12".
QString wholeText(double value) { return QString::number(qint64(std::trunc(value))); }

QString receiveAllText(const TransferReceiveItemState& s) {
  return QStringLiteral("Receive All (") + wholeText(s.item.quantityDispatched) + QLatin1Char(')');
}

// The line's status tag: its text and colour.
std::pair<QString, QColor> statusTagOf(const TransferReceiveItemState& s) {
  // The cases are tested in order: nothing missing with at least one verified is "All Verified";
  // nothing missing and nothing verified is "0 Verified"; the rest count what is missing, as in "3
  // Missing". The colours come from the light tokens in dark mode too.
  const ColorTokens& t = Tokens::light();
  if (s.missingCount() == 0 && s.verifiedCount() >= 1) return {QStringLiteral("All Verified"), t.success};
  if (s.missingCount() < 1) return {QStringLiteral("0 Verified"), ThemeColors::Palette::kGray500};
  return {QString::number(s.missingCount()) + QStringLiteral(" Missing"), t.warning};
}

// Empty fields and a cost of zero give no tag, but the kind of line is always there and always
// last. SKU "A1", no barcode, a cost of 12.5 and the symbol "Rs" give "SKU: A1", "Unit Cost: Rs
// 12.50" and the kind.
QStringList tagsOf(const TransferReceiveItemState& s, const QString& symbol) {
  QStringList tags;
  if (!s.item.productSku.isEmpty()) tags << QStringLiteral("SKU: ") + s.item.productSku;
  if (!s.item.productBarcode.isEmpty()) tags << QStringLiteral("Barcode: ") + s.item.productBarcode;
  if (s.item.costPriceSnapshot > 0) {
    tags << QStringLiteral("Unit Cost: ") + symbol + QLatin1Char(' ') +
                QString::number(s.item.costPriceSnapshot, 'f', 2);
  }
  // paintCard finds the serialized tag by this exact text to colour it violet, so the two strings
  // must change together.
  tags << (s.isSerialized() ? QStringLiteral("SERIALIZED") : QStringLiteral("STANDARD QUANTITY"));
  return tags;
}

using TransferUi::paintText;

void paintButtonShape(QPainter& p, const QRect& r, const QString& text, const QColor& color, bool isDark) {
  TransferUi::paintButton(p, r, text, color, isDark);
}

// Used for the painted row and for the live ReceiveSerialChip, so a chip looks the same before and
// after the controls open. A serial not yet verified is shown muted, with an open circle and
// struck through.
void paintSerialChip(QPainter& p, const QRect& r, const QString& serial, bool verified, bool isDark) {
  const ColorTokens& t = Tokens::of(isDark);
  const QColor color = verified ? t.success : t.mutedText;
  RoundedFrame::Look look;
  look.fill = Tokens::withAlpha(color, verified ? 0.14 : 0.08);
  look.border = Tokens::withAlpha(color, 0.5);
  look.radius = kSerialChipHeight / 2.0;
  RoundedFrame::paint(p, r, look);
  const QColor ink = TextColors::onSurface(color, isDark);
  const QRectF icon(r.left() + 10, r.center().y() - 7, 14, 14);
  if (verified) {
    LineIcons::paint(p, LineIcon::check, icon, ink);
  } else {
    p.setPen(QPen(ink, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(icon.adjusted(1.5, 1.5, -1.5, -1.5));
  }
  QFont mono = receiveFonts().mono;
  mono.setStrikeOut(!verified);
  paintText(p, r.adjusted(30, 0, -8, 0), serial, mono, ink);
}

}  // namespace

// Works downwards with y as the next free line, in coordinates that start at the card's own top
// left corner. Rectangles that do not apply to the line's kind or state are left unset, and
// callers test for that with isEmpty.
ReceiveCardGeometry ReceiveCardGeometry::of(const TransferReceiveItemState& s, int width) {
  ReceiveCardGeometry g;
  // Below a width of 232 the inner width stays at 200, which keeps the subtractions further down
  // from giving negative sizes: the count label, inner minus 140, is still 60 wide.
  const int inner = std::max(200, width - kReceivePad * 2);
  const int left = kReceivePad;
  int y = kReceivePad;
  const auto [statusText, statusColor] = statusTagOf(s);
  // The 8 px leave 4 on each side of the tag, which paintCard starts 4 px in. At width 400 with a
  // status width of 100, the status starts at 284 and the header runs from 16 to 276, so 8 px stay
  // between them.
  const int statusWidth = statusTagWidth(statusText) + 8;
  g.status = QRect(left + inner - statusWidth, y, statusWidth, 24);
  g.header = QRect(left, y, inner - statusWidth - 8, 24);
  y += 30;
  g.tags = QRect(left, y, inner, 22);
  y += 34;
  g.caption = QRect(left, y, inner, 20);
  g.subline = QRect(left, y + 22, inner, 18);
  if (!s.isSerialized()) {
    g.receiveAll = QRect(left, y + 48, buttonWidth(receiveAllText(s)), 36);
    const int row = y + 92;
    // The stepper is placed from the right edge inwards: plus, count, minus, and the label gets
    // what is left. At width 400 plus starts at 348, the count at 288 and minus at 252, which
    // leaves 228 for the label.
    g.plus = QRect(left + inner - 36, row, 36, 36);
    g.count = QRect(g.plus.left() - 60, row, 60, 36);
    g.minus = QRect(g.count.left() - 36, row, 36, 36);
    g.countLabel = QRect(left, row, g.minus.left() - left - 8, 36);
    y = row + 36;
  } else {
    g.approveAll = QRect(left, y + 46, buttonWidth(QStringLiteral("Approve All")), 32);
    // QRect::right() is the last pixel inside the rectangle, not the one after it, so adding 9
    // leaves a gap of 8.
    g.clear = QRect(g.approveAll.right() + 9, y + 46, buttonWidth(QStringLiteral("Clear")), 32);
    y += 86;
    if (s.hasSerialSearch()) {
      g.search = QRect(left, y, inner, 36);
      y += 44;
    }
    int x = left;
    int rowTop = y;
    const QStringList shown = s.shownSerials();
    for (const QString& serial : shown) {
      // A serial wider than the card is cut to the inner width, so it takes a row of its own and
      // stays inside.
      const int w = std::min(chipWidth(serial), inner);
      // A chip that would cross the right edge starts a new row. With an inner width of 368 and
      // chips of 120, the first two start at 16 and 144; the third would run from 272 to 392, past
      // 384, so it goes to 16 on a row 38 px lower.
      if (x > left && x + w > left + inner) {
        x = left;
        rowTop += kSerialChipHeight + 8;
      }
      g.chips.append(QRect(x, rowTop, w, kSerialChipHeight));
      x += w + 8;
    }
    // With no serials shown, for example under a filter that matches none, the chip area takes no
    // height.
    y = shown.isEmpty() ? y : rowTop + kSerialChipHeight;
  }
  if (s.missingCount() > 0) {
    y += 14;
    // The caption on two lines where one is too narrow for it (a phone).
    const int extra = TransferUi::textWidth(receiveFonts().bold, lossCaptionOf(s)) > inner - 24 ? kLossCaptionLine : 0;
    // The box keeps 12 px around the choice, which fills 80 of its 104 px. The extra line is added
    // to all three rectangles and to y, so the field under the caption keeps its height when the
    // caption wraps.
    g.lossBox = QRect(left, y, inner, 104 + extra);
    g.lossCaption = QRect(left + 12, y + 12, inner - 24, 20 + extra);
    // The choice with its caption above its box.
    g.lossChoice = QRect(left + 12, y + 12, inner - 24, 80 + extra);
    y += 104 + extra;
  }
  // The card ends at the bottom padding, while the row is 12 px taller so that cards stand apart.
  // A quantity line with nothing missing ends at 208, so its card is 224 high and its row 236; a
  // one-line loss box makes that 342 and 354.
  y += kReceivePad;
  g.card = QRect(0, 0, width, y);
  g.height = y + kReceiveGap;
  return g;
}

// Keeps the pointer, not a copy: the list must outlive the model or be replaced here first. Null
// is allowed and gives an empty model. The heights are dropped within the reset, as a row number
// may now stand for another line.
void TransferReceiveItemModel::setStates(const QList<TransferReceiveItemState>* states) {
  beginResetModel();
  m_states = states;
  m_heights.clear();
  endResetModel();
}

// To be called after the state in the list has been edited. The held height goes before the
// signal, since a view asks for the size again in answer to it; the same signal makes the view
// refresh an open editor through setEditorData. A row out of range is ignored.
void TransferReceiveItemModel::changed(int row) {
  if (row < 0 || row >= rowCount()) return;
  m_heights.remove(row);
  emit dataChanged(index(row), index(row));
}

// Holds one height per row, with the width it was measured at. Another width measures again and
// replaces the entry, so going from 400 to 380 and back measures three times.
int TransferReceiveItemModel::heightAt(int row, int width) const {
  if (const auto at = m_heights.constFind(row); at != m_heights.cend() && at->first == width) return at->second;
  const int height = ReceiveCardGeometry::of(stateAt(row), width).height;
  m_heights.insert(row, {width, height});
  return height;
}

int TransferReceiveItemModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !m_states ? 0 : int(m_states->size());
}

// Serves only the name and a spoken text such as "2. Product, 3 Missing". The delegate does not
// read the line through roles but takes the whole state with stateAt.
QVariant TransferReceiveItemModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !m_states) return {};
  const TransferReceiveItemState& s = m_states->at(index.row());
  if (role == Qt::DisplayRole) return s.item.productName;
  if (role == Qt::AccessibleTextRole) {
    return QString::number(index.row() + 1) + QStringLiteral(". ") +
           (s.item.productName.isEmpty() ? QStringLiteral("Product") : s.item.productName) + QStringLiteral(", ") +
           statusTagOf(s).first;
  }
  return {};
}

TransferReceiveItemDelegate::TransferReceiveItemDelegate(bool isDark, QString currencySymbol, OnChange onChange,
                                                         QObject* parent)
    : QStyledItemDelegate(parent),
      m_dark(isDark),
      m_symbol(std::move(currencySymbol)),
      m_onChange(std::move(onChange)) {}

QSize TransferReceiveItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The cast is unchecked, so the view must hold a TransferReceiveItemModel directly; with a proxy
  // model between them the index would name another class. The same holds for paint and
  // setEditorData.
  const auto* model = static_cast<const TransferReceiveItemModel*>(index.model());
  // Before the view has been laid out the rectangle may have no width, and 600 stands in until the
  // next size request.
  const int width = option.rect.width() > 0 ? option.rect.width() : 600;
  return {width, model->heightAt(index.row(), width)};
}

// Paints one card in two ways. With controls it draws pictures of the buttons, chips and fields,
// for a row that has no editor; without them it draws only what lies behind and between the real
// widgets of a TransferReceiveItemCard. The position is the number shown, counted from 1.
void TransferReceiveItemDelegate::paintCard(QPainter& p, const QRect& row, const TransferReceiveItemState& s,
                                            int position, const QString& symbol, bool isDark, bool withControls) {
  const ColorTokens& t = Tokens::of(isDark);
  const ReceiveFonts& f = receiveFonts();
  const ReceiveCardGeometry g = ReceiveCardGeometry::of(s, row.width());
  p.save();
  // The geometry starts at 0,0, so the painter is moved to the row; save and restore keep that
  // from reaching the next row, which shares the painter.
  p.translate(row.topLeft());
  p.setRenderHint(QPainter::Antialiasing);
  RoundedFrame::Look frame;
  frame.fill = t.raisedSurface;
  const bool missing = s.missingCount() >= 1;
  frame.border = missing ? t.warning : t.border;
  frame.borderWidth = missing ? 1.5 : 1;
  frame.radius = Radius::card;
  RoundedFrame::paint(p, g.card, frame);

  const QString name = s.item.productName.isEmpty() ? QStringLiteral("Product") : s.item.productName;
  paintText(p, g.header, QString::number(position) + QStringLiteral(". ") + name, f.name, t.text);
  const auto [statusText, statusColor] = statusTagOf(s);
  Pill::paintTag(p, g.status.left() + 4, g.status.center().y(), statusText, statusColor, 11);
  int x = g.tags.left();
  for (const QString& tag : tagsOf(s, symbol)) {
    const QColor color = tag == QLatin1String("SERIALIZED") ? ThemeColors::Palette::kViolet500 : t.mutedText;
    // The first tag that does not fit ends the row, so none is painted half. As the kind of line
    // comes last, a narrow card loses that tag first.
    if (x + Pill::tagWidth(tag, 10) > g.tags.right()) break;
    x += Pill::paintTag(p, x, g.tags.center().y(), tag, color, 10) + 6;
  }

  if (!s.isSerialized()) {
    paintText(p, g.caption, QStringLiteral("Physical Count Verification:"), f.bold, t.text);
    paintText(p, g.subline,
              QStringLiteral("Expected from shipment manifest: ") + wholeText(s.item.quantityDispatched) +
                  QStringLiteral(" units"),
              f.small, t.mutedText);
    paintText(p, g.countLabel, QStringLiteral("Units Counted as Good:"), f.body, t.text,
              Qt::AlignRight | Qt::AlignVCenter);
    paintText(p, g.count, wholeText(s.receivedQuantity), f.name, t.text, Qt::AlignCenter);
    if (withControls) {
      paintButtonShape(p, g.receiveAll, receiveAllText(s), t.brand, isDark);
      paintButtonShape(p, g.minus, QStringLiteral("\u2212"), t.brand, isDark);
      paintButtonShape(p, g.plus, QStringLiteral("+"), t.brand, isDark);
    }
  } else {
    paintText(p, g.caption, QStringLiteral("Approve Received Serial Numbers:"), f.bold, t.text);
    paintText(p, g.subline,
              QString::number(s.verifiedSerials.size()) + QStringLiteral(" of ") +
                  QString::number(s.item.serialsDispatched.size()) + QStringLiteral(" serials verified"),
              f.small, t.mutedText);
    if (withControls) {
      paintButtonShape(p, g.approveAll, QStringLiteral("Approve All"), t.success, isDark);
      paintButtonShape(p, g.clear, QStringLiteral("Clear"), t.mutedText, isDark);
      const QStringList shown = s.shownSerials();
      // Chips and serials are matched by index alone. This works because the geometry made its
      // chips from shownSerials of the same state, in the same order.
      for (qsizetype i = 0; i < shown.size() && i < g.chips.size(); ++i) {
        paintSerialChip(p, g.chips[i], shown[i], s.verifiedSerials.contains(shown[i]), isDark);
      }
      // Only the frame of the search field is painted here; it is set only for lines that have a
      // search.
      if (!g.search.isEmpty()) {
        RoundedFrame::Look field;
        field.fill = GrnItemInputField::fillColor(isDark);
        field.border = GrnItemInputField::outlineColor(isDark);
        field.radius = Radius::field;
        RoundedFrame::paint(p, g.search, field);
      }
    }
  }
  if (!g.lossBox.isEmpty()) {
    RoundedFrame::Look box;
    box.fill = Tokens::withAlpha(t.warning, isDark ? 0.14 : 0.08);
    box.border = Tokens::withAlpha(t.warning, 0.4);
    box.radius = Radius::control;
    RoundedFrame::paint(p, g.lossBox, box);
    // The tinted box is painted in both modes, but the caption and field only here, since the live
    // dropdown brings its own and the text would appear twice.
    if (withControls) {
      const QColor ink = TextColors::onSurface(t.warning, isDark);
      if (g.lossCaption.height() > kLossCaptionLine) {
        p.setFont(f.bold);
        p.setPen(ink);
        p.drawText(g.lossCaption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, lossCaptionOf(s));
      } else {
        paintText(p, g.lossCaption, lossCaptionOf(s), f.bold, ink);
      }
      RoundedFrame::Look field;
      field.fill = Tokens::of(isDark).raisedSurface;
      field.border = Tokens::of(isDark).border;
      field.radius = 12;
      const int below = g.lossCaption.height() + 8;
      RoundedFrame::paint(p, g.lossChoice.adjusted(0, below, 0, -4), field);
      paintText(p, g.lossChoice.adjusted(14, below, -30, -4), TransferLossReasons::labelOf(s.lossReason), f.body,
                t.text);
    }
  }
  p.restore();
}

void TransferReceiveItemDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
  // A card with its controls open paints itself over the row.
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  // The card does not fill its background, so a picture painted here as well would show through
  // behind its controls.
  if (view && view->indexWidget(index)) return;
  const auto* model = static_cast<const TransferReceiveItemModel*>(index.model());
  paintCard(*p, option.rect, model->stateAt(index.row()), index.row() + 1, m_symbol, m_dark, true);
}

// The card keeps the row it is made with, both for its number and for reporting edits, so it must
// not live on when rows shift. Its state is set at once, because until then it has no controls.
QWidget* TransferReceiveItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                   const QModelIndex& index) const {
  auto* card = new TransferReceiveItemCard(index.row(), m_dark, m_symbol, m_onChange, parent);
  setEditorData(card, index);
  return card;
}

// Data goes only from the model to the card here. The way back is the OnChange callback, not the
// delegate's usual commit of editor data.
void TransferReceiveItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const auto* model = static_cast<const TransferReceiveItemModel*>(index.model());
  if (auto* card = qobject_cast<TransferReceiveItemCard*>(editor)) card->setState(model->stateAt(index.row()));
}

void TransferReceiveItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                       const QModelIndex&) const {
  // The card takes the whole row, including the gap at the bottom, which paintCard leaves empty.
  editor->setGeometry(option.rect);
}

TransferReceiveItemCard::TransferReceiveItemCard(int row, bool isDark, QString symbol,
                                                 TransferReceiveItemDelegate::OnChange onChange, QWidget* parent)
    : QWidget(parent), m_row(row), m_dark(isDark), m_symbol(std::move(symbol)), m_onChange(std::move(onChange)) {
  setObjectName(QStringLiteral("transferReceiveItemCard"));
  setAutoFillBackground(false);
}

QList<QWidget*> TransferReceiveItemCard::controls() const { return m_controls; }

// Edits a copy and hands it over with the row number, leaving m_state as it was. Without a
// callback the edit is lost, and the card shows no change until setState comes with the new state.
void TransferReceiveItemCard::change(const std::function<void(TransferReceiveItemState&)>& edit) {
  TransferReceiveItemState next = m_state;
  edit(next);
  if (m_onChange) m_onChange(m_row, next);
}

void TransferReceiveItemCard::setState(const TransferReceiveItemState& state) {
  // Stored first, since the steps below build from m_state and not from the argument.
  m_state = state;
  setAccessibleName((state.item.productName.isEmpty() ? QStringLiteral("Product") : state.item.productName) +
                    QStringLiteral(", ") + statusTagOf(state).first);
  // The controls are made again only for another kind of line; the loss
  // choice comes and goes alone, and the chips follow the filter without
  // touching the search.
  const QString base = state.isSerialized() ? QStringLiteral("s") : QStringLiteral("q");
  if (base != m_builtShape) {
    m_builtShape = base;
    // rebuild deletes the chips with the other controls, so the remembered list must go too;
    // otherwise an equal list would count as built and the card would have no chips.
    m_builtChips.clear();
    rebuild();
  }
  syncLossChoice();
  // The separator keeps different lists apart: "AB", "C" and "A", "BC" would be the same text if
  // joined without one.
  const QString chips = state.shownSerials().join(QChar(0x1F));
  if (state.isSerialized() && chips != m_builtChips) {
    m_builtChips = chips;
    rebuildChips();
  }
  for (QWidget* control : m_controls) {
    // The role property tells what a control is, and the casts below rest on it alone. A new
    // control needs its own role, and the "loss" and "chip" roles must stay on the types cast to
    // here.
    const QString role = control->property("role").toString();
    if (role == QLatin1String("minus")) control->setEnabled(state.canStepDown());
    if (role == QLatin1String("plus")) control->setEnabled(state.canStepUp());
    if (role == QLatin1String("chip")) {
      auto* chip = static_cast<QPushButton*>(control);
      const QString serial = chip->property("serial").toString();
      const bool verified = state.verifiedSerials.contains(serial);
      // A click has already flipped the checkable button, so this brings it back to what the state
      // says. setChecked does not emit clicked, so it does not start another edit.
      chip->setChecked(verified);
      chip->setAccessibleName(serial + (verified ? QStringLiteral(", verified") : QStringLiteral(", not verified")));
    }
    if (role == QLatin1String("loss")) {
      auto* choice = static_cast<CustomDropdownField<QString>*>(control);
      if (choice->value() != state.lossReason) choice->setValue(state.lossReason);
      choice->caption()->setText(lossCaptionOf(state));
    }
  }
  // Last, because the steps above may have added or removed controls, and a changed state can move
  // the ones that stayed.
  place();
  update();
}

namespace {

// A serial as a toggle: painted as the card paints it, a real button for the
// keyboard and assistive technology.
class ReceiveSerialChip : public QPushButton {
 public:
  ReceiveSerialChip(const QString& serial, bool isDark, QWidget* parent) : QPushButton(parent), m_dark(isDark) {
    setProperty("role", QStringLiteral("chip"));
    setProperty("serial", serial);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setText(serial);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // The chip's picture is kept: the chips of the cards below a changed card
    // are painted again as they move, hundreds of times in a receipt.
    const qreal ratio = devicePixelRatioF();
    // Everything that changes the picture must be part of the key, or a chip would get the picture
    // of another look. The pixel ratio is in it because a window can move to a screen with another
    // one.
    const QString key = QStringLiteral("transferReceiveChip|%1|%2|%3|%4x%5@%6")
                            .arg(text())
                            .arg(int(isChecked()))
                            .arg(int(m_dark))
                            .arg(width())
                            .arg(height())
                            .arg(ratio);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
      // The pixmap is made in device pixels and then told its ratio, so painting goes on in widget
      // units: a chip of 120 by 30 at ratio 2 has 240 by 60 pixels.
      picture = QPixmap(size() * ratio);
      picture.setDevicePixelRatio(ratio);
      picture.fill(Qt::transparent);
      QPainter draw(&picture);
      draw.setRenderHint(QPainter::Antialiasing);
      paintSerialChip(draw, rect(), text(), isChecked(), m_dark);
      // Ended before the pixmap is handed to the cache, as a pixmap should not be copied while a
      // painter is active on it.
      draw.end();
      QPixmapCache::insert(key, picture);
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(0, 0, picture);
    // The focus ring is drawn over the kept picture and not into it, so focus needs no second
    // entry in the cache.
    if (hasFocus()) {
      p.setPen(QPen(Tokens::of(m_dark).brand, 2));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kSerialChipHeight / 2.0, kSerialChipHeight / 2.0);
    }
  }

 private:
  bool m_dark;
};

}  // namespace

// Makes the fixed controls for one kind of line. The chips and the loss choice are left to
// rebuildChips and syncLossChoice, which setState runs afterwards.
void TransferReceiveItemCard::rebuild() {
  // Deletes at once, not later, so it must not be reached from a signal of one of these controls.
  qDeleteAll(m_controls);
  m_controls.clear();
  const ColorTokens& t = Tokens::of(m_dark);
  const auto button = [&](const QString& text, const QString& role, const QColor& color) {
    QPushButton* b = new TransferUi::CardButton(text, color, m_dark, this);
    b->setProperty("role", role);
    m_controls.append(b);
    // A child added to a parent that is already visible stays hidden until it is shown.
    b->show();
    return b;
  };
  if (!m_state.isSerialized()) {
    connect(button(receiveAllText(m_state), QStringLiteral("receiveAll"), t.brand), &QPushButton::clicked, this,
            [this] { change([](TransferReceiveItemState& s) { s.receiveAll(); }); });
    QPushButton* minus = button(QStringLiteral("\u2212"), QStringLiteral("minus"), t.brand);
    minus->setAccessibleName(QStringLiteral("One unit fewer"));
    connect(minus, &QPushButton::clicked, this, [this] { change([](TransferReceiveItemState& s) { s.stepDown(); }); });
    QPushButton* plus = button(QStringLiteral("+"), QStringLiteral("plus"), t.brand);
    plus->setAccessibleName(QStringLiteral("One unit more"));
    connect(plus, &QPushButton::clicked, this, [this] { change([](TransferReceiveItemState& s) { s.stepUp(); }); });
  } else {
    connect(button(QStringLiteral("Approve All"), QStringLiteral("approveAll"), t.success), &QPushButton::clicked, this,
            [this] { change([](TransferReceiveItemState& s) { s.approveAll(); }); });
    connect(button(QStringLiteral("Clear"), QStringLiteral("clear"), t.mutedText), &QPushButton::clicked, this,
            [this] { change([](TransferReceiveItemState& s) { s.clearSerials(); }); });
    if (m_state.hasSerialSearch()) {
      GrnItemInputFieldOptions o;
      o.hintText = QStringLiteral("Search or filter serial numbers...");
      o.prefixIcon = LineIcon::search;
      o.height = 36;
      o.isDark = m_dark;
      // Each change of the text is an edit like any other, so the chips follow the filter only
      // when the new state comes back through setState.
      o.onChanged = [this](const QString& text) {
        change([text](TransferReceiveItemState& s) { s.serialFilter = text; });
      };
      QPushButton* clearFilter =
          PanelParts::iconButton(LineIcon::close, QStringLiteral("Clear search"), t.mutedText, 28, 14, nullptr);
      // This button belongs to the search field and is not in m_controls; place() finds it among
      // the field's children and decides when it shows.
      clearFilter->setProperty("role", QStringLiteral("clearFilter"));
      o.suffix = clearFilter;
      auto* search = new GrnItemInputField(std::move(o), this);
      connect(clearFilter, &QPushButton::clicked, this, [this, search] {
        search->setText(QString());
        // Empties the filter in the state explicitly, so the result does not depend on whether
        // setting the text reports a change.
        change([](TransferReceiveItemState& s) { s.serialFilter.clear(); });
      });
      search->setText(m_state.serialFilter);
      search->setProperty("role", QStringLiteral("search"));
      m_controls.append(search);
      search->show();
    }
  }
}

// Makes the loss choice when units go missing and removes it when none are. In between the same
// widget stays, and setState only renews its value and caption.
void TransferReceiveItemCard::syncLossChoice() {
  QWidget* held = nullptr;
  for (QWidget* c : m_controls) {
    if (c->property("role").toString() == QLatin1String("loss")) held = c;
  }
  const bool wanted = m_state.missingCount() > 0;
  if (held && !wanted) {
    // Taken out of the list before deletion so that no later loop touches it. It is hidden as well
    // because deleteLater waits for the event loop, and the removal can happen inside the choice's
    // own change signal.
    m_controls.removeOne(held);
    held->hide();
    held->deleteLater();
    PanelParts::setTabChain(m_controls);
  }
  if (!held && wanted) {
    CustomDropdownField<QString>::Options o;
    o.label = lossCaptionOf(m_state);
    o.isDark = m_dark;
    o.value = m_state.lossReason;
    // The item's value is what the state stores as the reason; the label is only what the user
    // reads.
    for (const TransferLossReason& r : TransferLossReasons::all()) {
      o.items.push_back({QString::fromUtf8(r.value), QString::fromUtf8(r.label)});
    }
    o.onChanged = [this](const QString& value) {
      change([value](TransferReceiveItemState& s) { s.lossReason = value; });
    };
    auto* choice = new CustomDropdownField<QString>(std::move(o), this);
    choice->setProperty("role", QStringLiteral("loss"));
    // Narrow cards: the caption wraps, and the box is not widened by the
    // longest reason (the chosen one is elided in it).
    choice->caption()->setWordWrap(true);
    choice->comboBox()->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    choice->comboBox()->setMinimumContentsLength(8);
    // Added at the end, which keeps the reason after the chips in the tab order.
    m_controls.append(choice);
    choice->show();
    PanelParts::setTabChain(m_controls);
  }
}

// Replaces the chips and leaves the other widgets alone, so a search field being typed in keeps
// its focus and cursor. Old chips go through deleteLater, as this can run inside the click of one
// of them.
void TransferReceiveItemCard::rebuildChips() {
  QList<QWidget*> kept;
  for (QWidget* c : m_controls) {
    if (c->property("role").toString() == QLatin1String("chip")) {
      c->hide();
      c->deleteLater();
    } else {
      kept << c;
    }
  }
  // The chips come after "Clear" and the search, before the loss reason.
  QList<QWidget*> chips;
  for (const QString& serial : m_state.shownSerials()) {
    auto* chip = new ReceiveSerialChip(serial, m_dark, this);
    connect(chip, &QPushButton::clicked, this,
            [this, serial] { change([serial](TransferReceiveItemState& s) { s.toggleSerial(serial); }); });
    chips << chip;
    chip->show();
  }
  m_controls.clear();
  for (QWidget* c : kept) {
    // Builds the order again: approve, clear, search, loss with chips a and b becomes approve,
    // clear, search, a, b, loss.
    if (c->property("role").toString() == QLatin1String("loss")) m_controls << chips;
    m_controls << c;
  }
  // Equal sizes mean that no chips went in before a loss choice, so they go at the end. With no
  // chips at all this adds nothing.
  if (m_controls.size() == kept.size()) m_controls << chips;
  PanelParts::setTabChain(m_controls);
}

void TransferReceiveItemCard::place() {
  const ReceiveCardGeometry g = ReceiveCardGeometry::of(m_state, width());
  // Chips take the rectangles in turn, so m_controls must list them in the order of shownSerials.
  // The size check leaves a chip without a rectangle where it is.
  int chip = 0;
  for (QWidget* control : m_controls) {
    const QString role = control->property("role").toString();
    if (role == QLatin1String("receiveAll")) control->setGeometry(g.receiveAll);
    if (role == QLatin1String("minus")) control->setGeometry(g.minus);
    if (role == QLatin1String("plus")) control->setGeometry(g.plus);
    if (role == QLatin1String("approveAll")) control->setGeometry(g.approveAll);
    if (role == QLatin1String("clear")) control->setGeometry(g.clear);
    if (role == QLatin1String("search")) {
      control->setGeometry(g.search);
      for (QPushButton* clear : control->findChildren<QPushButton*>()) {
        // Shown only while there is something to clear; a filter of nothing but spaces counts as
        // empty.
        clear->setVisible(!m_state.serialFilter.trimmed().isEmpty());
      }
    }
    if (role == QLatin1String("chip") && chip < g.chips.size()) control->setGeometry(g.chips[chip++]);
    if (role == QLatin1String("loss")) control->setGeometry(g.lossChoice);
  }
}

void TransferReceiveItemCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Another width can wrap the chips or the loss caption differently, so the whole layout is
  // worked out again.
  place();
}

void TransferReceiveItemCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Controls are left out because the real widgets lie on top. The row counts from 0, the number
  // shown from 1.
  TransferReceiveItemDelegate::paintCard(p, rect(), m_state, m_row + 1, m_symbol, m_dark, false);
}

namespace {

// The verification bar: a progress bar for assistive technology, painted as a
// rounded track and fill (the style's own bar costs more than the whole card).
class ReceiveProgressBar : public QProgressBar {
 public:
  ReceiveProgressBar(bool isDark, QWidget* parent) : QProgressBar(parent), m_dark(isDark) {}
  void setFillColor(const QColor& color) {
    m_fill = color;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF track(rect());
    const double radius = track.height() / 2.0;
    p.setBrush(Tokens::of(m_dark).border);
    p.drawRoundedRect(track, radius, radius);
    const int span = maximum() - minimum();
    // An empty range counts as no progress, which avoids dividing by zero.
    const double part = span > 0 ? double(value() - minimum()) / span : 0;
    if (part <= 0) return;
    p.setBrush(m_fill);
    // The fill is never narrower than the bar is high, so its ends stay round: 1% of a 200 px
    // track 8 px high would be 2 px and is drawn as 8.
    p.drawRoundedRect(QRectF(track.left(), track.top(), std::max(track.height(), track.width() * part), track.height()),
                      radius, radius);
  }

 private:
  bool m_dark;
  QColor m_fill = Tokens::light().brand;
};

}  // namespace

// Builds the parts that stay the same for the transfer. The progress text, tag and bar have no
// content until setTotals is called.
TransferReceiveOverviewCard::TransferReceiveOverviewCard(const StockTransferModel& t, bool isDark, QWidget* parent)
    : QWidget(parent), m_dark(isDark) {
  setObjectName(QStringLiteral("transferReceiveOverviewCard"));
  const ColorTokens& tokens = Tokens::of(isDark);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new Card(isDark, QStringLiteral("receiveOverview"), this);
  outer->addWidget(card);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(18, 16, 18, 16);
  col->setSpacing(12);
  auto* head = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->addWidget(PanelParts::label(t.transferNumber.isEmpty() ? QStringLiteral("Stock Transfer") : t.transferNumber,
                                      AppTextStyles::h3(isDark), card));
  if (t.dispatchedAt) {
    // Wrapped: beside the badge on a phone it would widen the card past the screen.
    titles->addWidget(PanelParts::label(QStringLiteral("Dispatched: ") + TransferUi::dateTimeText(*t.dispatchedAt),
                                        AppTextStyles::bodySmall(isDark, true), card, Qt::AlignLeft, true));
  }
  head->addLayout(titles, 1);
  head->addWidget(TransferUi::statusBadge(t, card), 0, Qt::AlignTop);
  col->addLayout(head);
  auto* route = new QHBoxLayout;
  // Builds one end of the route. An empty location name is replaced by the fallback, and long
  // names wrap so that both halves fit side by side.
  const auto side = [&](const char* caption, const QString& name, const char* fallback, const QString& type) {
    auto* box = new QVBoxLayout;
    box->setSpacing(4);
    box->addWidget(
        PanelParts::label(QString::fromLatin1(caption), AppTextStyles::bodySmall(isDark, true).withWeight(700), card));
    box->addWidget(PanelParts::label(name.isEmpty() ? QString::fromLatin1(fallback) : name,
                                     AppTextStyles::bodyLarge(isDark).withWeight(700), card, Qt::AlignLeft, true));
    box->addWidget(new LocationTypeBadge(type, true, isDark, card), 0, Qt::AlignLeft);
    return box;
  };
  route->addLayout(side("ORIGIN", t.fromLocationName, "Source Branch", t.fromLocationType), 1);
  route->addWidget(new IconView(LineIcon::arrowRight, tokens.brand, 24, card), 0, Qt::AlignVCenter);
  route->addLayout(side("RECEIVING AT", t.toLocationName, "Destination Branch", t.toLocationType), 1);
  col->addLayout(route);
  auto* progressRow = new QHBoxLayout;
  m_progress =
      PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark).withWeight(600), card, Qt::AlignLeft, true);
  m_progress->setObjectName(QStringLiteral("verificationProgress"));
  progressRow->addWidget(m_progress, 1);
  // A holder of its own for the tag, so that setTotals can replace it without disturbing the rest
  // of the row.
  m_tagHost = new QWidget(card);
  auto* tagRow = new QHBoxLayout(m_tagHost);
  tagRow->setContentsMargins(0, 0, 0, 0);
  progressRow->addWidget(m_tagHost);
  col->addLayout(progressRow);
  m_bar = new ReceiveProgressBar(isDark, card);
  // A range of 1000 lets the bar move in steps of a tenth of a percent.
  m_bar->setRange(0, 1000);
  m_bar->setTextVisible(false);
  m_bar->setFixedHeight(8);
  m_bar->setAccessibleName(QStringLiteral("Verification progress"));
  col->addWidget(m_bar);
}

void TransferReceiveOverviewCard::setTotals(const TransferReceiptTotals& totals) {
  const QString text = QStringLiteral("Verification Progress: ") + QString::number(totals.verified) +
                       QStringLiteral(" of ") + QString::number(totals.expected) + QStringLiteral(" Units (") +
                       QString::number(totals.percent()) + QStringLiteral("%)");
  m_progress->setText(text);
  const QString tag = totals.progressTag();
  // The tag widget is made anew only when its text changes, so steps that leave the text alone
  // cost no widget.
  if (tag != m_tag) {
    m_tag = tag;
    auto* row = static_cast<QHBoxLayout*>(m_tagHost->layout());
    // takeAt hands over the layout item, and deleting the item does not delete its widget, so both
    // are deleted here.
    while (QLayoutItem* item = row->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    const ColorTokens& t = Tokens::light();
    const QColor color = totals.percent() >= 100 ? t.success
                         : totals.percent() < 1  ? ThemeColors::Palette::kGray500
                                                 : t.warning;
    row->addWidget(TransferUi::tag(tag, color, m_dark, m_tagHost));
  }
  // A ratio of 0.457 sets the bar to 457 of 1000.
  m_bar->setValue(int(std::round(totals.ratio() * 1000)));
  // The constructor always makes m_bar a ReceiveProgressBar, which the cast relies on. The fill
  // turns green at 100 percent and has the brand colour below that.
  static_cast<ReceiveProgressBar*>(m_bar)->setFillColor(totals.percent() >= 100 ? Tokens::light().success
                                                                                : Tokens::light().brand);
}

QString TransferReceiveOverviewCard::progressText() const { return m_progress->text(); }
QString TransferReceiveOverviewCard::progressTag() const { return m_tag; }

TransferReceiveSummaryCard::TransferReceiveSummaryCard(const StockTransferModel& t, bool isDark,
                                                       std::function<void()> onConfirm, QWidget* parent)
    : QWidget(parent), m_dark(isDark) {
  setObjectName(QStringLiteral("transferReceiveSummaryCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new Card(isDark, QStringLiteral("receiveSummary"), this);
  outer->addWidget(card);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(18, 16, 18, 16);
  col->setSpacing(10);
  col->addWidget(PanelParts::label(QStringLiteral("Receipt Commitment Summary"),
                                   AppTextStyles::bodyLarge(isDark).withWeight(700), card));
  // Adds a row with an empty value and remembers the value under its label; m_values grows in the
  // order of these calls. The row widget is returned so that it can be hidden as a whole.
  const auto row = [&](const char* label, bool bold) {
    auto* line = new QWidget(card);
    auto* l = new QHBoxLayout(line);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(PanelParts::label(QString::fromLatin1(label), AppTextStyles::bodyMedium(isDark, true), line));
    l->addStretch();
    QLabel* value = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark).withWeight(bold ? 700 : 500), line);
    l->addWidget(value);
    m_values.append({QString::fromLatin1(label), value});
    col->addWidget(line);
    return line;
  };
  // The order matters: the code below and setTotals reach the values by position, 0 for the
  // destination up to 4 for the loss. A row put in between shifts those numbers.
  row("Destination Branch", true);
  row("Line Items", false);
  row("Expected Shipment", false);
  row("Verified to Credit", true);
  m_lossRow = row("Transit Loss/Damaged", true);
  m_values[0].second->setText(t.toLocationName);
  m_values[1].second->setText(QString::number(t.items.size()));
  col->addWidget(PanelParts::label(QStringLiteral("Upon confirmation, verified units will be immediately added into ") +
                                       t.toLocationName + QStringLiteral(" available inventory."),
                                   AppTextStyles::bodySmall(isDark, true), card, Qt::AlignLeft, true));
  AppButtonOptions b;
  b.label = QStringLiteral("Verify at least 1 unit to confirm");
  b.fullWidth = true;
  b.isDark = isDark;
  b.onPressed = std::move(onConfirm);
  m_confirm = new AppButton(std::move(b), card);
  m_confirm->setObjectName(QStringLiteral("confirmReceiptButton"));
  col->addWidget(m_confirm);
  // Hidden until setBlocked gives a notice, then shown in place of the confirm button.
  m_blocked = new TransferUi::Panel(Tokens::withAlpha(Tokens::of(isDark).mutedText, 0.08), Tokens::of(isDark).border,
                                    Radius::control, card);
  auto* blockedRow = new QHBoxLayout(m_blocked);
  blockedRow->setContentsMargins(14, 12, 14, 12);
  blockedRow->addWidget(new IconView(LineIcon::padlock, Tokens::of(isDark).mutedText, 18, m_blocked));
  m_blockedLabel = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark, true), m_blocked, Qt::AlignLeft, true);
  blockedRow->addWidget(m_blockedLabel, 1);
  m_blocked->hide();
  col->addWidget(m_blocked);
}

// Writes the changing values, then sets the button to match. With 10 expected, 8 verified and 2
// missing, the loss row shows and the button is orange; with none missing the row is hidden and
// the button green.
void TransferReceiveSummaryCard::setTotals(const TransferReceiptTotals& totals, bool submitting) {
  const ColorTokens& t = Tokens::of(m_dark);
  m_values[2].second->setText(QString::number(totals.expected) + QStringLiteral(" units"));
  m_values[3].second->setText(QString::number(totals.verified) + QStringLiteral(" units"));
  AppTextStyles::bodyMedium(m_dark)
      .withWeight(700)
      .withColor(TextColors::onSurface(t.success, m_dark))
      .applyTo(m_values[3].second);
  m_values[4].second->setText(QString::number(totals.missing) + QStringLiteral(" units"));
  AppTextStyles::bodyMedium(m_dark)
      .withWeight(700)
      .withColor(TextColors::onSurface(t.warning, m_dark))
      .applyTo(m_values[4].second);
  PanelParts::showWhen(m_lossRow, totals.missing >= 1);
  m_confirm->setLabel(totals.confirmLabel());
  m_confirm->setLoading(submitting);
  // Needs at least one verified unit, and stays off while a receipt is being submitted so that a
  // second press cannot send it again.
  m_confirm->setEnabled(!submitting && totals.verified > 0);
  // Grey while nothing is verified (disabled), green for a full receipt, orange with losses.
  m_confirm->setFill(totals.missing < 1 ? std::optional<QColor>(ThemeColors::Palette::kEmerald600)
                                        : std::optional<QColor>(ThemeColors::Palette::kOrange600));
}

// The text alone decides: a notice shows the panel and hides the confirm button, and an empty one
// turns that round.
void TransferReceiveSummaryCard::setBlocked(const QString& notice, bool locked) {
  m_blockedText = notice;
  m_blockedLabel->setText(notice);
  PanelParts::showWhen(m_blocked, !notice.isEmpty());
  PanelParts::showWhen(m_confirm, notice.isEmpty());
  (void)locked;
}

QString TransferReceiveSummaryCard::rowValue(const QString& label) const {
  for (const auto& [name, value] : m_values) {
    // Visibility is asked relative to this card, so the values can be read before the card itself
    // is on screen. A hidden row, such as the loss row with nothing missing, gives an empty
    // string, as does an unknown label.
    if (name == label && value->isVisibleTo(const_cast<TransferReceiveSummaryCard*>(this))) return value->text();
  }
  return {};
}
