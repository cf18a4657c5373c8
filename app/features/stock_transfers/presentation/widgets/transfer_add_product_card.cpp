/*
 * Lets the user find a product by typing or scanning, set a quantity and hand both to the owner's
 * callback. Typing restarts a pause, after which the catalogue is queried and a floating list
 * shows the matches; these are always taken from the products last given through setInputs, so an
 * answer reaches the list only when the owner passes it in. Choosing a match stores a copy of the
 * product, closes the list and opens the panel, which renderSelection redraws whenever the
 * quantity, the inputs or the stock at the source change. Adding checks the quantity first and
 * clears the choice before the callback runs.
 */
#include "features/stock_transfers/presentation/widgets/transfer_add_product_card.h"

#include "features/products/presentation/providers/product_lookup_providers.h"
#include "features/products/presentation/providers/product_provider.h"
#include "features/stock_transfers/presentation/utils/transfer_ui.h"

#include "core/providers/clock_provider.h"
#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/clock.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/anchored_floating_list.h"
#include "core/widgets/app_button.h"
#include "core/widgets/card.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mobile_scanner_sheet.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/grn_item_input_field.h"
#include "shared/widgets/grn_product_chips.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

// The floating list's rows: the matches, or the one line that says why none.
class TransferProductMatchModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // The rows and the texts that go with them change inside one model reset, so a view never pairs
  // new rows with an old message. A reset also drops the view's current row, which the caller has
  // to set again.
  void setRows(QList<ProductModel> rows, QString message, QString highlight, bool atSource) {
    beginResetModel();
    m_rows = std::move(rows);
    m_message = std::move(message);
    m_highlight = std::move(highlight);
    m_atSource = atSource;
    endResetModel();
  }
  // No rows means the message is showing. Check this before calling productAt, which has no row to
  // return in that case.
  [[nodiscard]] bool isMessage() const { return m_rows.isEmpty(); }
  [[nodiscard]] const ProductModel& productAt(int row) const { return m_rows.at(row); }
  [[nodiscard]] const QString& message() const { return m_message; }
  [[nodiscard]] const QString& highlight() const { return m_highlight; }
  [[nodiscard]] bool atSource() const { return m_atSource; }

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
    // The message takes up a row of its own, so the count is at least 1: no matches give 1, five
    // matches give 5.
    return parent.isValid() ? 0 : std::max<int>(1, int(m_rows.size()));
  }
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    if (m_rows.isEmpty()) return role == Qt::DisplayRole || role == Qt::AccessibleTextRole ? m_message : QVariant();
    const ProductModel& p = m_rows.at(index.row());
    if (role == Qt::DisplayRole) return p.name;
    if (role == Qt::AccessibleTextRole) {
      return p.name + QStringLiteral(", ") + QString::number(p.stockLevel) + QLatin1Char(' ') +
             TransferDraft::unitOf(p) + (m_atSource ? QStringLiteral(" at source") : QStringLiteral(" in stock"));
    }
    return {};
  }

 private:
  QList<ProductModel> m_rows;
  QString m_message;
  QString m_highlight;
  bool m_atSource = false;
};

namespace {

constexpr int kMatchRowPad = 10;

// A whole stock is written without decimals and any other with two, so 2.5 reads "2.50".
QString matchStockText(double stock) {
  return stock == std::trunc(stock) ? TransferDraft::whole(stock) : QString::number(stock, 'f', 2);
}

// Measuring and painting both take their chips from here, so the two work with the same set.
QList<GrnProductChips::Tag> matchTags(const ProductModel& p, const QString& highlight) {
  return GrnProductChips::tagsOf(p.sku, p.barcode, p.pluCode, p.isWeighted, highlight);
}

class TransferProductMatchDelegate : public QStyledItemDelegate {
 public:
  TransferProductMatchDelegate(bool isDark, QObject* parent) : QStyledItemDelegate(parent), m_dark(isDark) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The cast is unchecked: the delegate works only on a view that holds this model directly,
    // without a proxy model in between.
    const auto* model = static_cast<const TransferProductMatchModel*>(index.model());
    // A view may ask for a size before it has a width; 400 stands in until then.
    const int width = option.rect.width() > 0 ? option.rect.width() : 400;
    if (model->isMessage()) return {width, 52};
    const int chips =
        GrnProductChips::height(matchTags(model->productAt(index.row()), model->highlight()), width - 140);
    // A row without chips is 10 + 10 + 20 + 1 = 41 high, the last 1 being the dividing line. Chips
    // 18 high add 18 + 4 and make it 63.
    return {width, kMatchRowPad * 2 + 20 + (chips > 0 ? chips + 4 : 0) + 1};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto* model = static_cast<const TransferProductMatchModel*>(index.model());
    const ColorTokens& t = Tokens::of(m_dark);
    const QRect r = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QFont body = AppTextStyles::bodyMedium(m_dark).font();
    body.setPixelSize(13);
    if (model->isMessage()) {
      TransferUi::paintText(*p, r.adjusted(14, 0, -14, 0), model->message(), body, t.mutedText, Qt::AlignCenter);
      p->restore();
      return;
    }
    // The keyboard's current row and the row under the mouse get the same tint, so two rows can be
    // tinted at once.
    if (option.state.testFlag(QStyle::State_Selected) || option.state.testFlag(QStyle::State_MouseOver)) {
      p->fillRect(r, Tokens::withAlpha(t.brand, 0.1));
    }
    const ProductModel& product = model->productAt(index.row());
    const QRect inner = r.adjusted(14, kMatchRowPad, -14, -kMatchRowPad);
    QFont bold = body;
    bold.setWeight(QFont::Bold);
    const QString unit = TransferDraft::unitOf(product);
    const QColor stockInk = product.stockLevel <= 0 ? TextColors::error(m_dark) : t.text;
    TransferUi::paintText(*p, QRect(inner.right() - 110, inner.top(), 110, 20),
                          matchStockText(product.stockLevel) + QLatin1Char(' ') + unit, bold, stockInk,
                          Qt::AlignRight | Qt::AlignVCenter);
    QFont small = body;
    small.setPixelSize(11);
    TransferUi::paintText(*p, QRect(inner.right() - 110, inner.top() + 20, 110, 16),
                          model->atSource() ? QStringLiteral("at source") : QStringLiteral("in stock"), small,
                          t.mutedText, Qt::AlignRight | Qt::AlignVCenter);
    // The name stops 126 short of the right edge, which leaves a gap beside the stock column of
    // 110. A long name is elided there instead of running into the number.
    TransferUi::paintText(*p, QRect(inner.left(), inner.top(), inner.width() - 126, 20), product.name, bold, t.text);
    GrnProductChips::paint(*p, QRect(inner.left(), inner.top() + 24, inner.width() - 126, 200),
                           matchTags(product, model->highlight()), m_dark);
    p->setPen(QPen(t.border, 1));
    p->drawLine(r.left() + 14, r.bottom(), r.right() - 14, r.bottom());
    p->restore();
  }

 private:
  bool m_dark;
};

}  // namespace

// The timers are made before the fields that their callbacks use. That works because neither is
// started here: typing starts the first and losing the focus starts the second.
TransferAddProductCard::TransferAddProductCard(ProviderContainer& container, bool isDark, OnAdd onAdd, QWidget* parent)
    : QWidget(parent), m_container(container), m_dark(isDark), m_onAdd(std::move(onAdd)) {
  setObjectName(QStringLiteral("transferAddProductCard"));
  const ColorTokens& t = Tokens::of(isDark);
  // Both timers come from the provided clock, so whoever replaces that clock also controls the two
  // pauses.
  const std::shared_ptr<Clock> clock = container.readShared(clockProvider);
  // The pause after typing: the catalogue is asked for the text at the source,
  // and the matches float under the field.
  m_searchTimer = clock->timer([this] {
    // A product may have been chosen during the pause; a search for its name would then serve
    // nothing.
    if (m_selected) return;
    search(m_search->text());
    // The list opens only while the user is still in the field, since the focus can move on during
    // the pause.
    if (m_search->lineEdit()->hasFocus()) showList();
  });
  // The focus is checked again when the pause ends, so a field that has regained it by then keeps
  // its list.
  m_focusTimer = clock->timer([this] {
    if (!m_search->lineEdit()->hasFocus()) closeList();
  });

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new Card(isDark, QStringLiteral("transferAddProduct"), this);
  outer->addWidget(card);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 14, 16, 14);
  col->setSpacing(10);
  col->addWidget(PanelParts::label(QStringLiteral("Add Product to Transfer"),
                                   AppTextStyles::bodyLarge(isDark).withWeight(700), card));

  auto* trailing = new QWidget;
  auto* trailingRow = new QHBoxLayout(trailing);
  trailingRow->setContentsMargins(0, 0, 0, 0);
  trailingRow->setSpacing(2);
  m_clear = PanelParts::iconButton(LineIcon::close, QStringLiteral("Clear"), t.mutedText, 30, 14, trailing);
  m_clear->hide();
  connect(m_clear, &QPushButton::clicked, this, [this] { clearSelection(); });
  trailingRow->addWidget(m_clear);
  QPushButton* camera =
      PanelParts::iconButton(LineIcon::qrScanner, QStringLiteral("Scan Barcode"), t.brand, 30, 18, trailing);
  connect(camera, &QPushButton::clicked, this, [this] { openScanner(); });
  trailingRow->addWidget(camera);
  GrnItemInputFieldOptions field;
  field.hintText = QStringLiteral("Search product by name, SKU, barcode...");
  field.height = 42;
  field.prefixIcon = LineIcon::search;
  field.suffix = trailing;
  field.isDark = isDark;
  field.onChanged = [this](const QString& text) { onTyped(text); };
  // This is reached when the event filter has let Enter through, for instance with the list
  // closed. The first match is then taken without having been shown.
  field.onSubmitted = [this](const QString&) {
    const QList<ProductModel> found = matches();
    if (!found.isEmpty()) selectProduct(found.first());
  };
  m_search = new GrnItemInputField(std::move(field), card);
  m_search->lineEdit()->installEventFilter(this);
  col->addWidget(m_search);
  // One model serves every opening of the list. It belongs to the card, so it outlives the views
  // that are made and deleted around it.
  m_model = new TransferProductMatchModel(this);

  // The selected product's panel.
  m_panel = new QWidget(card);
  auto* panel = new QVBoxLayout(m_panel);
  panel->setContentsMargins(0, 4, 0, 0);
  panel->setSpacing(10);
  auto* qtyRow = new QHBoxLayout;
  qtyRow->setSpacing(12);
  auto* qtyCol = new QVBoxLayout;
  m_qtyCaption = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark, true), m_panel);
  qtyCol->addWidget(m_qtyCaption);
  auto* stepper = new QHBoxLayout;
  stepper->setSpacing(6);
  auto* minus = new TransferUi::CardButton(QStringLiteral("\u2212"), t.brand, isDark, m_panel);
  minus->setAccessibleName(QStringLiteral("One fewer"));
  minus->setFixedSize(36, 38);
  connect(minus, &QPushButton::clicked, this, [this] { step(-1); });
  GrnItemInputFieldOptions qty;
  qty.height = 38;
  qty.alignment = Qt::AlignHCenter;
  qty.accessibleName = QStringLiteral("Transfer quantity");
  qty.isDark = isDark;
  // Each edit redraws the panel so that the line with the units follows the typed text.
  qty.onChanged = [this](const QString&) { renderSelection(); };
  qty.onSubmitted = [this](const QString&) { addCurrent(); };
  auto* qtyField = new GrnItemInputField(std::move(qty), m_panel);
  m_quantity = qtyField->lineEdit();
  m_quantity->setText(QStringLiteral("1"));
  auto* plus = new TransferUi::CardButton(QStringLiteral("+"), t.brand, isDark, m_panel);
  plus->setAccessibleName(QStringLiteral("One more"));
  plus->setFixedSize(36, 38);
  connect(plus, &QPushButton::clicked, this, [this] { step(1); });
  stepper->addWidget(minus);
  stepper->addWidget(qtyField, 1);
  stepper->addWidget(plus);
  qtyCol->addLayout(stepper);
  qtyRow->addLayout(qtyCol, 3);
  auto* stockCol = new QVBoxLayout;
  stockCol->addWidget(
      PanelParts::label(QStringLiteral("Source Stock"), AppTextStyles::bodySmall(isDark, true), m_panel));
  m_stockBox = PanelParts::label(QString(), AppTextStyles::bodyLarge(isDark).withWeight(700), m_panel);
  m_stockBox->setObjectName(QStringLiteral("sourceStockBox"));
  m_stockBox->setMinimumHeight(38);
  stockCol->addWidget(m_stockBox);
  qtyRow->addLayout(stockCol, 2);
  panel->addLayout(qtyRow);
  m_banner = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark), m_panel, Qt::AlignLeft, true);
  m_banner->setObjectName(QStringLiteral("sourceStockBanner"));
  panel->addWidget(m_banner);
  m_tags = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark, true).withWeight(600), m_panel);
  panel->addWidget(m_tags);
  auto* footer = new QHBoxLayout;
  m_units = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark).withWeight(600), m_panel);
  footer->addWidget(m_units, 1);
  AppButtonOptions add;
  add.label = QStringLiteral("Add to Transfer");
  add.icon = LineIcon::plus;
  add.height = 42;
  add.isDark = isDark;
  add.onPressed = [this] { addCurrent(); };
  auto* addButton = new AppButton(std::move(add), m_panel);
  m_add = addButton;
  footer->addWidget(addButton);
  panel->addLayout(footer);
  col->addWidget(m_panel);
  m_panel->hide();
  // The chain includes the fields of the hidden panel, so the order is already right when the
  // panel appears.
  PanelParts::setTabChain({m_search->lineEdit(), m_clear, camera, minus, m_quantity, plus, m_add});
}

// A list that is still open is taken down along with the card it reports to.
TransferAddProductCard::~TransferAddProductCard() { closeList(); }

// Takes everything that the owner knows and redraws. The chosen product stays the copy made when
// it was picked; it is not looked up again in the new products.
void TransferAddProductCard::setInputs(QList<ProductModel> products, std::optional<QString> sourceId,
                                       std::optional<QString> sourceName, QList<TransferLineItem> lines,
                                       QString currencySymbol) {
  // The comparison has to come before the moves below, which overwrite the old source. Going from
  // a source to none counts as a change too.
  const bool newSource = sourceId != m_sourceId;
  m_products = std::move(products);
  m_sourceId = std::move(sourceId);
  m_sourceName = std::move(sourceName);
  m_lines = std::move(lines);
  m_symbol = std::move(currencySymbol);
  // Choosing the product again swaps the stock subscription for one that fits the new source. It
  // also puts the quantity back to 1 and closes the list. The new source must already be stored,
  // because selectProduct reads it.
  if (newSource && m_selected) selectProduct(*m_selected);  // the stock of the new source
  if (m_list) refreshList();
  renderSelection();
}

// Filters the products held here, without regard to case, by a part of the name, SKU or barcode.
// Services and inactive products are left out, and an empty query keeps all the others. The order
// is that of the products given, and the number of rows is limited later, in refreshList.
QList<ProductModel> TransferAddProductCard::matches() const {
  const QString query = m_search->text().trimmed().toLower();
  QList<ProductModel> out;
  for (const ProductModel& p : m_products) {
    if (p.type == QLatin1String("service") || !p.isActive) continue;
    if (query.isEmpty() || p.name.toLower().contains(query) || p.sku.toLower().contains(query) ||
        p.barcode.toLower().contains(query)) {
      out.append(p);
    }
  }
  return out;
}

void TransferAddProductCard::search(const QString& text) {
  // The catalogue searched on the back end at the source: the newest request's
  // answer replaces the list the matches are taken from.
  ProductFilters filters;
  // The text is trimmed here as it is in matches(), so both look for the same words. Without a
  // source the location stays unset.
  filters.search = text.trimmed();
  filters.locationId = m_sourceId;
  runDetached(m_container.read(productProvider).fetchProducts(std::move(filters)), "TransferAddProductCard.search");
}

// Every change restarts the pause, so a word typed quickly leads to one request and not one per
// letter.
void TransferAddProductCard::onTyped(const QString& text) {
  m_searchTimer->stop();
  PanelParts::showWhen(m_clear, !text.isEmpty());
  // Editing the name of the chosen product gives up the choice and its stock subscription. A text
  // equal to the name keeps it, so filling the field from selectProduct does not undo the
  // selection.
  if (m_selected && text != m_selected->name) {
    m_selected.reset();
    m_stock.reset();
    renderSelection();
  }
  m_searchTimer->start(kSearchPause);
}

// Builds a new list each time and removes the old one first, so there is never more than one.
void TransferAddProductCard::showList() {
  closeList();
  // A card that has not been laid out yet has no width to anchor a list to.
  if (width() <= 0) return;
  auto* list = new AnchoredFloatingList(m_search, m_search->height() + 4, kListHeight, 420);
  list->setAccessibleName(QStringLiteral("Matching products"));
  QListView* view = list->listView();
  view->setObjectName(QStringLiteral("transferProductMatches"));
  view->setAccessibleName(QStringLiteral("Matching products"));
  // The view must not take the focus: the user goes on typing in the field, and a click on a row
  // would otherwise start the pause that closes the list.
  view->setFocusPolicy(Qt::NoFocus);
  view->setModel(m_model);
  view->setItemDelegate(new TransferProductMatchDelegate(m_dark, view));
  view->setMouseTracking(true);
  connect(view, &QListView::clicked, this, [this](const QModelIndex& index) {
    // The message is a row like any other and can be clicked, but there is no product behind it.
    if (!m_model->isMessage()) selectProduct(m_model->productAt(index.row()));
  });
  // refreshList does nothing while this is null, so it has to be set before the call that fills
  // the list.
  m_list = list;
  refreshList();
  list->show();
  list->raise();
}

void TransferAddProductCard::closeList() {
  if (!m_list) return;
  AnchoredFloatingList* list = m_list.data();
  // The member is cleared first, so code that runs while the list is being hidden already finds it
  // closed.
  m_list = nullptr;
  list->hide();
  // Deletion waits for the event loop because this can run inside the list's own click signal, by
  // way of selectProduct.
  list->deleteLater();
}

// Fills the open list again from the current text and products. It is called on opening and
// whenever new inputs arrive, and does nothing when the list is closed.
void TransferAddProductCard::refreshList() {
  if (!m_list) return;
  QList<ProductModel> found = matches();
  if (found.size() > kMaxRows) found = found.mid(0, kMaxRows);
  const QString query = m_search->text().trimmed();
  // The message is always passed but shows only when no row was found. The highlight is in lower
  // case, like the query in matches().
  m_model->setRows(found,
                   query.isEmpty() ? QStringLiteral("Type to search products...") : QStringLiteral("No products found"),
                   query.toLower(), m_sourceName.has_value());
  // The first row is made current again after the reset, so Enter picks the best-placed match
  // without an arrow key.
  if (!found.isEmpty()) m_list->listView()->setCurrentIndex(m_model->index(0));
  // The number and height of the rows may have changed, so the list is measured again last.
  m_list->relayout();
}

// The choice is stored before the field's text is set: onTyped compares the text with the chosen
// name and would otherwise take the new text for an edit. The quantity starts again at 1 for each
// choice.
void TransferAddProductCard::selectProduct(const ProductModel& product) {
  m_selected = product;
  m_searchTimer->stop();
  m_search->setText(product.name);
  PanelParts::showWhen(m_clear, true);
  m_quantity->setText(QStringLiteral("1"));
  closeList();
  m_search->lineEdit()->clearFocus();
  m_stock.reset();
  // Without a source there is no distribution to wait for, and the product's own stock level is
  // used.
  if (m_sourceId) {
    // The redraw is put off to the next turn of the event loop, so it does not run inside the
    // provider's notification. With the card as its context, it is dropped if the card is
    // destroyed first.
    m_stock = m_container.listen(productBranchDistributionProvider(product.id),
                                 [this] { QTimer::singleShot(0, this, [this] { renderSelection(); }); });
  }
  // This shows the state held right now, which may be a loading one; the subscription brings the
  // later ones.
  renderSelection();
}

// Brings the card back to its empty state. The choice goes first, so whatever reacts to the
// cleared text finds no product selected.
void TransferAddProductCard::clearSelection() {
  m_selected.reset();
  m_stock.reset();
  m_search->setText(QString());
  PanelParts::showWhen(m_clear, false);
  m_quantity->setText(QStringLiteral("1"));
  closeList();
  renderSelection();
}

// A code equal to a whole barcode or SKU, without regard to case, selects the first such product
// at once. A blank code is ignored.
void TransferAddProductCard::scanned(const QString& code) {
  const QString c = code.trimmed().toLower();
  if (c.isEmpty()) return;
  for (const ProductModel& p : m_products) {
    if ((!p.barcode.isEmpty() && p.barcode.toLower() == c) || (!p.sku.isEmpty() && p.sku.toLower() == c)) {
      selectProduct(p);
      return;
    }
  }
  // No exact match: the code is searched, here and on the back end.
  m_search->setText(code.trimmed());
  PanelParts::showWhen(m_clear, true);
  // The request goes out immediately, since a scanned code is complete and needs no typing pause.
  search(code);
  showList();
}

void TransferAddProductCard::openScanner() {
  closeList();
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  // The scanner can still be open when the card is destroyed; the guarded pointer turns a late
  // code into nothing.
  QPointer<TransferAddProductCard> self(this);
  runDetached(MobileScannerSheet::open(
                  this,
                  [self](const QString& code) {
                    if (self) self->scanned(code);
                  },
                  false),
              "TransferAddProductCard.scanner");
}

double TransferAddProductCard::sourceStock(const ProductModel& product) const {
  if (!m_sourceId) return product.stockLevel;
  const AsyncValue<ProductBranchDistributionModel>& held =
      m_container.read(productBranchDistributionProvider(product.id)).state();
  // The distribution counts only once it is settled. During a reload an older value may still be
  // held, but it is withheld, and TransferDraft decides the stock without it.
  return TransferDraft::sourceStock(product, m_sourceId,
                                    held.hasValue() && !held.isLoading() ? std::optional(held.value()) : std::nullopt);
}

// Without a source nothing is loaded, so this is false before the provider is read.
bool TransferAddProductCard::stockLoading(const ProductModel& product) const {
  return m_sourceId && m_container.read(productBranchDistributionProvider(product.id)).state().isLoading();
}

QString TransferAddProductCard::sourceStockText() const { return m_stockBox->text(); }
// A Qt widget is visible only if its parents are too, so this is empty as well while the panel is
// hidden or the window has not been shown.
QString TransferAddProductCard::bannerText() const { return m_banner->isVisible() ? m_banner->text() : QString(); }
QString TransferAddProductCard::tagText() const { return m_tags->text(); }

// The one place that writes to the panel. It can be called at any time: without a choice it hides
// the panel and leaves the old texts in it, and the next choice overwrites them.
void TransferAddProductCard::renderSelection() {
  PanelParts::showWhen(m_panel, m_selected.has_value());
  if (!m_selected) return;
  const ProductModel& p = *m_selected;
  const ColorTokens& t = Tokens::of(m_dark);
  const QString unit = TransferDraft::unitOf(p);
  const double stock = sourceStock(p);
  const double already = TransferDraft::alreadyAdded(m_lines, p.id);
  m_qtyCaption->setText(QStringLiteral("Transfer Qty (") + unit + QLatin1Char(')'));
  // Only the text of the box waits for the loading. Its colour and the banner already follow the
  // figure that sourceStock gives in the meantime.
  if (stockLoading(p)) {
    m_stockBox->setText(QStringLiteral("Loading…"));
  } else {
    m_stockBox->setText(matchStockText(stock) + QLatin1Char(' ') + unit);
  }
  AppTextStyles::bodyLarge(m_dark)
      .withWeight(700)
      .withColor(stock <= 0 ? TextColors::error(m_dark) : t.text)
      .applyTo(m_stockBox);
  if (m_sourceName) {
    QString banner;
    if (stock > 0) {
      banner = QStringLiteral("Available at ") + *m_sourceName + QStringLiteral(": ") + TransferDraft::whole(stock) +
               QLatin1Char(' ') + unit;
      // The units already in the transfer are mentioned but not subtracted: with 12 in stock and 3
      // added, the banner gives 12 as available and 3 as already in the manifest.
      if (already > 0)
        banner += QStringLiteral(" (") + TransferDraft::whole(already) + QStringLiteral(" already in manifest)");
    } else {
      banner = QStringLiteral("Warning: \"") + *m_sourceName + QStringLiteral("\" has insufficient stock (") +
               TransferDraft::whole(stock) + QLatin1Char(' ') + unit + QStringLiteral(").");
    }
    m_banner->setText(banner);
    AppTextStyles::bodySmall(m_dark)
        .withWeight(600)
        .withColor(stock > 0 ? TextColors::onSurface(t.brand, m_dark) : TextColors::error(m_dark))
        .applyTo(m_banner);
    m_banner->show();
  } else {
    m_banner->hide();
  }
  QString tags = p.trackingMethod == QLatin1String("SERIALIZED") ? QStringLiteral("Serialized Product")
                                                                 : QStringLiteral("Standard Inventory Item");
  // The business currency's symbol, not a fixed one.
  if (p.price > 0) tags += QStringLiteral("   \u00B7   MRP: ") + CurrencyNumExt::toCurrencyDisplay(p.price, m_symbol);
  m_tags->setText(tags);
  // The quantity is shown as typed, even when it is not a number; it is judged only in addCurrent.
  m_units->setText(QStringLiteral("Transfer Units ") + m_quantity->text().trimmed() + QLatin1Char(' ') + unit);
}

// A text that cannot be read counts as 1, so plus turns it into 2 and minus leaves it alone. From
// 3, plus gives 4 and minus gives 2. There is no upper limit here, because the stock is checked on
// adding.
void TransferAddProductCard::step(int delta) {
  const double now = TransferDraft::readNumber(m_quantity->text()).value_or(1);
  if (delta > 0) {
    m_quantity->setText(TransferDraft::whole(now + 1));
  } else if (now > 1) {
    m_quantity->setText(TransferDraft::whole(now - 1));
  }
  renderSelection();
}

// Both the button and Enter in the quantity field end here. A refusal shows its reason and keeps
// the product and the typed quantity, so the user can correct it.
void TransferAddProductCard::addCurrent() {
  if (!m_selected) return;
  // A copy is needed because clearSelection empties the member before the callback gets the
  // product.
  const ProductModel product = *m_selected;
  const TransferDraft::AddCheck check =
      TransferDraft::checkAdd(product, m_quantity->text(), sourceStock(product),
                              TransferDraft::alreadyAdded(m_lines, product.id), m_sourceName);
  if (!check.refusal.isEmpty()) {
    AppToast::showError(check.refusal);
    return;
  }
  // The card is cleared before the owner hears of the product, so inputs that the callback sends
  // back at once find no selection to renew. The checked quantity is kept in the result, as the
  // field is back at 1 by then.
  clearSelection();
  m_onAdd(product, check.quantity);
}

// Watches the search field so that the keyboard can drive a list that never has the focus. A
// result of true consumes the key, while false leaves it to the field.
bool TransferAddProductCard::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_search->lineEdit()) {
    // With a product chosen, returning to the field does not open the list; editing the name does,
    // after the pause.
    if (event->type() == QEvent::FocusIn && !m_selected) {
      m_focusTimer->stop();
      showList();
    }
    if (event->type() == QEvent::FocusOut) m_focusTimer->start(kFocusLossPause);
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      QListView* view = m_list ? m_list->listView() : nullptr;
      switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up: {
          // An arrow key opens a closed list and then moves in the same press: the first row is
          // current on opening, so Down goes on to the second if there is one.
          if (!view) {
            showList();
            view = m_list ? m_list->listView() : nullptr;
          }
          if (!view || m_model->isMessage()) return true;
          const int rows = m_model->rowCount();
          const int now = view->currentIndex().isValid() ? view->currentIndex().row() : -1;
          // The ends hold instead of wrapping round: with five rows, Down on row 4 stays at 4 and
          // Up on row 0 stays at 0. With no current row, either key leads to row 0.
          const int next = std::clamp(now + (key->key() == Qt::Key_Down ? 1 : -1), 0, rows - 1);
          view->setCurrentIndex(m_model->index(next));
          view->scrollTo(m_model->index(next));
          return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
          if (view && !m_model->isMessage() && view->currentIndex().isValid()) {
            selectProduct(m_model->productAt(view->currentIndex().row()));
            // Consuming Enter keeps the field's own submit handler from choosing a product a
            // second time.
            return true;
          }
          return false;
        case Qt::Key_Escape:
          // The first Escape closes only the list. With no list open the key passes on, so
          // whatever surrounds the card can react to it.
          if (m_list) {
            closeList();
            return true;
          }
          return false;
        default:
          break;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}
