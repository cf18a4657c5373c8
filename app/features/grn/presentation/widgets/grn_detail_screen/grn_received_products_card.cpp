/*
 * Turns the lines of a goods received note into painted table rows. The model holds the lines and
 * works out a row's texts on first request, keeping them until the lines or the catalogue names
 * change. The delegate draws those texts, and it shares its column arithmetic with the header band
 * so that both line up. The card joins the parts: it fills the model first, then picks one row
 * height for the whole list. An activated row comes back to the card, which either hands the
 * product's id to the given function or shows a dialog.
 */
#include "features/grn/presentation/widgets/grn_detail_screen/grn_received_products_card.h"

#include "features/grn/presentation/utils/grn_detail_rules.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_detail_parts.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <array>

namespace R = GrnDetailRules;

namespace {

constexpr int kGrnLinesPadH = 14;
// The shares add up to 11, the divisor in grnLinesColumns, so a changed share needs a changed
// divisor too.
constexpr std::array<int, 4> kGrnLinesShares = {4, 1, 3, 3};

// The four columns' rectangles inside a row or the header band.
std::array<QRect, 4> grnLinesColumns(const QRect& box) {
  const QRect inner = box.adjusted(kGrnLinesPadH, 0, -kGrnLinesPadH, 0);
  const int gap = 8;
  // Three gaps part the four columns; a box too narrow for them leaves no room rather than a
  // negative one.
  const int room = std::max(0, inner.width() - gap * 3);
  std::array<QRect, 4> out;
  int x = inner.left();
  for (int i = 0; i < 4; ++i) {
    // The last column takes what is left, so the pixels lost to whole division end up there and
    // its right edge meets the padding. A box 400 wide has 372 inside and 348 to share: 126, 31
    // and 94, then 97 for the last.
    const int w = i == 3 ? inner.right() + 1 - x : room * kGrnLinesShares[i] / 11;
    out[i] = QRect(x, inner.top(), std::max(0, w), inner.height());
    x += w + gap;
  }
  return out;
}

// The tinted band naming the columns.
class GrnLinesHeader final : public QWidget {
 public:
  explicit GrnLinesHeader(bool isDark, QWidget* parent) : QWidget(parent), m_dark(isDark) {
    setObjectName(QStringLiteral("grnLinesHeader"));
    // The column names are painted, not labels, so the widget itself has to carry them for a
    // screen reader.
    setAccessibleName(QStringLiteral("PRODUCT, QTY, UNIT COST, TOTAL"));
    setFixedHeight(36);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath band;
    const QRectF r = QRectF(rect());
    band.addRoundedRect(r, Radius::control, Radius::control);
    QColor tint = GrnDetailParts::primary(m_dark);
    tint.setAlphaF(m_dark ? 0.16 : 0.07);
    p.fillPath(band, tint);
    TextStyle style = AppTextStyles::bodySmall(m_dark, true).withSize(11).withWeight(700);
    style.letterSpacing = 0.5;
    p.setFont(style.font());
    p.setPen(style.color);
    const std::array<QRect, 4> cols = grnLinesColumns(rect());
    const std::array<const char*, 4> names = {"PRODUCT", "QTY", "UNIT COST", "TOTAL"};
    // These alignments have to match the ones GrnLinesDelegate::paint uses for its cells, or the
    // names no longer stand over their values.
    const std::array<Qt::Alignment, 4> align = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignRight};
    for (int i = 0; i < 4; ++i) p.drawText(cols[i], align[i] | Qt::AlignVCenter, QString::fromLatin1(names[i]));
  }

 private:
  bool m_dark;
};

// Paints a whole row from the model's prepared texts. Colours and fonts are settled in the
// constructor, so painting many rows does not look them up again; a change of theme therefore
// needs a new delegate. The view owns it as its parent.
class GrnLinesDelegate final : public QStyledItemDelegate {
 public:
  GrnLinesDelegate(const GrnProductLinesModel* model, FitListView* view, bool isDark)
      : QStyledItemDelegate(view), m_model(model), m_view(view), m_dark(isDark) {
    const ColorTokens& t = Tokens::of(isDark);
    m_text = t.text;
    m_muted = PanelParts::mutedText(isDark);
    m_divider = t.border;
    m_purple = GrnDetailParts::purple(isDark);
    m_green = TextColors::onSurface(GrnDetailParts::green(isDark), isDark);
    m_brand = t.brand;
    m_bold = AppTextStyles::bodyMedium(isDark).withWeight(700).font();
    m_body = AppTextStyles::bodyMedium(isDark).font();
    m_small = AppTextStyles::bodySmall(isDark, true).font();
    m_struck = m_small;
    m_struck.setStrikeOut(true);
  }

  // The height comes from the view and not from the row, which keeps all rows equal;
  // GrnReceivedProductsCard::setLines sets it.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), m_view->rowHeight()};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const GrnProductLinesModel::Row& row = m_model->rowAt(index.row());
    const QRect r = option.rect;
    p->save();
    if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus)) {
      QColor hover = m_brand;
      hover.setAlphaF(option.state & QStyle::State_HasFocus ? 0.10 : 0.05);
      p->fillRect(r, hover);
    }
    p->setPen(m_divider);
    p->drawLine(r.left() + kGrnLinesPadH, r.bottom(), r.right() - kGrnLinesPadH, r.bottom());
    const std::array<QRect, 4> cols = grnLinesColumns(r.adjusted(0, 8, 0, -8));
    // The list's height decides the layout, not this row's own content. At 66 a row without
    // serials or discount still starts at the top, while at 48 the single line is centred: 32
    // pixels remain inside the padding, so a font 20 high starts 6 down.
    const bool two = m_view->rowHeight() > GrnReceivedProductsCard::kRowHeight;
    const int firstH = QFontMetrics(m_bold).height();
    // Both line boxes carry only a top and a height; the lambda below takes left and width from
    // the column.
    const QRect line1(0, cols[0].top() + (two ? 0 : (cols[0].height() - firstH) / 2), 0, firstH);
    const QRect line2(0, line1.bottom() + 5, 0, QFontMetrics(m_small).height() + 2);
    const auto at = [](const QRect& col, const QRect& line) {
      return QRect(col.left(), line.top(), col.width(), line.height());
    };

    // PRODUCT: the name, its chip and the chevron; then the serials and the discount.
    QRect nameBox = at(cols[0], line1);
    // Chip and chevron get their room before the name is cut, so a long name cannot push them into
    // the next column. In a column 126 wide, a chip of 50 takes 56 and the chevron 18, which
    // leaves 52 for the name.
    int chipRoom = row.chip.isEmpty() ? 0 : Pill::tagWidth(row.chip) + 6;
    const int chevronRoom = row.linked ? 18 : 0;
    const QFontMetrics boldMetrics(m_bold);
    const int nameRoom = std::max(0, nameBox.width() - chipRoom - chevronRoom);
    const QString name = boldMetrics.elidedText(row.name, Qt::ElideRight, nameRoom);
    p->setFont(m_bold);
    p->setPen(m_text);
    p->drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, name);
    int x = nameBox.left() + boldMetrics.horizontalAdvance(name) + 6;
    if (!row.chip.isEmpty()) {
      x += Pill::paintTag(*p, x, nameBox.center().y(), row.chip, m_purple) + 4;
    }
    if (row.linked) {
      LineIcons::paint(*p, LineIcon::chevronRight, QRectF(x, nameBox.center().y() - 7, 14, 14), m_muted);
    }
    if (two) {
      QRect second = at(cols[0], line2);
      const int discRoom = row.discount.isEmpty() ? 0 : Pill::tagWidth(row.discount) + 6;
      if (!row.serials.isEmpty()) {
        p->setFont(m_small);
        p->setPen(m_muted);
        const QFontMetrics sm(m_small);
        // The serials give way to the discount tag, which then starts right after the text as
        // drawn, or at the column's left edge if there is none.
        const QString serials = sm.elidedText(row.serials, Qt::ElideRight, std::max(0, second.width() - discRoom));
        p->drawText(second, Qt::AlignLeft | Qt::AlignVCenter, serials);
        second.setLeft(second.left() + sm.horizontalAdvance(serials) + (serials.isEmpty() ? 0 : 6));
      }
      if (!row.discount.isEmpty()) Pill::paintTag(*p, second.left(), second.center().y(), row.discount, m_green);
    }

    // QTY, UNIT COST, TOTAL.
    p->setFont(m_body);
    p->setPen(m_text);
    p->drawText(at(cols[1], line1), Qt::AlignHCenter | Qt::AlignVCenter, row.quantity);
    // Amounts are cut on the left, so their last digits stay at the right edge of the column.
    p->drawText(at(cols[2], line1), Qt::AlignRight | Qt::AlignVCenter,
                QFontMetrics(m_body).elidedText(row.unitCost, Qt::ElideLeft, cols[2].width()));
    p->setFont(m_bold);
    p->drawText(at(cols[3], line1), Qt::AlignRight | Qt::AlignVCenter,
                boldMetrics.elidedText(row.total, Qt::ElideLeft, cols[3].width()));
    // The undiscounted figures need the second line, so they are drawn only in the high layout.
    if (two && !row.discount.isEmpty()) {
      p->setFont(m_struck);
      p->setPen(m_muted);
      const QFontMetrics sm(m_struck);
      p->drawText(at(cols[2], line2), Qt::AlignRight | Qt::AlignVCenter,
                  sm.elidedText(row.base, Qt::ElideLeft, cols[2].width()));
      p->drawText(at(cols[3], line2), Qt::AlignRight | Qt::AlignVCenter,
                  sm.elidedText(row.gross, Qt::ElideLeft, cols[3].width()));
    }
    // The view paints its rows with the same painter, so the font and pen set here must not reach
    // the next one.
    p->restore();
  }

 private:
  const GrnProductLinesModel* m_model;
  FitListView* m_view;
  bool m_dark;
  QColor m_text, m_muted, m_divider, m_purple, m_green, m_brand;
  QFont m_bold, m_body, m_small, m_struck;
};

// "No Saved Product": the line is not in the catalogue.
class GrnNotLinkedDialog final : public SurfacePanel {
 public:
  // Has no answer to give: the button just dismisses the dialog, which the waiting showNotLinked
  // takes as its end.
  GrnNotLinkedDialog(const QString& name, bool isDark)
      : SurfacePanel(PanelParts::surface(isDark), Radius::large, false) {
    setObjectName(QStringLiteral("grnNoSavedProductDialog"));
    setMaximumWidth(400);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(Spacing::xl, 22, Spacing::xl, 18);
    col->setSpacing(Spacing::md);
    col->addWidget(new IconView(LineIcon::warning, GrnDetailParts::amber(isDark), 36, this), 0, Qt::AlignHCenter);
    col->addWidget(
        PanelParts::label(QStringLiteral("No Saved Product"), AppTextStyles::h3(isDark), this, Qt::AlignHCenter));
    QLabel* text = PanelParts::label(R::notLinkedText(name), AppTextStyles::bodyMedium(isDark, true), this,
                                     Qt::AlignHCenter, true);
    text->setObjectName(QStringLiteral("grnNotLinkedText"));
    col->addWidget(text);
    auto* ok = PanelParts::filledButton(QStringLiteral("Got it"), Tokens::light().brand, this);
    col->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  }
};

}  // namespace

GrnProductLinesModel::GrnProductLinesModel(QObject* parent) : QAbstractListModel(parent) {}

// Drops every prepared text and makes one empty slot per line. Lines and slots must stay equal in
// number, because rowAt indexes the slots unchecked; both change inside the reset, so a view does
// not see them out of step. The catalogue names are kept.
void GrnProductLinesModel::setLines(const QList<GrnItemModel>& lines, const QString& symbol) {
  beginResetModel();
  m_lines = lines;
  m_symbol = symbol;
  m_rows.assign(static_cast<std::size_t>(lines.size()), std::nullopt);
  endResetModel();
}

void GrnProductLinesModel::setCatalogue(QHash<QString, QString> namesById) {
  // Equal names leave the prepared rows alone and cause no repaint.
  if (namesById == m_names) return;
  m_names = std::move(namesById);
  for (auto& row : m_rows) row.reset();
  // The number of rows is unchanged, so a data change is enough and the view keeps its current
  // row. An empty list has no last index to name.
  if (!m_lines.isEmpty()) emit dataChanged(index(0), index(static_cast<int>(m_lines.size()) - 1));
}

int GrnProductLinesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

bool GrnProductLinesModel::anyTwoLines() const {
  // Reads the lines directly, so asking does not fill the row cache, and stops at the first line
  // that needs the room.
  for (const GrnItemModel& line : m_lines) {
    if (line.discount > 0 || !R::serialsText(line).isEmpty()) return true;
  }
  return false;
}

// Fills the slot on first use, which is why the slots are mutable in a const method. The caller
// must pass a row within range. The returned reference holds only until setLines or setCatalogue
// clears the slots.
const GrnProductLinesModel::Row& GrnProductLinesModel::rowAt(int row) const {
  std::optional<Row>& slot = m_rows[static_cast<std::size_t>(row)];
  if (slot) return *slot;
  const GrnItemModel& line = m_lines.at(row);
  Row r;
  // An id the catalogue lacks gives an empty name here, and displayName then chooses among what
  // the line offers.
  r.name = R::displayName(line, m_names.value(line.productId));
  if (line.isWeighted)
    r.chip = line.pluCode.isEmpty() ? QStringLiteral("SCALE") : QStringLiteral("PLU: ") + line.pluCode;
  r.linked = R::isLinked(line.productId);
  r.serials = R::serialsText(line);
  r.discount = R::discountText(line, m_symbol);
  r.quantity = R::quantityText(line).trimmed();
  r.unitCost = m_symbol + CurrencyNumExt::toCurrencyFormat(line.costPrice);
  r.total = m_symbol + CurrencyNumExt::toCurrencyFormat(line.totalCost);
  if (line.discount > 0) {
    // The price before the discount is the original cost if one is stored above zero, else the
    // line's own cost. With a cost of 100, an original of 120 gives a base of 120; an original of
    // 0 or none gives 100.
    const double base =
        line.originalCostPrice && *line.originalCostPrice > 0 ? *line.originalCostPrice : line.costPrice;
    r.base = QStringLiteral("Base: ") + m_symbol + CurrencyNumExt::toCurrencyFormat(base);
    r.gross = QStringLiteral("Gross: ") + m_symbol + CurrencyNumExt::toCurrencyFormat(line.grossTotal());
  }
  slot = std::move(r);
  return *slot;
}

// The delegate paints from rowAt and does not come through here; these roles serve other readers
// of the model, such as a screen reader. The row number is checked first because rowAt does not
// check it.
QVariant GrnProductLinesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& r = rowAt(index.row());
  if (role == Qt::DisplayRole) return r.name;
  if (role == Qt::AccessibleTextRole) {
    QString text = r.name + QStringLiteral(", quantity ") + r.quantity + QStringLiteral(", unit cost ") + r.unitCost +
                   QStringLiteral(", total ") + r.total;
    if (!r.discount.isEmpty()) text += QStringLiteral(", ") + r.discount;
    if (!r.serials.isEmpty()) text += QStringLiteral(", ") + r.serials;
    return text;
  }
  return {};
}

GrnReceivedProductsCard::GrnReceivedProductsCard(bool isDark, OpenProduct openProduct, QWidget* parent)
    : QWidget(parent), m_dark(isDark), m_open(std::move(openProduct)) {
  setObjectName(QStringLiteral("grnReceivedProductsCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(Spacing::sm);
  outer->addWidget(GrnDetailParts::heading(QStringLiteral("Received Products"), isDark, this));
  GrnDetailParts::CardFrame frame = GrnDetailParts::card(isDark, "grnProductsFrame", this);
  frame.column->setContentsMargins(Spacing::sm, Spacing::sm, Spacing::sm, Spacing::sm);
  frame.column->setSpacing(0);
  frame.column->addWidget(new GrnLinesHeader(isDark, frame.card));
  m_model = new GrnProductLinesModel(this);
  m_list = new FitListView(kRowHeight, QStringLiteral("Received products"), frame.card);
  m_list->setObjectName(QStringLiteral("grnProductLines"));
  m_list->setModel(m_model);
  // The delegate keeps plain pointers to the model and the list, so both must exist before it and
  // outlive its painting.
  m_list->setItemDelegate(new GrnLinesDelegate(m_model, m_list, isDark));
  m_list->setOnActivated([this](int row) { activate(row); });
  frame.column->addWidget(m_list);
  outer->addWidget(frame.card);
}

void GrnReceivedProductsCard::setLines(const QList<GrnItemModel>& lines, const QString& symbol) {
  m_model->setLines(lines, symbol);
  // Must follow the model's update, since anyTwoLines reads the new lines. One discounted line
  // among ten makes all ten rows 66 high.
  m_list->setRowHeight(m_model->anyTwoLines() ? kTwoLineRowHeight : kRowHeight);
}

void GrnReceivedProductsCard::setCatalogue(QHash<QString, QString> namesById) {
  // Names do not affect whether a second line is needed, so the row height stays as it is.
  m_model->setCatalogue(std::move(namesById));
}

void GrnReceivedProductsCard::activate(int row) {
  // A row number may come from any caller, and neither lineAt nor rowAt tolerates one out of
  // range.
  if (row < 0 || row >= m_model->rowCount()) return;
  const GrnItemModel& line = m_model->lineAt(row);
  if (R::isLinked(line.productId)) {
    if (m_open) m_open(line.productId);
    return;
  }
  // The dialog names the product as the row does. The coroutine takes the name by value, so it
  // does not depend on the cached row while the dialog is open.
  runDetached(showNotLinked(this, m_model->rowAt(row).name, m_dark), "GrnReceivedProductsCard.notLinked");
}

QCoro::Task<> GrnReceivedProductsCard::showNotLinked(QWidget* context, QString name, bool isDark) {
  OverlayOptions options;
  options.title = QStringLiteral("No Saved Product");
  co_await OverlayHost::showDialog<bool>(context, new GrnNotLinkedDialog(name, isDark), options);
}
