/*
 * Turns a copy of the cart into a read-only bill: customer box, line table, summary rows and
 * total. A new cart, a new currency or a theme change noticed on show each lead to render(), which
 * recolours the card, refills the line model and rebuilds the summary labels from the stored cart.
 * The lines travel as ready-made strings from the cart through the model to a delegate that both
 * measures and paints them, and the list view then takes the sum of the row heights as its own
 * height. Measuring and painting must therefore use the same columns, fonts and gaps, and the
 * theme flag has to be set before either happens. The text getters at the end read back what is on
 * display, not the cart.
 */
#include "features/pos/presentation/widgets/checkout_screen/pos_bill_preview_card.h"

#include "features/pos/presentation/utils/pos_rate_text.h"
#include "features/pos/presentation/widgets/checkout_screen/checkout_card_parts.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QAbstractListModel>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStyledItemDelegate>

#include <cmath>

using checkout_parts::CardIcon;

namespace {

// The four columns share the width 4 : 1 : 2 : 2, the heads and the rows alike.
constexpr int kShares[4] = {4, 1, 2, 2};
// The sum of kShares. Change both together: a smaller number here would make the columns run past
// the right edge of the row.
constexpr int kShareSum = 9;
constexpr int kColumnGap = 8;
constexpr int kRowPadding = 10;
constexpr int kLineGap = 4;

// The x offset and width of each column inside a row of the width.
QList<QPair<int, int>> posBillPreviewCardColumns(int width) {
  // Takes out the three gaps, then splits the rest by share. A width of 384 leaves 360, so the
  // columns are 160, 40, 80 and 80 wide and start at 0, 168, 216 and 304. Division rounds down, so
  // a few pixels may stay free at the right but the columns do not overrun the row. A width under
  // 24 gives four columns of width 0.
  QList<QPair<int, int>> out;
  const int usable = std::max(0, width - kColumnGap * 3);
  int x = 0;
  for (int i = 0; i < 4; ++i) {
    const int w = usable * kShares[i] / kShareSum;
    out.append({x, w});
    x += w + kColumnGap;
  }
  return out;
}

}  // namespace

// What one line row shows, worked out from the cart once.
struct BillLine {
  // Begins with the line's position in the cart, counted from 1, as in "2) ".
  QString name;
  QString badge;         // "SCALE" or "PLU: ..." for a weighed product
  QString discountChip;  // "Item Disc: -..." when discounted
  QString serviceLine;   // "+10% Service Charge"
  // Weighed products end in " kg"; the space matters, since a narrow column breaks the text there.
  QString qty;
  QString wasPrice;  // the struck-through full price when discounted
  // The price after the line discount when wasPrice is set, else the plain price.
  QString unitPrice;
  QString total;
};

class PosBillLinesModel final : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // Replaces all rows in one reset, so an attached view drops what it knew about the old ones.
  // References handed out by line() before this call must not be used after it.
  void setLines(QList<BillLine> lines) {
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
  }
  // Does no range check of its own: the row must lie below rowCount(). The reference points into
  // the model's list and lasts until the next setLines().
  [[nodiscard]] const BillLine& line(int row) const { return m_lines.at(row); }
  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
    // A flat list: only the invisible root has rows, so a valid parent reports none.
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
  }
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= m_lines.size()) return {};
    // This joined text serves accessibility tools and callers asking for plain text. The delegate
    // does not use it; it paints from line().
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
      const BillLine& l = m_lines.at(index.row());
      return QStringList{l.name, l.qty, l.unitPrice, l.total}.join(QStringLiteral(", "));
    }
    return {};
  }

 private:
  QList<BillLine> m_lines;
};

namespace {

struct LineFonts {
  QFont name, badge, chip, small, body, bold;
};

// Both the height calculation and the painting take their fonts from here. A size changed in only
// one of them would make rows too tall or cut their text.
LineFonts lineFonts(bool dark) {
  LineFonts f;
  f.body = AppTextStyles::bodyMedium(dark).font();
  f.bold = AppTextStyles::bodyMedium(dark).withWeight(700).font();
  f.name = f.bold;
  f.badge = AppTextStyles::bodySmall(dark).withSize(10).withWeight(700).font();
  f.chip = AppTextStyles::bodySmall(dark).withSize(11).withWeight(600).font();
  f.small = AppTextStyles::bodySmall(dark).withSize(11).font();
  return f;
}

// The font made smaller (to 60 % at most) until the text fits the width: an
// amount is never wrapped or cut in a narrow column.
QFont fitted(QFont font, const QString& text, int width) {
  // Counts down one pixel at a time and keeps the first size that fits. From 14 px it tries 14
  // down to 9, because 14 * 6 / 10 is 8 and the loop stays above that. If none fits, the smallest
  // size tried is returned. A font sized in points reports -1 here, so the loop does not run and
  // the font comes back unchanged.
  const int full = font.pixelSize();
  for (int size = full; size > full * 6 / 10; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).horizontalAdvance(text) <= width) break;
  }
  return font;
}

// The discount chip's text box: one line when it fits the item cell, else
// wrapped inside it.
QRect chipTextRect(const QFont& font, const QString& text, int itemW) {
  const QFontMetrics fm(font);
  // The 12 pixels are the chip's side padding, 6 on each side, which paint() adds back around this
  // box. The floor of 20 keeps some room for wrapping in a very narrow cell, and the height of
  // 10000 merely means no limit.
  const int inner = std::max(20, itemW - 12);
  return fm.boundingRect(QRect(0, 0, inner, 10000), Qt::TextWordWrap, text);
}

// Paints one bill line across the four columns; its height follows the item
// cell's wrapped name and extra lines.
class BillLineDelegate final : public QStyledItemDelegate {
 public:
  // Rows are looked up in this model by index.row(), so the view has to show this very model and
  // not a sorted or filtered proxy of it.
  BillLineDelegate(const PosBillLinesModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

  // Only stores the flag; the caller has to have the rows measured and painted again afterwards.
  void setDark(bool dark) { m_dark = dark; }
  void setWidthSource(QWidget* view) { m_view = view; }

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The row height depends on where the text wraps, so it is measured at the view's real width.
    // The option's rectangle is used only when no view is set or it has been destroyed.
    const int width = m_view ? m_view->width() : option.rect.width();
    return {width, rowHeight(m_model->line(index.row()), width)};
  }

  // Every vertical step taken here has its counterpart in rowHeight(). A new line or a changed gap
  // must go into both, or the content will run into the next row.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const BillLine& l = m_model->line(index.row());
    const LineFonts f = lineFonts(m_dark);
    const QColor strong = PanelParts::strongText(m_dark);
    const QRect r = option.rect;
    const auto cols = posBillPreviewCardColumns(r.width());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    int y = r.top() + kRowPadding;

    // Item cell.
    const int itemX = r.left() + cols[0].first;
    const int itemW = cols[0].second;
    const QRect nameBox = nameRect(l, itemW);
    p->setFont(f.name);
    p->setPen(strong);
    const QRect drawnName(itemX, y, nameBox.width(), nameBox.height());
    p->drawText(drawnName, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, l.name);
    if (!l.badge.isEmpty()) {
      const QFontMetrics bm(f.badge);
      // The badge follows the name (after its widest line when it wraps).
      const QRect badge(drawnName.right() + 7, y + (QFontMetrics(f.name).height() - bm.height() - 4) / 2,
                        bm.horizontalAdvance(l.badge) + 10, bm.height() + 4);
      QColor fill = checkout_parts::purple(m_dark);
      fill.setAlpha(m_dark ? 60 : 30);
      p->setPen(Qt::NoPen);
      p->setBrush(fill);
      p->drawRoundedRect(badge, 4, 4);
      p->setFont(f.badge);
      p->setPen(checkout_parts::purple(m_dark));
      p->drawText(badge, Qt::AlignCenter, l.badge);
    }
    int itemY = y + nameBox.height();
    if (!l.discountChip.isEmpty()) {
      itemY += kLineGap;
      const QRect text = chipTextRect(f.chip, l.discountChip, itemW);
      // Grows the text box by 12 and 4 pixels; the text is then drawn inset by 6 at the sides and
      // 2 at top and bottom, which gives back exactly the measured box, so the wrapping stays the
      // same.
      const QRect chip(itemX, itemY, text.width() + 12, text.height() + 4);
      QColor fill = checkout_parts::orange(m_dark);
      fill.setAlpha(m_dark ? 55 : 32);
      p->setPen(Qt::NoPen);
      p->setBrush(fill);
      p->drawRoundedRect(chip, 5, 5);
      p->setFont(f.chip);
      // The orange deepened (or lightened) until it reads on its own tint.
      p->setPen(TextColors::readable(checkout_parts::orange(m_dark), fill, PanelParts::surface(m_dark), 5.0));
      p->drawText(chip.adjusted(6, 2, -6, -2), Qt::TextWordWrap | Qt::AlignVCenter | Qt::AlignLeft, l.discountChip);
      itemY += chip.height();
    }
    if (!l.serviceLine.isEmpty()) {
      itemY += kLineGap;
      p->setFont(f.chip);
      p->setPen(checkout_parts::green(m_dark));
      p->drawText(QRect(itemX, itemY, itemW, QFontMetrics(f.chip).height()), Qt::AlignLeft | Qt::AlignVCenter,
                  l.serviceLine);
    }

    // Quantity, unit price and total, on the name's first line.
    const int lineH = QFontMetrics(f.body).height();
    p->setFont(f.body);
    p->setPen(strong);
    int qtyY = y;
    // Normally a single part. When the column is too narrow the number and its unit come as two
    // parts, stacked downwards, and each is shrunk on its own if it is still too wide.
    for (const QString& part : qtyLines(l, cols[1].second)) {
      p->setFont(fitted(f.body, part, cols[1].second));
      p->drawText(QRect(r.left() + cols[1].first, qtyY, cols[1].second, lineH), Qt::AlignHCenter | Qt::AlignVCenter,
                  part);
      qtyY += lineH;
    }
    p->setFont(f.body);
    const QRect priceBox(r.left() + cols[2].first, y, cols[2].second, lineH);
    // A discounted line stacks the old price over the new one with a gap of 2 pixels, the same sum
    // rowHeight() reserves for this cell.
    if (!l.wasPrice.isEmpty()) {
      QFont struck = f.small;
      struck.setStrikeOut(true);
      const int smallH = QFontMetrics(struck).height();
      p->setFont(fitted(struck, l.wasPrice, priceBox.width()));
      p->setPen(PanelParts::mutedText(m_dark));
      p->drawText(QRect(priceBox.left(), y, priceBox.width(), smallH), Qt::AlignRight | Qt::AlignVCenter, l.wasPrice);
      p->setFont(fitted(f.bold, l.unitPrice, priceBox.width()));
      p->setPen(checkout_parts::orange(m_dark));
      p->drawText(QRect(priceBox.left(), y + smallH + 2, priceBox.width(), lineH), Qt::AlignRight | Qt::AlignVCenter,
                  l.unitPrice);
    } else {
      // Relies on the strong pen set before the quantity; nothing in between changes it.
      p->setFont(fitted(f.body, l.unitPrice, priceBox.width()));
      p->drawText(priceBox, Qt::AlignRight | Qt::AlignVCenter, l.unitPrice);
    }
    p->setFont(fitted(f.bold, l.total, cols[3].second));
    // Set again because the discounted branch leaves the orange pen behind.
    p->setPen(strong);
    p->drawText(QRect(r.left() + cols[3].first, y, cols[3].second, lineH), Qt::AlignRight | Qt::AlignVCenter, l.total);

    // A faint rule between rows.
    if (index.row() + 1 < m_model->rowCount()) {
      // Drawn on the row's last pixel line, inside the bottom padding, so it needs no height of
      // its own. The last row goes without, as the divider above the summary follows it.
      QColor rule = PanelParts::neutralBorder(m_dark);
      p->setPen(QPen(rule, 1));
      p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
    p->restore();
  }

 private:
  [[nodiscard]] int nameWidth(const BillLine& l, int itemW) const {
    if (l.badge.isEmpty()) return itemW;
    const LineFonts f = lineFonts(m_dark);
    // Keeps room for the badge beside the name: 6 pixels of gap plus 10 of padding around the
    // badge text make the 16. In paint() the gap is written as right() + 7 because QRect::right()
    // is the last pixel inside the box. The name keeps at least 40 pixels, even if that pushes the
    // badge beyond the cell.
    return std::max(40, itemW - QFontMetrics(f.badge).horizontalAdvance(l.badge) - 16);
  }
  [[nodiscard]] QRect nameRect(const BillLine& l, int itemW) const {
    const LineFonts f = lineFonts(m_dark);
    const int w = nameWidth(l, itemW);
    const QRect bound = QFontMetrics(f.name).boundingRect(QRect(0, 0, w, 10000), Qt::TextWordWrap, l.name);
    // Only the size counts; the caller places the box. The width is that of the widest wrapped
    // line, which is where the badge attaches, and it is capped because one long unbreakable word
    // can measure wider than the space given.
    return {0, 0, std::min(w, bound.width()), bound.height()};
  }
  // The quantity on one line, or the number over its unit when the column is
  // too narrow for both.
  [[nodiscard]] QStringList qtyLines(const BillLine& l, int qtyW) const {
    if (QFontMetrics(lineFonts(m_dark).body).horizontalAdvance(l.qty) <= qtyW) return {l.qty};
    // "1.25 kg" becomes "1.25" over "kg". A quantity without a space stays one part and is left
    // for paint() to shrink.
    return l.qty.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  }
  [[nodiscard]] int qtyHeight(const BillLine& l, int qtyW) const {
    return static_cast<int>(qtyLines(l, qtyW).size()) * QFontMetrics(lineFonts(m_dark).body).height();
  }
  // The tallest cell decides, plus 10 pixels of padding above and below. With a name 40 high, a
  // one-line chip of 15 and a service line of 15, the item cell needs 40 + (4 + 15 + 4) + (4 + 15)
  // = 82, so the row is 102 high unless another cell is taller. The total is left out because it
  // is one body-height line, like the plain price.
  [[nodiscard]] int rowHeight(const BillLine& l, int width) const {
    const LineFonts f = lineFonts(m_dark);
    const auto cols = posBillPreviewCardColumns(width);
    int item = nameRect(l, cols[0].second).height();
    if (!l.discountChip.isEmpty()) item += kLineGap + chipTextRect(f.chip, l.discountChip, cols[0].second).height() + 4;
    if (!l.serviceLine.isEmpty()) item += kLineGap + QFontMetrics(f.chip).height();
    int price = QFontMetrics(f.body).height();
    if (!l.wasPrice.isEmpty()) price = QFontMetrics(f.small).height() + 2 + QFontMetrics(f.bold).height();
    return std::max({item, price, qtyHeight(l, cols[1].second)}) + 2 * kRowPadding;
  }

  const PosBillLinesModel* m_model;
  // Becomes null by itself when the view is destroyed, which sizeHint() checks for.
  QPointer<QWidget> m_view;
  bool m_dark = false;
};

}  // namespace

// The line list: no scroll bar of its own, always as tall as its rows.
class PosBillLinesView final : public QListView {
 public:
  explicit PosBillLinesView(QWidget* parent) : QListView(parent) {
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    // With no bars and no frame the viewport is as wide as the view, and that is the width the
    // delegate measures with.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }

  // Needs the model filled and the delegate's theme set first. Without a model or delegate, or
  // without rows, the height becomes 0.
  void fitToRows() {
    int height = 0;
    if (model() && itemDelegate()) {
      QStyleOptionViewItem option;
      initViewItemOption(&option);
      option.rect = QRect(0, 0, width(), 0);
      for (int row = 0; row < model()->rowCount(); ++row)
        height += itemDelegate()->sizeHint(option, model()->index(row, 0)).height();
    }
    // The minimum is checked too, since the view may happen to have the right height without being
    // fixed to it. Skipping an unchanged height spares the parent layouts another pass.
    if (height != this->height() || minimumHeight() != height) setFixedHeight(height);
    // Runs even when the total height is unchanged, because the single rows may still have moved.
    doItemsLayout();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QListView::resizeEvent(event);
    // Only a new width changes the wrapping. Reacting to height as well would make the view answer
    // the resize caused by its own setFixedHeight().
    if (event->size().width() != event->oldSize().width()) fitToRows();
  }
};

// Builds the fixed frame once. Whatever depends on cart, currency or theme is left to render(),
// called as the last step, so every widget that render() touches has to exist before it.
PosBillPreviewCard::PosBillPreviewCard(MoneyFormatter formatMoney, QString currencySymbol, QWidget* parent)
    : QWidget(parent), m_formatMoney(std::move(formatMoney)), m_symbol(std::move(currencySymbol)) {
  setObjectName(QStringLiteral("billPreviewCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(12);
  m_heading = new QLabel(QStringLiteral("Bill Preview"), this);
  m_heading->setObjectName(QStringLiteral("billPreviewHeading"));
  outer->addWidget(m_heading);

  m_card = new QWidget(this);
  m_card->setObjectName(QStringLiteral("billPreviewBody"));
  m_card->setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(m_card);
  column->setContentsMargins(20, 18, 20, 20);
  column->setSpacing(12);
  outer->addWidget(m_card);
  outer->addStretch(1);

  // Header.
  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  header->addWidget(new IconView(LineIcon::document, Tokens::light().brand, 20, m_card));
  m_title = new QLabel(QStringLiteral("Order Summary"), m_card);
  header->addWidget(m_title, 1);
  column->addLayout(header);

  // Customer box.
  m_customerBox = new QWidget(m_card);
  m_customerBox->setObjectName(QStringLiteral("billCustomerBox"));
  m_customerBox->setAttribute(Qt::WA_StyledBackground);
  auto* customerRow = new QHBoxLayout(m_customerBox);
  customerRow->setContentsMargins(12, 10, 12, 10);
  customerRow->setSpacing(10);
  customerRow->addWidget(new IconView(LineIcon::person, Tokens::light().brand, 22, m_customerBox), 0, Qt::AlignTop);
  auto* customerText = new QVBoxLayout;
  customerText->setSpacing(2);
  m_customerCaption = new QLabel(QStringLiteral("CUSTOMER DETAILS"), m_customerBox);
  customerText->addWidget(m_customerCaption);
  auto* customerLine = new QHBoxLayout;
  customerLine->setSpacing(6);
  m_customer = new QLabel(m_customerBox);
  m_customer->setObjectName(QStringLiteral("billCustomer"));
  m_customer->setWordWrap(true);
  // The name takes the room there is and wraps only when it must; the phone
  // follows at the end of the line.
  customerLine->addWidget(m_customer, 1);
  m_phoneIcon = checkout_parts::iconLabel(CardIcon::phone, Tokens::light().brand, 16, m_customerBox);
  customerLine->addWidget(m_phoneIcon);
  m_phone = new QLabel(m_customerBox);
  m_phone->setObjectName(QStringLiteral("billCustomerPhone"));
  customerLine->addWidget(m_phone);
  customerText->addLayout(customerLine);
  customerRow->addLayout(customerText, 1);
  column->addWidget(m_customerBox);

  // Column heads between two dividers.
  m_dividers.append(PanelParts::divider(false, m_card));
  column->addWidget(m_dividers.last());
  auto* heads = new QHBoxLayout;
  heads->setContentsMargins(0, 0, 0, 0);
  heads->setSpacing(kColumnGap);
  const Qt::Alignment aligns[4] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignRight};
  for (int i = 0; i < 4; ++i) {
    auto* head = new QLabel(m_card);
    head->setAlignment(aligns[i] | Qt::AlignVCenter);
    // Ignoring the text's own width lets the stretch factors alone share out the space. Otherwise
    // a long heading would widen its column and the heads would no longer stand over the painted
    // columns.
    head->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    head->setWordWrap(true);
    heads->addWidget(head, kShares[i]);
    m_heads.append(head);
  }
  column->addLayout(heads);
  m_dividers.append(PanelParts::divider(false, m_card));
  column->addWidget(m_dividers.last());

  // Lines.
  m_model = new PosBillLinesModel(this);
  m_lines = new PosBillLinesView(m_card);
  m_lines->setObjectName(QStringLiteral("billLines"));
  auto* delegate = new BillLineDelegate(m_model, m_lines);
  delegate->setWidthSource(m_lines);
  // The view does not own its delegate; being its parent does that. render() casts this delegate
  // back to BillLineDelegate without a check, so no other type may be installed here.
  m_lines->setItemDelegate(delegate);
  m_lines->setModel(m_model);
  column->addWidget(m_lines);

  // Summary.
  m_dividers.append(PanelParts::divider(false, m_card));
  column->addWidget(m_dividers.last());
  auto* summaryRow = new QHBoxLayout;
  // The spacer takes one share and the summary three, which keeps the summary at the right. In a
  // row of 400 pixels it gets about 300; at 600 its share of about 450 is cut to the maximum of
  // 420.
  summaryRow->addStretch(1);
  auto* summaryColumn = new QVBoxLayout;
  summaryColumn->setSpacing(8);
  m_summary = new QGridLayout;
  m_summary->setHorizontalSpacing(24);
  m_summary->setVerticalSpacing(6);
  m_summary->setColumnStretch(0, 1);
  summaryColumn->addLayout(m_summary);
  m_totalBox = new QWidget(m_card);
  m_totalBox->setObjectName(QStringLiteral("billTotalBox"));
  m_totalBox->setAttribute(Qt::WA_StyledBackground);
  auto* totalRow = new QHBoxLayout(m_totalBox);
  totalRow->setContentsMargins(14, 10, 14, 10);
  totalRow->setSpacing(16);
  m_totalLabel = new QLabel(QStringLiteral("Total Order Value"), m_totalBox);
  // The label and the amount share the box; a narrow box wraps the label and
  // shrinks the amount rather than cutting either.
  m_totalLabel->setWordWrap(true);
  m_totalLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  totalRow->addWidget(m_totalLabel, 1);
  auto* amount = new checkout_parts::FitTextLabel(m_totalBox);
  amount->setObjectName(QStringLiteral("billTotalAmount"));
  amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_totalAmount = amount;
  totalRow->addWidget(m_totalAmount, 1);
  summaryColumn->addWidget(m_totalBox);
  auto* summaryBox = new QWidget(m_card);
  summaryBox->setLayout(summaryColumn);
  summaryBox->setMaximumWidth(420);
  summaryBox->setMinimumWidth(240);
  summaryBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  summaryColumn->setContentsMargins(0, 0, 0, 0);
  summaryRow->addWidget(summaryBox, 3);
  column->addLayout(summaryRow);

  render();
}

PosBillPreviewCard::~PosBillPreviewCard() = default;

// Amounts are kept as finished text in the rows and labels, so a new currency means formatting all
// of them again from the stored cart.
void PosBillPreviewCard::setCurrency(MoneyFormatter formatMoney, QString currencySymbol) {
  m_formatMoney = std::move(formatMoney);
  m_symbol = std::move(currencySymbol);
  render();
}

void PosBillPreviewCard::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The theme is looked up through the widget, so the answer can differ once the card sits in its
  // window. m_dark holds what the last render used, and an unchanged theme costs nothing.
  if (Tokens::of(this).isDark != m_dark) render();
}

// Keeps its own copy, so later changes to the caller's cart appear only after another call. The
// copy also lets a currency or theme change redraw without the caller.
void PosBillPreviewCard::setCart(const CartState& cart) {
  m_cart = cart;
  render();
}

void PosBillPreviewCard::applyColours() {
  const bool dark = m_dark;
  // Style sheets first: setting one again restores the palettes its widgets had
  // when it was first applied, so the text styles go on after them.
  const QColor surface = PanelParts::surface(dark);
  const QColor border = PanelParts::neutralBorder(dark);
  m_card->setStyleSheet(QStringLiteral("QWidget#billPreviewBody { background: %1; border: 1px solid %2;"
                                       " border-radius: 16px; }")
                            .arg(surface.name(), border.name()));
  // The light theme's brand colour serves both themes; only its opacity differs. It is written out
  // as HexArgb because the plain colour name would drop the alpha and give a solid box.
  QColor tint = Tokens::light().brand;
  tint.setAlpha(dark ? 40 : 18);
  m_customerBox->setStyleSheet(QStringLiteral("QWidget#billCustomerBox { background: %1; border-radius: 12px; }")
                                   .arg(tint.name(QColor::HexArgb)));
  QColor totalTint = Tokens::light().brand;
  totalTint.setAlpha(dark ? 60 : 26);
  m_totalBox->setStyleSheet(QStringLiteral("QWidget#billTotalBox { background: %1; border-radius: 10px; }")
                                .arg(totalTint.name(QColor::HexArgb)));
  for (QWidget* divider : m_dividers) divider->setStyleSheet(QStringLiteral("background: %1;").arg(border.name()));

  AppTextStyles::h3(dark).applyTo(m_heading);
  AppTextStyles::bodyLarge(dark).withWeight(700).applyTo(m_title);
  AppTextStyles::bodySmall(dark, true).withSize(11).withWeight(700).applyTo(m_customerCaption);
  AppTextStyles::bodyMedium(dark).withWeight(700).applyTo(m_customer);
  AppTextStyles::bodyMedium(dark, true).applyTo(m_phone);
  for (QLabel* head : m_heads) AppTextStyles::bodySmall(dark, true).withSize(11).withWeight(700).applyTo(head);
  AppTextStyles::bodyLarge(dark).withWeight(700).applyTo(m_totalLabel);
  // In the light theme the brand colour is adjusted against the tint of the box behind it, so
  // totalTint must remain the colour given to m_totalBox above.
  AppTextStyles::h3(dark)
      .withWeight(800)
      .withColor(dark ? ThemeColors::Palette::kBlue300
                      : TextColors::readable(Tokens::light().brand, totalTint, PanelParts::surface(dark), 4.7))
      .applyTo(m_totalAmount);
  checkout_parts::setIconColor(m_phoneIcon, CardIcon::phone, Tokens::light().brand, 16);
}

void PosBillPreviewCard::render() {
  m_dark = Tokens::of(this).isDark;
  applyColours();
  const CartState& cart = m_cart;

  // Customer.
  QString customerLine = QStringLiteral("Walk-in Customer (Default)");
  QString phone;
  if (cart.customer) {
    const PosCustomer& c = *cart.customer;
    const QString customerPhone = c.phone.value_or(QString());
    if (!c.name.isEmpty()) {
      customerLine = c.name;
    } else {
      customerLine = customerPhone.isEmpty() ? QStringLiteral("Unnamed Customer") : customerPhone;
    }
    if (!customerPhone.isEmpty() && customerPhone != c.name) phone = customerPhone;
  }
  m_customer->setText(customerLine);
  m_phone->setText(phone);
  PanelParts::showWhen(m_phone, !phone.isEmpty());
  PanelParts::showWhen(m_phoneIcon, !phone.isEmpty());

  // Heads.
  const QString heads[4] = {QStringLiteral("ITEM NAME"), QStringLiteral("QTY"),
                            QStringLiteral("UNIT PRICE (") + m_symbol + QStringLiteral(")"),
                            QStringLiteral("TOTAL (") + m_symbol + QStringLiteral(")")};
  for (int i = 0; i < 4; ++i) m_heads[i]->setText(heads[i]);

  // Lines.
  QList<BillLine> lines;
  lines.reserve(cart.items.size());
  int position = 0;
  for (const CartItem& item : cart.items) {
    ++position;
    BillLine l;
    // Decides chip, struck price and reduced price together. With price 10, discount 2 per unit
    // and quantity 3, the chip shows -6 and 2 per unit, the price goes from 10 to 8 and the total
    // is 24. With discounts switched off in the cart the same line shows 10 and 30 and no chip.
    const bool discounted = cart.discountsEnabled && item.lineDiscount > 0;
    l.name = QString::number(position) + QStringLiteral(") ") + item.fullDisplayName();
    if (item.product.isWeighted) {
      const QString plu = item.product.pluCode.value_or(QString());
      l.badge = plu.isEmpty() ? QStringLiteral("SCALE") : QStringLiteral("PLU: ") + plu;
    }
    if (discounted) {
      // The line's discount reaches the formatter as the negative amount it is.
      l.discountChip = QStringLiteral("Item Disc: ") + m_formatMoney(-(item.lineDiscount * item.quantity)) +
                       QStringLiteral(" (") + m_formatMoney(item.lineDiscount) + QStringLiteral("/unit)");
    }
    if (item.serviceChargePercent > 0) {
      // Only the label is rounded to a whole percentage: 12.5 reads "+13%".
      l.serviceLine = QStringLiteral("+") + QString::number(std::llround(item.serviceChargePercent)) +
                      QStringLiteral("% Service Charge");
    }
    l.qty = item.formattedQuantity() + (item.product.isWeighted ? QStringLiteral(" kg") : QString());
    if (discounted) {
      l.wasPrice = m_formatMoney(item.unitPrice);
      l.unitPrice = m_formatMoney(item.unitPrice - item.lineDiscount);
    } else {
      l.unitPrice = m_formatMoney(item.unitPrice);
    }
    // A zero discount subtracts nothing, so the switch alone is enough here. The service charge is
    // not part of the line total; it has its own row in the summary.
    const double unit = cart.discountsEnabled ? item.unitPrice - item.lineDiscount : item.unitPrice;
    l.total = m_formatMoney(unit * item.quantity);
    lines.append(std::move(l));
  }
  // Comes before the new lines and the fitting, since the fonts that set the row heights are
  // chosen by theme.
  static_cast<BillLineDelegate*>(m_lines->itemDelegate())->setDark(m_dark);
  m_model->setLines(std::move(lines));
  PanelParts::showWhen(m_lines, m_model->rowCount() > 0);
  // Measures the rows just set at the view's current width. If a layout later gives the view
  // another width, its resizeEvent() measures again.
  m_lines->fitToRows();

  // Summary.
  for (auto& [label, amount] : m_summaryRows) {
    delete label;
    delete amount;
  }
  m_summaryRows.clear();
  QList<QPair<QString, QString>> rows;
  const double lineDiscounts = cart.totalLineDiscounts();
  const double orderDiscount = cart.orderDiscount();
  // With item discounts the rows start from the gross amount and show the reduction; without them
  // a single subtotal is enough.
  if (lineDiscounts > 0) {
    rows.append({QStringLiteral("Gross Subtotal"), m_formatMoney(cart.grossSubtotal())});
    rows.append({QStringLiteral("Item Discounts"), m_formatMoney(-lineDiscounts)});
  } else {
    rows.append({QStringLiteral("Subtotal"), m_formatMoney(cart.subtotal())});
  }
  if (orderDiscount > 0) rows.append({QStringLiteral("Order Discount"), m_formatMoney(-orderDiscount)});
  // A sum of the discounts listed above, not a further deduction: 6 on items and 4 on the order
  // give -10.
  if (lineDiscounts + orderDiscount > 0)
    rows.append({QStringLiteral("Total Discounts"), m_formatMoney(-(lineDiscounts + orderDiscount))});
  const double serviceCharge = cart.totalServiceCharge();
  if (serviceCharge > 0) rows.append({QStringLiteral("Service Charge"), m_formatMoney(serviceCharge)});
  const double tax = cart.taxAmount();
  if (cart.taxRate > 0 && tax > 0)
    rows.append({QStringLiteral("Tax (") + pos_text::rate(cart.taxRate) + QStringLiteral("%)"), m_formatMoney(tax)});
  int row = 0;
  for (const auto& [labelText, amountText] : rows) {
    // Recognises a discount by its formatted text, so the orange colour depends on the formatter
    // putting the minus sign first, ahead of any currency symbol.
    const bool discount = amountText.startsWith(QLatin1Char('-'));
    auto* label = new QLabel(labelText, m_card);
    AppTextStyles::bodyMedium(m_dark, true).applyTo(label);
    auto* amount = new QLabel(amountText, m_card);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TextStyle amountStyle = AppTextStyles::bodyMedium(m_dark).withWeight(600);
    if (discount) amountStyle = amountStyle.withColor(checkout_parts::orange(m_dark));
    amountStyle.applyTo(amount);
    m_summary->addWidget(label, row, 0);
    m_summary->addWidget(amount, row, 1);
    // Shown at once so the page's height measure, made right after a cart
    // change, counts the row.
    label->show();
    amount->show();
    m_summaryRows.append(qMakePair(label, amount));
    ++row;
  }
  // Taken from the cart, not added up from the rows above, which are already rounded or formatted
  // text.
  m_totalAmount->setText(m_formatMoney(cart.grandTotal()));
}

QString PosBillPreviewCard::customerText() const { return m_customer->text(); }

QString PosBillPreviewCard::customerPhoneText() const { return m_phone->text(); }

// Gives four cells per line, in column order. Stacked parts are joined by line breaks in the order
// they are painted, so a discounted price reads as old price, then new price.
QList<QStringList> PosBillPreviewCard::lineRows() const {
  QList<QStringList> out;
  for (int row = 0; row < m_model->rowCount(); ++row) {
    const BillLine& l = m_model->line(row);
    QStringList item{l.name};
    for (const QString* extra : {&l.badge, &l.discountChip, &l.serviceLine})
      if (!extra->isEmpty()) item.append(*extra);
    QStringList price;
    if (!l.wasPrice.isEmpty()) price.append(l.wasPrice);
    price.append(l.unitPrice);
    out.append(QStringList{item.join(QLatin1Char('\n')), l.qty, price.join(QLatin1Char('\n')), l.total});
  }
  return out;
}

QList<QPair<QString, QString>> PosBillPreviewCard::summaryRows() const {
  QList<QPair<QString, QString>> out;
  for (const auto& [label, amount] : m_summaryRows) out.append({label->text(), amount->text()});
  // The total comes last and is added unconditionally, so the result has at least this one entry.
  out.append({m_totalLabel->text(), m_totalAmount->text()});
  return out;
}
