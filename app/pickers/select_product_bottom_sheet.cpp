/*
 * Shows the product provider's items as cards in a bottom sheet and hands back the one chosen.
 * Typing, a type segment or a retry starts a fetch on the provider; the reply comes back through
 * the listener as render(), which feeds the list model and picks the loading, error, empty or
 * content page. The current search text is read from the provider's state, not kept in the sheet.
 * A click on a card and a successful quick create both end in choose(), which calls the callback
 * and closes the sheet with the item.
 */
#include "pickers/select_product_bottom_sheet.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/products/data/models/product_model.h"
#include "features/products/presentation/providers/category_provider.h"
#include "features/products/presentation/providers/product_provider.h"
#include "features/products/presentation/utils/price_input.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/picker_keys.h"
#include "core/widgets/pill.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/segmented_control.h"
#include "pickers/product_rows.h"
#include "session/providers/feature_gates.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A row is 92 + 8 = 100 px high. The delegate draws at fixed offsets inside the 92, so a change
// here needs those offsets checked.
constexpr int kCardHeight = 92;
constexpr int kCardGap = 8;
const QColor kAccent = ThemeColors::Palette::kBrand;

// Zero and negative stock both count as out. An untracked item is neither out nor low, whatever
// its stock level.
bool isOut(const ProductModel& p) { return p.isTracked() && p.stockLevel <= 0; }
bool isLow(const ProductModel& p) { return p.isTracked() && !isOut(p) && p.isLowStock(); }

// Cuts the fraction off instead of rounding, so 2.9 reads as 2 and the text does not promise a
// whole unit that is not there.
QString wholeStock(const ProductModel& p) {
  return QString::number(static_cast<qint64>(std::trunc(p.stockLevel))) + QLatin1Char(' ') + p.measurementUnit;
}

}  // namespace

// The shown items: the active ones of the shared list, in its order. A page that
// arrives is inserted after the rows already shown.
class PickerProductModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  enum Role { StockBadgeRole = Qt::UserRole + 1 };

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_items.size()); }

  // Serves the name, the badge and a spoken line; the delegate takes the item itself from at().
  // For a tracked, discounted item the line runs "Tea, PRODUCT, SKU: T1, 12 pcs in stock,
  // Rs.100.00, now Rs.90.00"; an empty SKU or badge is left out.
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= m_items.size()) return {};
    const ProductModel& p = m_items.at(index.row());
    if (role == Qt::DisplayRole) return p.name;
    if (role == StockBadgeRole) return stockBadge(p);
    if (role == Qt::AccessibleTextRole) {
      QStringList parts{p.name, p.type.toUpper()};
      if (!p.sku.isEmpty()) parts << QStringLiteral("SKU: ") + p.sku;
      if (const QString badge = stockBadge(p); !badge.isEmpty()) parts << badge;
      const ProductRows::PriceText price = pickerPrice(p);
      parts << (price.struck.isEmpty() ? price.main : price.struck + QStringLiteral(", now ") + price.main);
      return parts.join(QStringLiteral(", "));
    }
    return {};
  }

  static QString stockBadge(const ProductModel& p) {
    if (!p.isTracked()) return {};
    if (isOut(p)) return QStringLiteral("OUT OF STOCK");
    if (isLow(p)) return QStringLiteral("LOW STOCK · ") + wholeStock(p) + QStringLiteral(" left");
    return wholeStock(p) + QStringLiteral(" in stock");
  }

  // One positive discount of the three is enough for the two-line form, with the list price struck
  // above the effective cash price. The raw stock flag stays false, so the main text is an amount.
  ProductRows::PriceText pickerPrice(const ProductModel& p) const {
    ProductRows::PriceText out;
    out.color = kAccent;
    if (p.discount > 0 || p.cashDiscount > 0 || p.cardDiscount > 0) {
      out.struck = ProductRows::amount(p.price, m_symbol);
      out.main = ProductRows::amount(p.effectiveCashPrice(), m_symbol);
    } else {
      out.main = ProductRows::amount(p.price, m_symbol);
    }
    return out;
  }

  // Brings the rows to the new list with the smallest notice that fits: none, new rows at the end,
  // or a full reset. A reset drops the view's current row and selection, so a further page must
  // not cause one.
  void setItems(const QList<ProductModel>& all, const QString& symbol) {
    // The shared list itself when every item is active (it shares its data, no
    // copy of the items); otherwise the active ones, copied once.
    QList<ProductModel> shown;
    if (std::all_of(all.cbegin(), all.cend(), [](const ProductModel& p) { return p.isActive; })) {
      shown = all;
    } else {
      shown.reserve(all.size());
      for (const ProductModel& p : all) {
        if (p.isActive) shown << p;
      }
    }
    // The same list as shown (a change of the state elsewhere): nothing to tell.
    if (symbol == m_symbol && shown.isSharedWith(m_items)) return;
    if (symbol != m_symbol) {
      beginResetModel();
      m_symbol = symbol;
      m_items = std::move(shown);
      endResetModel();
      return;
    }
    // The held ids must form the start of the new list. With A, B held, the list A, B, C extends
    // it and C becomes row 2, while A, C or a lone A leads to a reset. An empty model is extended
    // by whatever comes.
    bool extends = shown.size() >= m_items.size();
    for (int i = 0; extends && i < m_items.size(); ++i) extends = shown.at(i).id == m_items.at(i).id;
    if (!extends) {
      beginResetModel();
      m_items = std::move(shown);
      endResetModel();
      return;
    }
    const int kept = int(m_items.size());
    // With equal sizes there is no row to announce: 2 held and 2 shown would give the range 2 to
    // 1, which beginInsertRows() does not accept. When rows are added, the list may change only
    // between the begin and end calls.
    if (shown.size() > m_items.size()) {
      beginInsertRows({}, kept, int(shown.size()) - 1);
      m_items = std::move(shown);
      endInsertRows();
    } else {
      m_items = std::move(shown);
    }
    // The rows already shown may carry new values (a fresh reply for the same items).
    if (kept > 0) emit dataChanged(index(0), index(kept - 1));
  }

  // The pointer goes into m_items and lasts only until setItems() replaces the list, so it must
  // not be kept across a render().
  [[nodiscard]] const ProductModel* at(int row) const {
    return row >= 0 && row < m_items.size() ? &m_items[row] : nullptr;
  }
  [[nodiscard]] const QString& symbol() const { return m_symbol; }

 private:
  QList<ProductModel> m_items;
  QString m_symbol;
};

namespace {

// One item card of the picker.
class PickerCardDelegate : public QStyledItemDelegate {
 public:
  PickerCardDelegate(const PickerProductModel* model, bool isDark, QObject* parent)
      : QStyledItemDelegate(parent), m_model(model), m_dark(isDark) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), kCardHeight + kCardGap};
  }

  // Finds the item by the index's row, so the list must show this model directly with no proxy
  // between. The price column is measured first, and the text column on the left gets the width
  // that remains.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const ProductModel* item = m_model->at(index.row());
    if (!item) return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(0, 0, 0, -kCardGap);
    QColor frame = PanelParts::neutralBorder(m_dark);
    qreal width = 1.0;
    if (isOut(*item)) {
      frame = ThemeColors::Palette::kRed500;
      frame.setAlphaF(0.5);
      width = 1.5;
    } else if (isLow(*item)) {
      frame = ThemeColors::Palette::kAmber500;
      frame.setAlphaF(0.5);
      width = 1.5;
    }
    // The row under the keyboard: focused, or reached by the keys from the search.
    if (option.state & (QStyle::State_HasFocus | QStyle::State_Selected)) {
      // Replaces the red or amber of the stock frame; the badge still tells the stock state.
      frame = kAccent;
      width = 2;
    }
    QColor fill = PanelParts::surface(m_dark);
    p->setBrush(fill);
    p->setPen(QPen(frame, width));
    p->drawRoundedRect(QRectF(card).adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
    if (option.state & QStyle::State_MouseOver) {
      QColor tint = kAccent;
      tint.setAlphaF(0.05);
      p->setPen(Qt::NoPen);
      p->setBrush(tint);
      p->drawRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), 12, 12);
    }
    const QRect inner = card.adjusted(14, 12, -14, -12);
    const ProductRows::PriceText price = m_model->pickerPrice(*item);
    QFont priceFont;
    priceFont.setPixelSize(15);
    priceFont.setBold(true);
    QFont struckFont;
    struckFont.setPixelSize(11);
    struckFont.setStrikeOut(true);
    // The box fits the wider of the two price texts; an empty struck text measures 0. QRect counts
    // its right edge as part of itself, so with inner.right() at 385 and a width of 60 the box
    // starts at 325, is 61 wide and ends at 385 again.
    const int priceWidth = std::max(QFontMetrics(priceFont).horizontalAdvance(price.main),
                                    QFontMetrics(struckFont).horizontalAdvance(price.struck));
    const QRect priceBox(inner.right() - priceWidth, inner.top(), priceWidth + 1, inner.height());
    int py = inner.top() + 4;
    if (!price.struck.isEmpty()) {
      p->setFont(struckFont);
      p->setPen(PanelParts::mutedText(m_dark));
      p->drawText(QRect(priceBox.left(), py, priceBox.width(), 16), Qt::AlignRight | Qt::AlignVCenter, price.struck);
      py += 16;
    }
    p->setFont(priceFont);
    p->setPen(price.color);
    p->drawText(QRect(priceBox.left(), py, priceBox.width(), 22), Qt::AlignRight | Qt::AlignVCenter, price.main);
    if (isOut(*item)) {
      // The barred circle under the price.
      const QRectF mark(priceBox.right() - 16, py + 28, 14, 14);
      p->setPen(QPen(ThemeColors::Palette::kRed500, 1.6));
      p->setBrush(Qt::NoBrush);
      p->drawEllipse(mark);
      p->drawLine(QPointF(mark.left() + 3, mark.bottom() - 3), QPointF(mark.right() - 3, mark.top() + 3));
    }

    const int left = inner.left();
    const int room = std::max(0, priceBox.left() - 16 - left);
    const QString type = item->type.toUpper();
    const int chip = Pill::tagWidth(type, 9);
    QFont nameFont;
    nameFont.setPixelSize(14);
    nameFont.setBold(true);
    const QFontMetrics nm(nameFont);
    // The tag's width and its 8 px gap are taken off first, so the tag can follow directly after
    // the name and a long name is shortened instead: a room of 300 and a tag of 60 leave 232 for
    // the name.
    const QString name = nm.elidedText(item->name, Qt::ElideRight, std::max(0, room - chip - 8));
    p->setFont(nameFont);
    p->setPen(PanelParts::strongText(m_dark));
    int y = inner.top();
    p->drawText(QRect(left, y, room, 20), Qt::AlignLeft | Qt::AlignVCenter, name);
    Pill::paintTag(
        *p, left + nm.horizontalAdvance(name) + 8, y + 10, type,
        item->type == QLatin1String("service") ? ThemeColors::Palette::kViolet500 : ThemeColors::Palette::kTeal600, 9);
    y += 22;
    QFont small;
    small.setPixelSize(12);
    const QFontMetrics sm(small);
    p->setFont(small);
    if (!item->sku.isEmpty()) {
      p->setPen(PanelParts::mutedText(m_dark));
      p->drawText(QRect(left, y, room, 16), Qt::AlignLeft | Qt::AlignVCenter,
                  sm.elidedText(QStringLiteral("SKU: ") + item->sku, Qt::ElideRight, room));
      y += 16;
    }
    if (!item->description.isEmpty()) {
      p->setPen(PanelParts::mutedText(m_dark));
      p->drawText(QRect(left, y, room, 16), Qt::AlignLeft | Qt::AlignVCenter,
                  sm.elidedText(item->description, Qt::ElideRight, room));
      y += 16;
    }
    const QString badge = PickerProductModel::stockBadge(*item);
    if (!badge.isEmpty()) {
      const QColor c = isOut(*item)   ? ThemeColors::Palette::kRed500
                       : isLow(*item) ? ThemeColors::Palette::kAmber500
                                      : ThemeColors::Palette::kTeal600;
      // The cap matters when SKU and description are both there: y is then 54 below the inner top
      // and the badge would go to 66, but is held at 59. With only one of them it goes to 50,
      // under the cap.
      Pill::paintTag(*p, left, std::min(y + 12, inner.bottom() - 8), badge, c, 10);
    }
    p->restore();
  }

 private:
  const PickerProductModel* m_model;
  bool m_dark;
};

// The answer of the quick-create dialog.
struct QuickCreateAnswer {
  QString name;
  double price = 0;
  QString type = QStringLiteral("product");
  QString categoryId;
};

// "Quick Create Item": name, price, category and type. "Create & Select" closes
// it only when the price is a price.
class QuickCreateDialog : public QWidget {
 public:
  QuickCreateDialog(const QString& name, const QList<CategoryModel>& categories, bool isDark) {
    setObjectName(QStringLiteral("quickCreateDialog"));
    // A plain QWidget subclass paints its style sheet background only with this attribute. The
    // selector names the dialog, so its child widgets do not take the background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#quickCreateDialog { background: %1; border-radius: 16px; }")
                      .arg(PanelParts::surface(isDark).name()));
    setMinimumWidth(400);
    setMaximumWidth(480);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(12);
    auto* head = new QHBoxLayout;
    head->addWidget(new IconView(LineIcon::plus, kAccent, 22, this));
    head->addWidget(PanelParts::label(QStringLiteral("Quick Create Item"), AppTextStyles::h3(isDark), this), 1);
    col->addLayout(head);
    CustomTextFieldOptions n;
    n.label = QStringLiteral("Item Name");
    n.hintText = QStringLiteral("e.g. Design Services");
    n.initialText = name;
    n.isDark = isDark;
    m_name = new CustomTextField(std::move(n), this);
    col->addWidget(m_name);
    CustomTextFieldOptions pr;
    pr.label = QStringLiteral("Unit Price");
    pr.hintText = QStringLiteral("0.00");
    pr.keyboardType = KeyboardKind::decimal;
    pr.isDark = isDark;
    pr.validator = [](const QString& text) { return PriceInput::error(text, false); };
    m_price = new CustomTextField(std::move(pr), this);
    col->addWidget(m_price);
    col->addWidget(
        PanelParts::label(QStringLiteral("Category"), AppTextStyles::bodySmall(isDark).withWeight(600), this));
    m_category = new QComboBox(this);
    m_category->setAccessibleName(QStringLiteral("Category"));
    m_category->setPlaceholderText(QStringLiteral("Select Category"));
    m_category->setStyleSheet(PanelParts::inputStyle(isDark));
    // Carries an empty id and is preselected, so an answer without a choice has no category. The
    // entries are the categories given at opening; ones that arrive later do not appear.
    m_category->addItem(QStringLiteral("None"), QString());
    for (const CategoryModel& c : categories) {
      if (c.isActive) m_category->addItem(c.name, c.id);
    }
    m_category->setCurrentIndex(0);
    col->addWidget(m_category);
    col->addWidget(PanelParts::label(QStringLiteral("Type"), AppTextStyles::bodySmall(isDark).withWeight(600), this));
    QWidget* track = SegmentedControl::track(isDark, this);
    m_product = SegmentedControl::addSegment(track, QStringLiteral("Product"));
    m_service = SegmentedControl::addSegment(track, QStringLiteral("Service"));
    m_product->setChecked(true);
    col->addWidget(track);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(isDark), this);
    QPushButton* create = PanelParts::filledButton(QStringLiteral("Create & Select"), kAccent, this);
    create->setObjectName(QStringLiteral("quickCreateConfirm"));
    connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
    connect(create, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_price->lineEdit(), &QLineEdit::returnPressed, this, [this] { confirm(); });
    buttons->addWidget(cancel);
    buttons->addWidget(create);
    col->addLayout(buttons);
  }

  [[nodiscard]] CustomTextField* priceField() const { return m_price; }

 private:
  // The button and Return in the price field both come here. A refused price leaves the dialog
  // open with its fields as they are; otherwise the answer is popped to quickCreate(), which waits
  // for it.
  void confirm() {
    // Nothing goes out for a price that is not one.
    if (!m_price->validate()) return;
    QuickCreateAnswer answer;
    answer.name = m_name->text().trimmed();
    answer.price = PriceInput::value(m_price->text());
    answer.type = m_service->isChecked() ? QStringLiteral("service") : QStringLiteral("product");
    answer.categoryId = m_category->currentData().toString();
    OverlayHost::pop(this, answer);
  }

  CustomTextField* m_name;
  CustomTextField* m_price;
  QComboBox* m_category;
  QPushButton* m_product;
  QPushButton* m_service;
};

}  // namespace

// Holds the sheet's work that waits for a dialog and a reply. It is static and reaches the sheet
// through a QPointer because the sheet can be destroyed during either wait; a member coroutine
// would go on with a dead this.
struct SelectProductTasks {
  // Asks for the values, creates the item, then chooses it. The name is taken by value since it
  // must survive the waits, and the container has to outlive the whole run because it is held by a
  // raw pointer.
  static QCoro::Task<> quickCreate(QPointer<SelectProductBottomSheet> self, ProviderContainer* container, QString name,
                                   bool isDark) {
    OverlayOptions options;
    options.title = QStringLiteral("Quick Create Item");
    auto* dialog = new QuickCreateDialog(name, container->read(categoryProvider).state().categories, isDark);
    QCoro::Task<std::optional<QuickCreateAnswer>> shown =
        OverlayHost::showDialog<QuickCreateAnswer>(self, dialog, std::move(options));
    const std::optional<QuickCreateAnswer> answer = co_await std::move(shown);
    // Covers a sheet destroyed behind the dialog, a dialog closed without an answer and an empty
    // name; in each case no request goes out.
    if (!self || !answer || answer->name.isEmpty()) co_return;
    NewProduct values;
    values.name = answer->name;
    values.price = answer->price;
    values.type = answer->type;
    values.categoryId = answer->categoryId;
    // Set before render() so that the spinner takes the button's place. It also makes
    // quickCreateAndSelect() refuse a second start while the request runs.
    self->m_creating = true;
    self->render();
    // The shared handle keeps the provider alive over the wait; its state is read again below for
    // the error text.
    const auto products = container->readShared(productProvider);
    QCoro::Task<std::optional<ProductModel>> request = products->addProduct(std::move(values));
    const std::optional<ProductModel> created = co_await std::move(request);
    if (!self) co_return;
    self->m_creating = false;
    self->render();
    if (!created) {
      // The holder keeps the failure's text after its type prefix, blank included.
      const QString text = products->state().errorMessage.value_or(QString()).trimmed();
      AppToast::showError(text.isEmpty() ? QStringLiteral("Failed to create item.") : text);
      co_return;
    }
    self->choose(*created);
  }
};

// Builds the widgets from top to bottom, then listens and renders. render() touches the search
// bar, the body, the empty page and the model, so the listener has to come after them. The opening
// fetch waits for showEvent().
SelectProductBottomSheet::SelectProductBottomSheet(ProviderContainer& container, OnSelected onSelected, QWidget* parent)
    : QWidget(parent), m_container(container), m_onSelected(std::move(onSelected)) {
  setObjectName(QStringLiteral("selectProductSheet"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // The sheet draws its own surface, rounded at the top.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#selectProductSheet { background: %1; border-top-left-radius: 16px; "
                               "border-top-right-radius: 16px; }")
                    .arg(PanelParts::surface(m_dark).name()));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 8, 16, 12);
  col->setSpacing(12);
  col->addWidget(new DragHandle(m_dark, this), 0, Qt::AlignHCenter);
  auto* head = new QHBoxLayout;
  head->addWidget(PanelParts::label(QStringLiteral("Select Saved Item"), AppTextStyles::h3(m_dark), this), 1);
  QPushButton* close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::mutedText(m_dark), 36, 20, this);
  connect(close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  head->addWidget(close);
  col->addLayout(head);

  AppSearchBarOptions search;
  search.initialQuery = container.read(productProvider).state().search;
  search.hintText = QStringLiteral("Search items by name, SKU or barcode...");
  search.isDark = m_dark;
  search.debounce = std::chrono::milliseconds(PickerWait::kDebounceMs);
  // The this-> is needed because the local options variable hides the search() method.
  search.onSearch = [this](const QString& text) { this->search(text); };
  // Return is the hand scanner's end of code: searched at once, at any length.
  search.onSubmitted = [this](const QString& text) { this->search(text); };
  m_search = new AppSearchBar(std::move(search), this);
  col->addWidget(m_search);

  QWidget* track = SegmentedControl::track(m_dark, this);
  const char* labels[3] = {"All", "Products", "Services"};
  // The empty value stands for no type filter. chooseType() finds the segment to check by this
  // same order.
  const char* values[3] = {"", "product", "service"};
  for (int i = 0; i < 3; ++i) {
    m_segments[i] = SegmentedControl::addSegment(track, QString::fromLatin1(labels[i]));
    const QString value = QString::fromLatin1(values[i]);
    connect(m_segments[i], &QPushButton::clicked, this, [this, value] { chooseType(value); });
  }
  // Checking a segment in code emits no clicked signal, so this starts no fetch.
  m_segments[0]->setChecked(true);
  col->addWidget(track);

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading");
  states.ringDiameter = 32;
  TextStyle errorStyle = AppTextStyles::h3(m_dark);
  errorStyle.color = ThemeColors::Palette::kRed500;
  states.errorStyle = errorStyle;
  states.retryObjectName = QStringLiteral("pickerRetry");
  states.onRetry = [this] { this->search(m_container.read(productProvider).state().search); };
  m_body = new AsyncView(std::move(states), this);
  col->addWidget(m_body, 1);
  // Nothing listed: what was looked for and, with a search, its creation.
  m_emptyTitle = PanelParts::label(QString(), AppTextStyles::h3(m_dark), nullptr, Qt::AlignCenter, true);
  m_emptyLine = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true);
  m_create = PanelParts::filledButton(QStringLiteral("Create"), ThemeColors::Palette::kBrand, nullptr);
  connect(m_create, &QPushButton::clicked, this,
          [this] { quickCreateAndSelect(m_container.read(productProvider).state().search); });
  m_createSpinner = new ProgressRing(QStringLiteral("Loading"), 28, ThemeColors::Palette::kBrand);
  m_body->setEmptyPage(CentredColumn::build(m_body, {new IconView(LineIcon::cube, PanelParts::mutedText(m_dark), 56),
                                                     m_emptyTitle, m_emptyLine, m_create, m_createSpinner}));

  m_list = new QListView(m_body);
  m_list->setObjectName(QStringLiteral("pickerList"));
  m_list->setAccessibleName(QStringLiteral("Catalogue items"));
  m_list->setFrameShape(QFrame::NoFrame);
  m_list->setMouseTracking(true);
  // Lets the view measure one row and reuse the size, which keeps a long list cheap. It holds as
  // long as sizeHint() ignores the item.
  m_list->setUniformItemSizes(true);
  m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  m_model = new PickerProductModel(m_list);
  m_list->setModel(m_model);
  m_list->setItemDelegate(new PickerCardDelegate(m_model, m_dark, m_list));
  const auto pick = [this](const QModelIndex& index) {
    if (const ProductModel* item = m_model->at(index.row())) choose(*item);
  };
  connect(m_list, &QListView::clicked, this, pick);
  connect(m_list, &QListView::activated, this, pick);
  PickerKeys::forList(m_search->lineEdit(), m_list);
  connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScroll(); });
  // The range changes when rows are added or the sheet is resized, without the bar having to move,
  // so the distance to the end is tested then too.
  connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { onScroll(); });
  m_body->setContentPage(m_list);

  m_products = container.listen(productProvider, [this] { render(); });
  render();
}

SelectProductBottomSheet::~SelectProductBottomSheet() = default;

QAbstractItemModel* SelectProductBottomSheet::model() const { return m_model; }

void SelectProductBottomSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A widget gets a show event each time it is shown again; the flag limits the opening fetches
  // and the focus to the first.
  if (m_opened) return;
  m_opened = true;
  ProductFilters filters;
  filters.type = m_selectedType;
  filters.activeStatus = QStringLiteral("true");
  runDetached(m_container.read(productProvider).fetchProducts(filters), "ProductPicker.open");
  // For the quick-create dialog, which reads the categories held at the moment it opens.
  runDetached(m_container.read(categoryProvider).fetchCategories(), "ProductPicker.categories");
  m_search->lineEdit()->setFocus();
}

// The filters are built anew, so the type and the active status have to be set each time or the
// fetch would lose them. The text is trimmed because render() compares the trimmed field with the
// provider's search.
void SelectProductBottomSheet::search(const QString& text) {
  ProductFilters filters;
  filters.search = text.trimmed();
  filters.type = m_selectedType;
  filters.activeStatus = QStringLiteral("true");
  runDetached(m_container.read(productProvider).fetchProducts(filters), "ProductPicker.search");
}

// The type is stored first because search() reads it. The search in force is kept: "tea" under All
// becomes "tea" among services.
void SelectProductBottomSheet::chooseType(const QString& type) {
  m_selectedType = type;
  const int index = type.isEmpty() ? 0 : type == QLatin1String("product") ? 1 : 2;
  for (int i = 0; i < 3; ++i) m_segments[i]->setChecked(i == index);
  search(m_container.read(productProvider).state().search);
}

// The callback runs before the sheet closes. A sheet from show() has an empty callback and answers
// through the pop alone.
void SelectProductBottomSheet::choose(const ProductModel& item) {
  if (m_onSelected) m_onSelected(item);
  OverlayHost::pop(this, item);
}

// Does nothing while a creation runs. The coroutine gets its own copy of the name, as it can
// outlast this call.
void SelectProductBottomSheet::quickCreateAndSelect(const QString& name) {
  if (m_creating) return;
  runDetached(SelectProductTasks::quickCreate(this, &m_container, name, m_dark), "ProductPicker.quickCreate");
}

void SelectProductBottomSheet::onScroll() {
  QScrollBar* bar = m_list->verticalScrollBar();
  // A hidden list or one without rows has no end to reach, so no further page is asked for.
  if (!m_list->isVisible() || m_model->rowCount() == 0) return;
  // 200 px is two rows of 100: with a maximum of 1000 the request starts at 800, before the last
  // card is reached.
  if (bar->value() >= bar->maximum() - 200)
    runDetached(m_container.read(productProvider).fetchNextProducts(), "ProductPicker.nextPage");
}

void SelectProductBottomSheet::render() {
  const ProductState& state = m_container.read(productProvider).state();
  // Comes first because the row count tested below is the model's: the provider may hold items
  // while none is active, and then the empty page is shown.
  m_model->setItems(state.products,
                    CurrencyUtils::getSymbol(m_container.read(businessProvider).state().currencyCode()));
  // The field follows the provider only when it has no focus, so a reply does not overwrite what
  // is being typed.
  if (m_search->text().trimmed() != state.search && !m_search->lineEdit()->hasFocus()) m_search->setText(state.search);
  // Every fetch (a new search, a type) shows the ring, the list held or not.
  if (state.status == ProductStatus::loading) {
    m_body->showLoading();
  } else if (state.status == ProductStatus::error) {
    m_body->showError(state.errorMessage ? ErrorText::withoutTypePrefixes(*state.errorMessage)
                                         : QStringLiteral("Failed to load catalog"));
  } else if (m_model->rowCount() > 0) {
    m_body->showContent();
  } else {
    const bool searching = !state.search.isEmpty();
    m_emptyTitle->setText(searching ? QStringLiteral("No results for \"") + state.search + QLatin1Char('"')
                                    : QStringLiteral("No catalog items found"));
    m_emptyLine->setText(searching ? QStringLiteral("Create a new catalog item and select it instantly.")
                                   : QStringLiteral("Add items in settings to select them here."));
    const bool mayCreate = m_container.read(featureProvider(QStringLiteral("products_create")));
    const QString createText = QStringLiteral("Create & Select \"") + state.search + QLatin1Char('"');
    m_create->setText(PanelParts::shownText(createText));
    m_create->setAccessibleName(createText);
    // The button and the spinner share the feature gate and the need for a search text and differ
    // in m_creating, so at most one of them shows.
    PanelParts::showWhen(m_create, mayCreate && searching && !m_creating);
    PanelParts::showWhen(m_createSpinner, mayCreate && searching && m_creating);
    m_body->showEmpty();
  }
}

// Opens the sheet and waits for its end. choose() pops a ProductModel, the type asked for here; a
// sheet closed without a pick gives no value. The container is held by reference and has to
// outlive the wait.
QCoro::Task<std::optional<ProductModel>> SelectProductBottomSheet::show(QWidget* context,
                                                                        ProviderContainer& container) {
  OverlayOptions options;
  options.title = QStringLiteral("Select Saved Item");
  options.heightFactor = 0.75;
  options.maxWidth = 720;
  auto* sheet = new SelectProductBottomSheet(container, {});
  QCoro::Task<std::optional<ProductModel>> shown =
      OverlayHost::showBottomSheet<ProductModel>(context, sheet, std::move(options));
  co_return co_await std::move(shown);
}
