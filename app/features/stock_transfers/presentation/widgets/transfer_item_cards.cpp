/*
 * Shows the lines of a stock transfer as cards and asks for a new quantity in a dialog. One
 * geometry function places the parts of a card, and sizing, painting and the live buttons all read
 * it, so they line up. The delegate paints a full card, controls included; where the view opens an
 * editor, a widget with real buttons covers the row and paints the same card without its controls.
 * Taps go out through the handlers with the row number, and new figures come back through the
 * model, which refreshes the rows or resets the view.
 */
#include "features/stock_transfers/presentation/widgets/transfer_item_cards.h"

#include "features/stock_transfers/presentation/utils/transfer_ui.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/rounded_frame.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kItemPad = 14;
// Counts in the row's height but lies below the card's frame, which keeps neighbouring cards
// apart.
constexpr int kItemGap = 12;

// The other fonts are copies of body or small, so the order matters: a size set on body after the
// copies would not reach them. Ink is passed at each paint call, so the light style serves both
// themes.
struct ItemFonts {
  QFont name, body, small, big, chip;
  ItemFonts() {
    body = AppTextStyles::bodyMedium(false).font();
    body.setPixelSize(13);
    name = body;
    name.setPixelSize(15);
    name.setWeight(QFont::Bold);
    small = body;
    small.setPixelSize(12);
    big = body;
    big.setPixelSize(15);
    big.setWeight(QFont::Bold);
    chip = small;
    chip.setWeight(QFont::Bold);
  }
};

// Built on first use rather than at load, because a QFont needs the running QGuiApplication.
const ItemFonts& itemFonts() {
  static const ItemFonts fonts;
  return fonts;
}

// A stock of 4 takes the whole-number form, while 4.5 keeps two decimals and reads "4.50".
QString itemStockText(double stock) {
  return stock == std::trunc(stock) ? TransferDraft::whole(stock) : QString::number(stock, 'f', 2);
}

// With 1 of 3 serials this reads "Assign Serials (1/3)" and a warning sign, and a complete line
// reads "Serials: 3/3" and a tick. The geometry measures the same text for the chip's width, so a
// new wording resizes the chip by itself.
QString serialChipText(const TransferLineView& v) {
  const QString counts =
      QString::number(v.line.serialsDispatched.size()) + QLatin1Char('/') + QString::number(v.line.requiredSerials());
  return v.line.isComplete() ? QStringLiteral("Serials: ") + counts + QStringLiteral(" \u2713")
                             : QStringLiteral("Assign Serials (") + counts + QStringLiteral(") \u26A0");
}

// Taken from the light tokens in both themes; paintItemChip adapts the label's ink and the
// strength of the tint to the dark one.
QColor serialChipColor(const TransferLineView& v) {
  return v.line.isComplete() ? Tokens::light().success : Tokens::light().warning;
}

// A painted chip: a tint of the colour with its text.
void paintItemChip(QPainter& p, const QRect& r, const QString& text, const QColor& color, bool isDark) {
  RoundedFrame::Look look;
  look.fill = Tokens::withAlpha(color, isDark ? 0.18 : 0.1);
  look.border = Tokens::withAlpha(color, 0.55);
  look.radius = Radius::field;
  RoundedFrame::paint(p, r, look);
  TransferUi::paintText(p, r.adjusted(10, 0, -10, 0), text, itemFonts().chip, TextColors::onSurface(color, isDark),
                        Qt::AlignCenter);
}

}  // namespace

// The source flag changes only the prefix. The stock figure is printed either way, so it must be
// meaningful without a source too.
QString TransferLineView::stockBadge() const {
  const QString unit = TransferDraft::unitOf(line.product);
  return (hasSource ? QStringLiteral("Source Stock: ") : QStringLiteral("Stock: ")) + itemStockText(sourceStock) +
         QLatin1Char(' ') + unit;
}

// Lays the card out from its own origin, with y as the top of the next part. At width 600 without
// a notice y runs 14, 44, 74, 136 and 170, so the card is 170 high and the row 182; the notice
// adds 42 to both. The width never enters the height. Parts that do not apply keep a default,
// empty rectangle.
TransferItemGeometry TransferItemGeometry::of(const TransferLineView& v, int width) {
  TransferItemGeometry g;
  // The floor keeps every width positive on a narrow row: at width 200 the parts are laid out for
  // 240 and run past the card's edge instead of collapsing.
  const int inner = std::max(240, width - kItemPad * 2);
  const int left = kItemPad;
  int y = kItemPad;
  g.remove = QRect(left + inner - 30, y - 3, 30, 30);
  g.name = QRect(left, y, inner - 38, 24);
  y += 30;
  g.badges = QRect(left, y, inner, 22);
  y += 30;
  if (v.overStock()) {
    g.notice = QRect(left, y, inner, 34);
    y += 42;
  }
  g.qtyCaption = QRect(left, y, 140, 18);
  g.minus = QRect(left, y + 22, 32, 32);
  g.box = QRect(left + 38, y + 22, 64, 32);
  g.plus = QRect(left + 108, y + 22, 32, 32);
  if (v.line.isSerialized()) {
    const int x = left + 160;
    g.serialCaption = QRect(x, y, inner - 160, 18);
    // The 24 covers the 10 that paintItemChip trims on each side, with 4 to spare. The chip is
    // capped at the room right of the quantity controls, which is 80 when inner is 240.
    const int chip = QFontMetrics(itemFonts().chip).horizontalAdvance(serialChipText(v)) + 24;
    g.serialChip = QRect(x, y + 22, std::min(chip, inner - 160), 32);
  }
  y += 62;
  g.footer = QRect(left, y, inner, 20);
  y += 20 + kItemPad;
  g.card = QRect(0, 0, width, y);
  g.height = y + kItemGap;
  return g;
}

void TransferLineModel::setViews(QList<TransferLineView> views) {
  // A card keeps the row number it was created with, so open editors cannot outlive a change of
  // count: the reset makes the view drop them, and new ones get the right rows. With an equal
  // count, dataChanged lets the view pass the new data to the open cards through setEditorData, so
  // their buttons stay alive.
  if (views.size() != m_views.size()) {
    beginResetModel();
    m_views = std::move(views);
    endResetModel();
    return;
  }
  m_views = std::move(views);
  // An empty list has no valid first index to report, so going from empty to empty emits nothing.
  if (!m_views.isEmpty()) emit dataChanged(index(0), index(int(m_views.size()) - 1));
}

// Only the root has rows, as Qt expects of a flat list.
int TransferLineModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_views.size()); }

QVariant TransferLineModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const TransferLineView& v = m_views.at(index.row());
  if (role == Qt::DisplayRole) return v.line.product.name;
  // Joins name, quantity with unit, and stock badge, in the manner of "Rice, 3 kg, Stock: 4 kg".
  if (role == Qt::AccessibleTextRole) {
    return v.line.product.name + QStringLiteral(", ") + TransferDraft::whole(v.line.quantity) + QLatin1Char(' ') +
           TransferDraft::unitOf(v.line.product) + QStringLiteral(", ") + v.stockBadge();
  }
  return {};
}

TransferItemDelegate::TransferItemDelegate(bool isDark, TransferLineHandlers handlers, QObject* parent)
    : QStyledItemDelegate(parent), m_dark(isDark), m_handlers(std::move(handlers)) {}

// The cast is unchecked, here and in the other delegate methods, so the view must use a
// TransferLineModel directly and not a proxy over it. A width of 600 stands in until the view
// supplies one.
QSize TransferItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = static_cast<const TransferLineModel*>(index.model());
  const int width = option.rect.width() > 0 ? option.rect.width() : 600;
  return {width, TransferItemGeometry::of(model->viewAt(index.row()), width).height};
}

// Static, so that the delegate and the live card share it and look alike. The geometry starts at
// 0,0, so the painter is first moved to the row's corner, and the restore at the end undoes that
// for the next row.
void TransferItemDelegate::paintCard(QPainter& p, const QRect& row, const TransferLineView& v, int position,
                                     bool isDark, bool withControls) {
  const ColorTokens& t = Tokens::of(isDark);
  const ItemFonts& f = itemFonts();
  const TransferItemGeometry g = TransferItemGeometry::of(v, row.width());
  const QString unit = TransferDraft::unitOf(v.line.product);
  p.save();
  p.translate(row.topLeft());
  p.setRenderHint(QPainter::Antialiasing);
  RoundedFrame::Look frame;
  frame.fill = t.raisedSurface;
  frame.radius = Radius::card;
  // Short stock outranks missing serials: a line with both gets the danger border. The inset below
  // is half the border's width, so 1 for a border of 2.
  if (v.overStock()) {
    frame.border = t.danger;
    frame.borderWidth = 2;
  } else if (v.serialError || TransferDraft::serialsMissing(v.line)) {
    frame.border = t.warning;
    frame.borderWidth = 1.5;
  } else {
    frame.border = t.border;
  }
  frame.inset = frame.borderWidth / 2;
  RoundedFrame::paint(p, g.card, frame);

  TransferUi::paintText(p, g.name, v.line.product.name, f.name, t.text);
  int x = g.badges.left();
  // Without a source the figure is neutral; with one, a stock of zero or less turns the badge to
  // the danger colour.
  const QColor stockColor = !v.hasSource ? t.mutedText : v.sourceStock > 0 ? t.success : t.danger;
  x += Pill::paintTag(p, x, g.badges.center().y(), v.stockBadge(), stockColor, 11) + 6;
  // x moves on past each tag drawn, so a product without a price has its serialized tag where the
  // MRP tag would be.
  if (v.line.product.price > 0) {
    x += Pill::paintTag(
             p, x, g.badges.center().y(),
             QStringLiteral("MRP: ") + CurrencyNumExt::toCurrencyDisplay(v.line.product.price, v.currencySymbol),
             t.mutedText, 11) +
         6;
  }
  if (v.line.isSerialized())
    Pill::paintTag(p, x, g.badges.center().y(), QStringLiteral("SERIALIZED"), ThemeColors::Palette::kViolet500, 11);
  // The geometry fills this rectangle only for an over-stock line, for example 5 wanted with 3 at
  // the source.
  if (!g.notice.isEmpty()) {
    RoundedFrame::Look notice;
    notice.fill = Tokens::withAlpha(t.danger, isDark ? 0.18 : 0.08);
    notice.border = Tokens::withAlpha(t.danger, 0.4);
    notice.radius = Radius::field;
    RoundedFrame::paint(p, g.notice, notice);
    const QColor ink = TextColors::error(isDark);
    LineIcons::paint(p, LineIcon::warning, QRectF(g.notice.left() + 10, g.notice.center().y() - 7, 14, 14), ink);
    TransferUi::paintText(p, g.notice.adjusted(32, 0, -8, 0),
                          QStringLiteral("Transfer quantity (") + TransferDraft::whole(v.line.quantity) +
                              QLatin1Char(' ') + unit + QStringLiteral(") exceeds source stock (") +
                              itemStockText(v.sourceStock) + QLatin1Char(' ') + unit + QStringLiteral(" available)."),
                          f.small, ink);
  }
  TransferUi::paintText(p, g.qtyCaption, QStringLiteral("Qty (") + unit + QLatin1Char(')'), f.small, t.mutedText);
  if (v.line.isSerialized()) {
    TransferUi::paintText(p, g.serialCaption, QStringLiteral("Serial Tracking"), f.small, t.mutedText);
  }
  // The live card passes false, because its child buttons sit on these same rectangles and the
  // controls would otherwise be drawn twice.
  if (withControls) {
    // Greyed from 1 downwards, the same bound at which the live button is disabled.
    TransferUi::paintButton(p, g.minus, QStringLiteral("\u2212"), v.line.quantity <= 1 ? t.border : t.brand, isDark);
    TransferUi::paintButton(p, g.plus, QStringLiteral("+"), t.brand, isDark);
    TransferUi::paintButton(p, g.box, TransferDraft::whole(v.line.quantity), v.overStock() ? t.danger : t.text, isDark);
    if (v.line.isSerialized()) paintItemChip(p, g.serialChip, serialChipText(v), serialChipColor(v), isDark);
    LineIcons::paint(p, LineIcon::close, QRectF(g.remove.center().x() - 8, g.remove.center().y() - 8, 16, 16),
                     TextColors::error(isDark));
  }
  TransferUi::paintText(
      p, g.footer, QStringLiteral("Total Units: ") + TransferDraft::whole(v.line.quantity) + QLatin1Char(' ') + unit,
      f.small, t.mutedText);
  TransferUi::paintText(p, g.footer, QStringLiteral("Transfer Line #") + QString::number(position), f.small,
                        t.mutedText, Qt::AlignRight | Qt::AlignVCenter);
  p.restore();
}

void TransferItemDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = static_cast<const TransferLineModel*>(index.model());
  paintCard(*p, option.rect, model->viewAt(index.row()), index.row() + 1, m_dark, true);
}

QWidget* TransferItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const {
  auto* card = new TransferItemCard(index.row(), m_dark, m_handlers, parent);
  // The constructor leaves the card with a default line, so it is filled before it is handed to
  // the view.
  setEditorData(card, index);
  return card;
}

void TransferItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const auto* model = static_cast<const TransferLineModel*>(index.model());
  if (auto* card = qobject_cast<TransferItemCard*>(editor)) card->setView(model->viewAt(index.row()));
}

void TransferItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex&) const {
  // The editor covers the whole row, gap included. That is the rectangle paint gets as well, so
  // both lay the card out at the same width.
  editor->setGeometry(option.rect);
}

// All four handlers must be set, since the clicks call them untested and an empty std::function
// throws. The clicks read m_view at the time of the tap and so step from the last quantity setView
// brought. No click changes m_view: the number moves only when a new view arrives.
TransferItemCard::TransferItemCard(int row, bool isDark, TransferLineHandlers handlers, QWidget* parent)
    : QWidget(parent), m_row(row), m_dark(isDark), m_handlers(std::move(handlers)) {
  setObjectName(QStringLiteral("transferItemCard"));
  const ColorTokens& t = Tokens::of(isDark);
  m_remove =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Remove line"), TextColors::error(isDark), 30, 16, this);
  m_minus = new TransferUi::CardButton(QStringLiteral("\u2212"), t.brand, isDark, this);
  m_minus->setAccessibleName(QStringLiteral("One fewer"));
  m_box = new TransferUi::CardButton(QString(), t.text, isDark, this);
  m_plus = new TransferUi::CardButton(QStringLiteral("+"), t.brand, isDark, this);
  m_plus->setAccessibleName(QStringLiteral("One more"));
  m_serials = new TransferUi::CardButton(QString(), t.warning, isDark, this);
  connect(m_remove, &QPushButton::clicked, this, [this] { m_handlers.remove(m_row); });
  connect(m_minus, &QPushButton::clicked, this, [this] {
    // Steps from 2 to 1 and stops there; taking the line away is left to the remove button.
    if (m_view.line.quantity > 1) m_handlers.quantity(m_row, m_view.line.quantity - 1);
  });
  connect(m_plus, &QPushButton::clicked, this, [this] {
    // An empty refusal allows the step. Otherwise its text becomes the toast and the quantity
    // handler is not called.
    const QString refusal = TransferDraft::checkPlus(m_view.line, m_view.hasSource, m_view.sourceStock);
    if (!refusal.isEmpty()) {
      AppToast::showError(refusal);
      return;
    }
    m_handlers.quantity(m_row, m_view.line.quantity + 1);
  });
  connect(m_box, &QPushButton::clicked, this, [this] { m_handlers.editQuantity(m_row); });
  connect(m_serials, &QPushButton::clicked, this, [this] { m_handlers.pickSerials(m_row); });
  // Tab runs through the quantity controls and the serial chip first and reaches remove last,
  // although that sits at the top.
  PanelParts::setTabChain({m_minus, m_box, m_plus, m_serials, m_remove});
}

// The view is stored before place() runs, because the chip's width and the controls' height on the
// card follow from it. The update() is needed too, since the name, badges and border are painted
// and not child widgets.
void TransferItemCard::setView(const TransferLineView& view) {
  m_view = view;
  const ColorTokens& t = Tokens::of(m_dark);
  setAccessibleName(view.line.product.name);
  m_minus->setEnabled(view.line.quantity > 1);
  m_box->setText(TransferDraft::whole(view.line.quantity));
  // Reads back the text set just above, so it has to come after it.
  m_box->setAccessibleName(QStringLiteral("Quantity ") + m_box->text() + QStringLiteral(", change"));
  static_cast<TransferUi::CardButton*>(m_box)->setColor(view.overStock() ? t.danger : t.text);
  m_serials->setVisible(view.line.isSerialized());
  m_serials->setText(serialChipText(view));
  static_cast<TransferUi::CardButton*>(m_serials)->setColor(serialChipColor(view));
  place();
  update();
}

// Needed after a new view as well as after a resize: the controls move down by 42 when the notice
// appears, whatever the width.
void TransferItemCard::place() {
  const TransferItemGeometry g = TransferItemGeometry::of(m_view, width());
  m_remove->setGeometry(g.remove);
  m_minus->setGeometry(g.minus);
  m_box->setGeometry(g.box);
  m_plus->setGeometry(g.plus);
  m_serials->setGeometry(g.serialChip);
}

void TransferItemCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void TransferItemCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  TransferItemDelegate::paintCard(p, rect(), m_view, m_row + 1, m_dark, false);
}

// Keeps its own copy of the view, so Confirm checks the entry against the stock as it stood when
// the dialog opened.
TransferQuantityDialog::TransferQuantityDialog(const TransferLineView& view, bool isDark)
    : m_view(view), m_dark(isDark) {
  setObjectName(QStringLiteral("transferQuantityDialog"));
  setMaximumWidth(420);
  const ColorTokens& t = Tokens::of(isDark);
  const QString unit = TransferDraft::dialogUnitOf(view.line.product);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(24, 22, 24, 18);
  col->setSpacing(12);
  col->addWidget(PanelParts::label(QStringLiteral("Update Quantity"), AppTextStyles::h3(isDark), this));
  col->addWidget(PanelParts::label(view.line.product.name, AppTextStyles::bodyMedium(isDark).withWeight(600), this,
                                   Qt::AlignLeft, true));
  if (view.hasSource) {
    const QColor color = view.sourceStock > 0 ? t.success : t.danger;
    col->addWidget(PanelParts::label(
        QStringLiteral("Available at source: ") + TransferDraft::whole(view.sourceStock) + QLatin1Char(' ') + unit,
        AppTextStyles::bodySmall(isDark).withWeight(600).withColor(TextColors::onSurface(color, isDark)), this));
  }
  CustomTextFieldOptions field;
  field.label = QStringLiteral("Quantity to transfer");
  field.initialText = TransferDraft::whole(view.line.quantity);
  field.keyboardType = KeyboardKind::decimal;
  field.isDark = isDark;
  auto* box = new CustomTextField(std::move(field), this);
  m_field = box->lineEdit();
  col->addWidget(box);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = PanelParts::textButton(QStringLiteral("Cancel"), t.mutedText, this);
  m_confirm = PanelParts::filledButton(QStringLiteral("Confirm"), t.brand, this);
  m_confirm->setMinimumHeight(40);
  buttons->addWidget(cancel);
  buttons->addWidget(m_confirm);
  col->addLayout(buttons);
  PanelParts::setTabChain({m_field, cancel, m_confirm});
  connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  // One closure serves the button and the Return key, so both run the same check. The answer is
  // the value the check returns, not the typed text.
  const auto confirm = [this] {
    const TransferDraft::DialogCheck check =
        TransferDraft::checkDialogQuantity(m_view.line, m_field->text(), m_view.hasSource, m_view.sourceStock);
    if (!check.refusal.isEmpty()) AppToast::showError(check.refusal);
    if (check.accepted) OverlayHost::pop(this, check.value);
  };
  connect(m_confirm, &QPushButton::clicked, this, confirm);
  connect(m_field, &QLineEdit::returnPressed, this, confirm);
  m_field->setFocus();
  // With the old quantity selected, the first key typed replaces it.
  m_field->selectAll();
}

void TransferQuantityDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(PanelParts::surface(m_dark));
  p.drawRoundedRect(QRectF(rect()), Radius::large, Radius::large);
}

// The view comes by value because a coroutine keeps its parameters through the wait, whereas a
// reference could be left dangling. The context is used only before the wait.
QCoro::Task<std::optional<double>> TransferQuantityDialog::ask(QWidget* context, TransferLineView view) {
  OverlayOptions options;
  options.title = QStringLiteral("Update Quantity");
  auto* dialog = new TransferQuantityDialog(view, PanelParts::isDark(context));
  QCoro::Task<std::optional<double>> shown = OverlayHost::showDialog<double>(context, dialog, std::move(options));
  co_return co_await std::move(shown);
}
