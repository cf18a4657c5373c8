/*
 * Builds the whole table once, in the constructor, from the list it is given; no method updates it
 * afterwards. Each line becomes a LineRow, a button whose layout holds the item column, quantity,
 * price and total, and whose texts list records the item column's strings as their labels are
 * added. A click follows the id captured when the row was built: a linked row calls the host's
 * callback, any other starts showNotLinked as a detached coroutine that opens NotLinkedDialog.
 * m_rows keeps the rows in the order of the items, which is what rowTexts indexes.
 */
#include "shared/widgets/preview_line_items_list.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/compact_amount_text.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/preview_card_box.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Stretch factors used by the header and by every row, so both divide their width in the same
// proportion. They add up to 9: with 360 pixels to share and no minimum size in the way, the
// columns get 160, 40, 80 and 80.
constexpr int kItemShare = 4;
constexpr int kQtyShare = 1;
constexpr int kPriceShare = 2;
constexpr int kTotalShare = 2;

// One line of the table: the whole row is the tap target.
class LineRow : public QAbstractButton {
 public:
  LineRow(bool dark, QWidget* parent) : QAbstractButton(parent), m_dark(dark) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Has Qt repaint the row when the pointer enters or leaves it; paintEvent relies on that to
    // show and clear the hover tint.
    setAttribute(Qt::WA_Hover);
  }
  // Filled by the PreviewLineItemsList constructor next to the labels, in the same order, and read
  // back by rowTexts. A label added to the item column without its text here would be missing from
  // that answer.
  QStringList texts;

 protected:
  // Paints only the tint, since the labels are child widgets that draw themselves on top. An idle
  // row paints nothing. Focus takes precedence over hover and press, with 10% of the brand colour
  // instead of 5%.
  void paintEvent(QPaintEvent*) override {
    if (!underMouse() && !hasFocus() && !isDown()) return;
    QPainter p(this);
    QColor fill = Tokens::light().brand;
    fill.setAlphaF(hasFocus() ? 0.10 : 0.05);
    p.fillRect(rect(), fill);
  }
  // The layout decides the size, so a row grows with the texts it holds; the fixed sizes count
  // only while no layout is set.
  QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(200, 40); }
  QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(100, 30); }

 private:
  bool m_dark;
};

// The message shown for a custom line. It quotes the line's title, and its button asks OverlayHost
// to dismiss the panel instead of closing or deleting it directly.
class NotLinkedDialog : public SurfacePanel {
 public:
  NotLinkedDialog(const QString& title, bool dark) : SurfacePanel(PanelParts::surface(dark), 18, false) {
    setObjectName(QStringLiteral("noSavedProductDialog"));
    setMaximumWidth(400);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(12);
    col->addWidget(new IconView(LineIcon::warning, Tokens::light().warning, 36, this), 0, Qt::AlignHCenter);
    col->addWidget(
        PanelParts::label(QStringLiteral("No Saved Product"), AppTextStyles::h3(dark), this, Qt::AlignHCenter));
    col->addWidget(PanelParts::label(
        QStringLiteral("\"") + title +
            QStringLiteral("\" is a custom line item and is not linked to a saved product in your catalogue. Only "
                           "items added via the product catalogue can be viewed here."),
        AppTextStyles::bodyMedium(dark, true), this, Qt::AlignHCenter, true));
    auto* ok = PanelParts::filledButton(QStringLiteral("Got it"), Tokens::light().brand, this);
    col->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  }
};

// Makes a label that mouse events pass through, so hover and clicks reach the row below as if the
// label were not there.
QLabel* cellLabel(const QString& text, const TextStyle& style, QWidget* parent, Qt::Alignment align) {
  QLabel* l = PanelParts::label(text, style, parent, align);
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  return l;
}

}  // namespace

// The optional is tested before it is read, so a line without an id is simply not linked. An id of
// 23 digits, or one with a letter past f, also counts as custom. The expression is static and so
// is built once for all calls.
bool PreviewLineItemsList::isLinked(const DocumentItemModel& line) {
  static const QRegularExpression id(QStringLiteral("^[0-9a-fA-F]{24}$"));
  return line.productId && id.match(*line.productId).hasMatch();
}

// The whole-number test is exact, with no tolerance: 3.0 gives "3", while 2.999 keeps its decimals
// and is rounded to "3.00".
QString PreviewLineItemsList::quantityText(double q) {
  return q == std::floor(q) ? QString::number(q, 'f', 0) : QString::number(q, 'f', 2);
}

// A zero or negative discount gives no text. Any type other than "fixed" is shown as a percentage.
QString PreviewLineItemsList::discountText(const DocumentItemModel& line, const QString& symbol) {
  if (line.discount <= 0) return QString();
  if (line.discountType == QLatin1String("fixed")) {
    return QStringLiteral("Discount: -") + symbol + QString::number(line.discount, 'f', 2);
  }
  // The money amount is the gap between the gross price and totalPrice(), not the percentage
  // worked out again, so it follows the model's own calculation. For 4 at 25.00 with a
  // totalPrice() of 90.00, the gap is 100 - 90 = 10.00.
  const double amount = line.quantity * line.unitPrice - line.totalPrice();
  return QStringLiteral("Discount: -") + QString::number(line.discount, 'f', 1) + QStringLiteral("% (-") + symbol +
         QString::number(amount, 'f', 2) + QStringLiteral(")");
}

PreviewLineItemsList::PreviewLineItemsList(const QString& title, const QList<DocumentItemModel>& items,
                                           const QString& symbol, OnProductTap onProductTap, bool onSheet, bool dark,
                                           QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("previewLineItemsList"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(8);
  outer->addWidget(PreviewCardBox::heading(title, dark, this));
  auto* box = new QFrame(this);
  box->setObjectName(QStringLiteral("lineItemsBox"));
  PreviewCardBox::style(box, onSheet, dark);
  auto* col = new QVBoxLayout(box);
  // One pixel is kept free on each side so that the header's fill and the rows' tint do not cover
  // the edge of the box.
  col->setContentsMargins(1, 1, 1, 1);
  col->setSpacing(0);

  auto* header = new QWidget(box);
  header->setObjectName(QStringLiteral("lineItemsHeader"));
  // Asks Qt to paint the style sheet's background on this bare QWidget. The rule selects by object
  // name, which keeps it off the labels inside.
  header->setAttribute(Qt::WA_StyledBackground, true);
  header->setStyleSheet(QStringLiteral("QWidget#lineItemsHeader { background: %1; "
                                       "border-top-left-radius: 11px; border-top-right-radius: 11px; }")
                            .arg(Tokens::rgba(Tokens::of(dark).brand, dark ? 0.18 : 0.07)));
  auto* h = new QHBoxLayout(header);
  h->setContentsMargins(14, 10, 14, 10);
  const TextStyle headStyle = AppTextStyles::bodySmall(dark, true).withWeight(700);
  h->addWidget(cellLabel(QStringLiteral("ITEM"), headStyle, header, Qt::AlignLeft), kItemShare);
  h->addWidget(cellLabel(QStringLiteral("QTY"), headStyle, header, Qt::AlignHCenter), kQtyShare);
  h->addWidget(cellLabel(QStringLiteral("PRICE"), headStyle, header, Qt::AlignRight), kPriceShare);
  h->addWidget(cellLabel(QStringLiteral("TOTAL"), headStyle, header, Qt::AlignRight), kTotalShare);
  col->addWidget(header);

  const TextStyle body = AppTextStyles::bodyMedium(dark);
  const TextStyle small = AppTextStyles::bodySmall(dark, true);
  const QColor red = TextColors::error(dark);
  for (int i = 0; i < items.size(); ++i) {
    const DocumentItemModel& line = items.at(i);
    // Dividers go between rows only: three lines get two, and a single line gets none.
    if (i > 0) col->addWidget(PanelParts::divider(dark, box));
    auto* row = new LineRow(dark, box);
    row->setAccessibleName(line.title);
    auto* rh = new QHBoxLayout(row);
    rh->setContentsMargins(14, 10, 14, 10);
    rh->setSpacing(8);
    auto* item = new QWidget(row);
    // Covers the column's children too, including the chevron, which is not made by cellLabel.
    item->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* ic = new QVBoxLayout(item);
    ic->setContentsMargins(0, 0, 0, 0);
    ic->setSpacing(3);
    // Worked out once and used for both the chevron and the click below, so the mark on the row
    // agrees with what a press does.
    const bool linked = isLinked(line);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(4);
    QLabel* titleLabel = cellLabel(line.title, body.withWeight(600), item, Qt::AlignLeft);
    titleLabel->setWordWrap(true);
    titleRow->addWidget(titleLabel);
    if (linked) titleRow->addWidget(new IconView(LineIcon::chevronRight, Tokens::light().brand, 14, item));
    titleRow->addStretch();
    ic->addLayout(titleRow);
    row->texts << line.title;
    // Adds the label and records its text in one step, which keeps the two in the same order. It
    // captures by reference and is called only within this pass of the loop.
    const auto addText = [&](const QString& text, const TextStyle& style) {
      QLabel* l = cellLabel(text, style, item, Qt::AlignLeft);
      l->setWordWrap(true);
      ic->addWidget(l);
      row->texts << text;
    };
    if (line.description && !line.description->isEmpty()) addText(*line.description, small);
    if (!line.warrantyDuration.trimmed().isEmpty()) {
      addText(QStringLiteral("Warranty: ") + line.warrantyDuration,
              small.withColor(Tokens::light().brand).withWeight(600));
    }
    if (!line.serialNumbers.isEmpty()) {
      QStringList units;
      // Serials of one unit are joined by a slash and units by a comma: a unit with A1 and A2
      // followed by one with B1 reads "A1 / A2, B1".
      for (const GrnSerialEntry& unit : line.serialNumbers) units << unit.serials.join(QStringLiteral(" / "));
      addText(QStringLiteral("Serials: ") + units.join(QStringLiteral(", ")), small.withColor(Tokens::light().brand));
    }
    // The fraction is cut off, not rounded: 2.7 returned shows as 2.
    if (line.returnedQuantity > 0) {
      const QString text =
          QStringLiteral("Returned Qty: ") + QString::number(static_cast<qint64>(std::trunc(line.returnedQuantity)));
      // Added without addText because the tag needs a tinted background and left alignment, so
      // that the tint is only as wide as the text. Its text must therefore be recorded by hand
      // below.
      QLabel* tag = cellLabel(text, small.withColor(red).withWeight(700), item, Qt::AlignLeft);
      tag->setStyleSheet(tag->styleSheet() + QStringLiteral("QLabel { background: %1; border-radius: "
                                                            "4px; padding: 1px 6px; }")
                                                 .arg(Tokens::rgba(red, 0.10)));
      ic->addWidget(tag, 0, Qt::AlignLeft);
      row->texts << text;
    }
    if (!line.returnedSerials.isEmpty()) {
      addText(QStringLiteral("Returned Serials: ") + line.returnedSerials.join(QStringLiteral(" / ")),
              small.withColor(red));
    }
    if (const QString discount = discountText(line, symbol); !discount.isEmpty()) {
      addText(discount, small.withColor(red).withWeight(700));
    }
    rh->addWidget(item, kItemShare);
    // Quantity, price and total are aligned to the top, which keeps them beside the title when the
    // item column runs to several lines.
    rh->addWidget(cellLabel(quantityText(line.quantity), body, row, Qt::AlignHCenter | Qt::AlignTop), kQtyShare);
    auto* price = new CompactAmountText(line.unitPrice, symbol, body, Qt::AlignRight, row);
    rh->addWidget(price, kPriceShare, Qt::AlignTop);
    auto* total = new CompactAmountText(line.totalPrice(), symbol, body.withWeight(600), Qt::AlignRight, row);
    rh->addWidget(total, kTotalShare, Qt::AlignTop);

    // Copies for the click handler, because the reference to the line must not outlive this
    // constructor. The id stays empty for a custom line even when the model holds one in another
    // form.
    const std::optional<QString> productId = linked ? line.productId : std::nullopt;
    const QString lineTitle = line.title;
    connect(row, &QAbstractButton::clicked, this, [this, productId, lineTitle, onProductTap] {
      if (productId) {
        // A linked row without a callback does nothing; it does not fall through to the dialog.
        if (onProductTap) onProductTap(*productId);
        return;
      }
      runDetached(showNotLinked(this, lineTitle), "PreviewLineItemsList.notLinked");
    });
    m_rows << row;
    col->addWidget(row);
  }
  outer->addWidget(box);
}

// The cast relies on the constructor putting nothing but LineRow objects into m_rows. An index out
// of range gives an empty list.
QStringList PreviewLineItemsList::rowTexts(int row) const {
  auto* r = row >= 0 && row < m_rows.size() ? static_cast<LineRow*>(m_rows.at(row)) : nullptr;
  return r ? r->texts : QStringList();
}

// The title is taken by value so that the coroutine's own frame holds it while the dialog is open.
// The context is read only before the wait, and the dialog's bool result is ignored.
QCoro::Task<> PreviewLineItemsList::showNotLinked(QWidget* context, QString title) {
  OverlayOptions options;
  options.title = QStringLiteral("No Saved Product");
  co_await OverlayHost::showDialog<bool>(context, new NotLinkedDialog(title, PanelParts::isDark(context)), options);
}
