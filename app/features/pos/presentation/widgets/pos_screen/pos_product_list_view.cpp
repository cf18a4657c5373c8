/*
 * Shows a list of products under a header band and reports the one clicked. setProducts,
 * setCartView and setCurrency feed one shared model; for each row it paints, the delegate reads
 * that model's tile data through a role and draws everything itself, without child widgets. A
 * click is turned back into a product by its row number and goes through selectProduct to the two
 * callbacks. The delegate's fixed row height also serves contentHeight, so the painted layout, the
 * size hint and the reported height must change together.
 */
#include "features/pos/presentation/widgets/pos_screen/pos_product_list_view.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>

#include <algorithm>

PosProductRowDelegate::PosProductRowDelegate(bool isDark, QObject* parent)
    : QStyledItemDelegate(parent), m_dark(isDark) {}

// The width falls back to 400 while the option carries no usable rectangle.
QSize PosProductRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // One height for every row: the list lays out any number of rows without
  // decoding them.
  return {option.rect.width() > 0 ? option.rect.width() : 400, kRowHeight};
}

// Lays a row out from its right edge inward: the add mark has a fixed place, and the text gets
// what is left. The painter's state is saved and restored because the view uses the same painter
// for other rows.
void PosProductRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  const auto data = index.data(ProductTile::kTileRole).value<ProductTileData>();
  const PosProduct& p = data.product;
  const pos_tile::TilePalette pal = pos_tile::tilePalette(m_dark);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRect row = option.rect;
  if (option.state & QStyle::State_MouseOver) {
    QColor hover = pal.primary;
    // An alpha of 22 out of 255 leaves a faint tint, so the text drawn over it stays readable.
    hover.setAlpha(22);
    painter->fillRect(row, hover);
  }
  // The divider under the row.
  painter->setPen(pal.border);
  painter->drawLine(row.bottomLeft(), row.bottomRight());

  // The add mark on the right.
  const int button = 28;
  // In a row 400 wide starting at 0, right() is 399, so the mark starts at 399 - 12 - 28 = 359.
  const QRect add(row.right() - 12 - button, row.center().y() - button / 2, button, button);
  painter->setPen(Qt::NoPen);
  painter->setBrush(pal.blue);
  painter->drawEllipse(add);
  LineIcons::paint(*painter, LineIcon::plus, QRectF(add).adjusted(6, 6, -6, -6), ThemeColors::kOnAccent);

  // Starts 12 in from the left and ends 10 short of the add mark: with the mark at 359 the width
  // is 359 - 0 - 22 = 337, covering 12 to 349.
  const QRect text(row.left() + 12, row.top() + 6, add.left() - row.left() - 22, row.height() - 12);
  // The same discount feeds the label and the price line below, so the two agree on the payment
  // method and on whether discounts are enabled.
  const pos_tile::TileDiscount discount = pos_tile::listDiscount(p, data.paymentMethod, data.discountsEnabled);
  // Title: the name, then its labels.
  QFont name = painter->font();
  name.setPixelSize(13);
  name.setBold(true);
  const QFontMetrics nameMetrics(name);
  int labelsWidth = 0;
  QList<std::pair<QString, QColor>> labels;
  if (discount.shown) {
    labels.append({pos_tile::discountLabel(discount.amount, discount.kind, data.currency),
                   data.paymentMethod == QLatin1String("card") ? pal.blue : pal.orange});
  }
  if (p.isWeighted) labels.append({pos_tile::scaleLabel(p), pal.purple});
  QFont small = painter->font();
  small.setPixelSize(10);
  small.setBold(true);
  // The labels are measured before the name is drawn, because the name has to be shortened to
  // leave them room. Each one reserves its text width plus 16 for its surroundings.
  for (const auto& label : labels) labelsWidth += QFontMetrics(small).horizontalAdvance(label.first) + 16;
  // With 337 available and one label whose text is 50 wide, the name may take 337 - 66 - 6 = 265.
  // The floor of 40 keeps the start of the name visible even when the labels claim nearly the
  // whole line.
  const QString shownName =
      nameMetrics.elidedText(p.name, Qt::ElideRight, std::max(40, text.width() - labelsWidth - 6));
  painter->setFont(name);
  painter->setPen(pal.text);
  const int lineHeight = 17;
  painter->drawText(QRect(text.left(), text.top(), text.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    shownName);
  // Labels follow the name as it was actually drawn, so after a short name they sit right beside
  // it instead of at the far edge.
  int x = text.left() + nameMetrics.horizontalAdvance(shownName) + 6;
  for (const auto& [labelText, color] : labels) {
    x += pos_tile::drawLabel(painter, text, x, text.top(), labelText, color) + 4;
  }
  // The price and stock.
  QFont body = painter->font();
  // The painter's font was made bold for the name, so size and weight are both set again here.
  body.setPixelSize(12);
  body.setBold(false);
  painter->setFont(body);
  // Zero and negative stock both turn the line red.
  painter->setPen(p.currentStock <= 0 ? pal.red : pal.muted);
  const QString priceLine = pos_tile::listPriceLine(p, discount, data.currency);
  painter->drawText(QRect(text.left(), text.top() + lineHeight + 2, text.width(), lineHeight),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(body).elidedText(priceLine, Qt::ElideRight, text.width()));
  const QString codes = pos_tile::listCodesLine(p);
  if (!codes.isEmpty()) {
    QFont codesFont = body;
    codesFont.setPixelSize(11);
    painter->setFont(codesFont);
    painter->setPen(pal.muted);
    // The three lines start 0, 19 and 38 below the top of the text area. This last one is 15 high
    // and so ends at 6 + 38 + 15 = 59, inside the 64 of the row.
    painter->drawText(QRect(text.left(), text.top() + 2 * (lineHeight + 2), text.width(), lineHeight - 2),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(codesFont).elidedText(codes, Qt::ElideRight, text.width()));
  }
  painter->restore();
}

PosProductListView::PosProductListView(LocalCollection& products, bool isDark, QWidget* parent)
    : QWidget(parent), m_dark(isDark) {
  setObjectName(QStringLiteral("posProductListView"));
  setFocusPolicy(Qt::NoFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QWidget(this);
  header->setObjectName(QStringLiteral("suggestionHeader"));
  header->setFixedHeight(kHeaderHeight);
  header->setAttribute(Qt::WA_StyledBackground);
  QColor band = Tokens::light().brand;
  band.setAlpha(isDark ? 40 : 20);
  // The name must be written with its alpha (HexArgb); the default form drops it and the band
  // would come out opaque.
  header->setStyleSheet(QStringLiteral("#suggestionHeader { background: %1; }").arg(band.name(QColor::HexArgb)));
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(12, 0, 12, 0);
  headerRow->setSpacing(6);
  m_headerIcon = new QLabel(header);
  headerRow->addWidget(m_headerIcon);
  m_header = new QLabel(header);
  m_header->setObjectName(QStringLiteral("suggestionHeaderText"));
  QFont bold = m_header->font();
  bold.setBold(true);
  bold.setPixelSize(12);
  m_header->setFont(bold);
  m_header->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(PanelParts::strongText(isDark).name()));
  headerRow->addWidget(m_header, 1);
  m_scrollHint = new QWidget(header);
  auto* hintRow = new QHBoxLayout(m_scrollHint);
  hintRow->setContentsMargins(0, 0, 0, 0);
  hintRow->setSpacing(4);
  hintRow->addWidget(new IconView(LineIcon::chevronDown, PanelParts::mutedText(isDark), 14, m_scrollHint));
  auto* hint = new QLabel(QStringLiteral("Scroll to view all"), m_scrollHint);
  hint->setStyleSheet(
      QStringLiteral("QLabel { color: %1; font-size: 11px; }").arg(PanelParts::mutedText(isDark).name()));
  hintRow->addWidget(hint);
  headerRow->addWidget(m_scrollHint);
  column->addWidget(header);

  m_model = new ProductGridModel(products, this);
  m_list = new QListView(this);
  m_list->setObjectName(QStringLiteral("suggestionList"));
  m_list->setModel(m_model);
  m_list->setItemDelegate(new PosProductRowDelegate(isDark, m_list));
  m_list->setFocusPolicy(Qt::NoFocus);
  m_list->setFrameShape(QFrame::NoFrame);
  m_list->setMouseTracking(true);
  // Lets the view take one row's size for all of them. This holds only as long as sizeHint gives
  // every row the same height.
  m_list->setUniformItemSizes(true);
  m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  m_list->viewport()->setAutoFillBackground(false);
  connect(m_list, &QListView::clicked, this,
          [this](const QModelIndex& index) { selectProduct(m_model->productAt(index.row())); });
  column->addWidget(m_list, 1);
}

// The query does not filter anything here; it only chooses the icon and the title, and an empty
// one means the catalog. The count comes from the keys: 1 gives "(1 product)", 0 and 2 give "(0
// products)" and "(2 products)".
void PosProductListView::setProducts(const QStringList& keys, const QString& query) {
  m_model->setKeys(keys, {});
  const bool search = !query.isEmpty();
  m_headerIcon->setPixmap(
      LineIcons::icon(search ? LineIcon::search : LineIcon::archive, Tokens::light().brand, 16).pixmap(16, 16));
  const qsizetype n = keys.size();
  m_header->setText((search ? QStringLiteral("Search Results (") : QStringLiteral("Offline Catalog (")) +
                    QString::number(n) + (n == 1 ? QStringLiteral(" product)") : QStringLiteral(" products)")));
  m_scrollHint->setVisible(n > 4);
}

void PosProductListView::setCartView(ProductTileCartView view) { m_model->setCartView(std::move(view)); }

void PosProductListView::setCurrency(const QString& currency) { m_model->setCurrency(currency); }

// Once close has run, no member may be touched, which is why both callbacks are copied first. The
// product is held by reference, so the caller must keep it alive until the second callback
// returns. Either callback may be unset.
void PosProductListView::selectProduct(const PosProduct& product) {
  // Copies: closing the suggestions may delete this list.
  const std::function<void()> close = onClose;
  const std::function<void(const PosProduct&)> selected = onProductSelected;
  if (close) close();
  if (selected) selected(product);
}

QString PosProductListView::headerText() const { return m_header->text(); }

// Asks whether the hint itself was hidden, not whether it is on screen, so the answer is right
// even while a parent is not shown.
bool PosProductListView::showsScrollHint() const { return !m_scrollHint->isHidden(); }

// Three rows give 32 + 3 * 64 + 2 = 226. The product is computed in 64 bits and capped at 100000
// before the cast, so a huge catalog cannot overflow int; the cap takes effect from 1563 rows on,
// and the result then stays at 100034.
int PosProductListView::contentHeight() const {
  const qint64 rows = static_cast<qint64>(m_model->rowCount()) * PosProductRowDelegate::kRowHeight;
  return kHeaderHeight + static_cast<int>(std::min<qint64>(rows, 100000)) + 2;
}
