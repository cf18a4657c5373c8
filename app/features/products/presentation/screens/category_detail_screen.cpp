/*
 * Builds the page of one category and keeps it in step with two providers: the shared category
 * list and the items lookup for this id. The constructor lays out the widgets, listens to the
 * list, draws what is already held and then starts a fetch. render() chooses between progress,
 * error, the gone page and the content, and starts the items lookup the first time the category is
 * found; renderItems() then fills the count, the list model and the note below it. Work that waits
 * runs in detached coroutines, which hold the screen through a QPointer and check it again before
 * touching it.
 */
#include "features/products/presentation/screens/category_detail_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/products/data/models/category_model.h"
#include "features/products/data/models/product_model.h"
#include "features/products/presentation/providers/category_items_provider.h"
#include "features/products/presentation/providers/category_provider.h"
#include "features/products/presentation/widgets/category_page_states.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Counted from past Qt::UserRole so that they cannot clash with Qt's own roles.
// CategoryItemsModel::data() answers them and the delegate reads them, so a new role needs both
// ends.
enum Role { IdRole = Qt::UserRole + 1, SecondLineRole, PriceRole, IsProductRole };

constexpr int kItemHeight = 64;

// The path and the extra are taken by value because the coroutine can outlive the caller's
// temporaries. The page's result is dropped, which turns the push into a plain task for
// runDetached.
QCoro::Task<> pushPage(AppRouter* router, QString path, std::any extra) {
  QCoro::Task<std::any> page = router->push(std::move(path), std::move(extra));
  co_await std::move(page);
}

// A pencil drawn into the box.
void paintPencil(QPainter& p, const QRectF& box, const QColor& color) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The pencil is drawn upright around the origin, tip down, so moving the origin to the box's
  // centre and turning by 45 degrees leaves the tip at the lower left.
  p.translate(box.center());
  p.rotate(45);
  // All lengths follow the box. For the 18 by 18 box of PencilButton, len is 16.2 and w is 4.32:
  // the body runs from -8.1 to about 3.56, the tip from about 4.21 to 8.1, and the gap between
  // them separates wood from point.
  const qreal len = box.height() * 0.9;
  const qreal w = box.width() * 0.24;
  QPainterPath body;
  body.addRoundedRect(QRectF(-w / 2, -len / 2, w, len * 0.72), 1.5, 1.5);
  QPainterPath tip;
  tip.moveTo(-w / 2, len * 0.26);
  tip.lineTo(w / 2, len * 0.26);
  tip.lineTo(0, len / 2);
  tip.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPath(body);
  p.drawPath(tip);
  p.restore();
}

// A price tag drawn into the box (the services' mark).
void paintTag(QPainter& p, const QRectF& box, const QColor& color) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The inset makes the tag wider than high: an 18 by 18 glyph box gives 16 by 12. The two slanted
  // edges then meet at the middle of the left side, 4.8 to the left of where the straight edges
  // end.
  const QRectF b = box.adjusted(1, 3, -1, -3);
  QPainterPath tag;
  tag.moveTo(b.left() + b.width() * 0.3, b.top());
  tag.lineTo(b.right(), b.top());
  tag.lineTo(b.right(), b.bottom());
  tag.lineTo(b.left() + b.width() * 0.3, b.bottom());
  tag.lineTo(b.left(), b.center().y());
  tag.closeSubpath();
  p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(tag);
  // The pen is still set here, so the dot is larger than its radius says: 1.6 plus half of the 1.8
  // pen gives about 2.5.
  p.setBrush(color);
  p.drawEllipse(QPointF(b.left() + b.width() * 0.34, b.center().y()), 1.6, 1.6);
  p.restore();
}

// A tool button whose pencil is painted by hand. It has no text or icon, so the name goes into
// both the tooltip and the accessible name.
class PencilButton : public QToolButton {
 public:
  PencilButton(const QString& name, const QColor& color, QWidget* parent) : QToolButton(parent), m_color(color) {
    setToolTip(name);
    setAccessibleName(name);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(40, 40);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    // The base class paints first; otherwise its hover and pressed background would cover the
    // pencil.
    QToolButton::paintEvent(event);
    QPainter p(this);
    paintPencil(p, QRectF(rect()).adjusted(11, 11, -11, -11), m_color);
  }

 private:
  QColor m_color;
};

// Paints one item as a row: a tinted tile with a cube or a tag, the name over a second line, and
// the price at the right edge. It keeps no state but the theme flag and takes all texts from the
// model's roles.
class CategoryItemDelegate : public QStyledItemDelegate {
 public:
  CategoryItemDelegate(bool isDark, QObject* parent) : QStyledItemDelegate(parent), m_dark(isDark) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    // The height must stay the same for every row, because the view is set to uniform item sizes
    // and does not measure each one.
    return {option.rect.width(), kItemHeight};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus)) {
      QColor hover = ThemeColors::Palette::kBrand;
      // Focus wins over hover: a row with both gets the stronger tint of 28, a row that is only
      // hovered gets 14.
      hover.setAlpha(option.state & QStyle::State_HasFocus ? 28 : 14);
      p->fillRect(row, hover);
    }
    p->setPen(PanelParts::neutralBorder(m_dark));
    p->drawLine(row.bottomLeft() + QPoint(16, 0), row.bottomRight());

    const bool isProduct = index.data(IsProductRole).toBool();
    const QRect tile(row.left() + 12, row.center().y() - 18, 36, 36);
    QColor tint = isProduct ? ThemeColors::Palette::kBrand : ThemeColors::Palette::kViolet500;
    // Copied before the alpha is lowered, so the glyph is drawn in the full colour on its own pale
    // tile.
    const QColor mark = tint;
    tint.setAlpha(28);
    p->setPen(Qt::NoPen);
    p->setBrush(tint);
    p->drawRoundedRect(tile, 9, 9);
    const QRectF glyph = QRectF(tile).adjusted(9, 9, -9, -9);
    if (isProduct) LineIcons::paint(*p, LineIcon::cube, glyph, mark);
    else paintTag(*p, glyph, mark);

    // The price is measured before the texts on the left are placed, since it is never shortened
    // and they get only what it leaves over.
    QFont priceFont = option.font;
    priceFont.setPixelSize(14);
    priceFont.setWeight(QFont::Bold);
    const QString price = index.data(PriceRole).toString();
    const int priceWidth = QFontMetrics(priceFont).horizontalAdvance(price);
    const QRect priceBox(row.right() - 16 - priceWidth, row.top(), priceWidth, row.height());
    p->setFont(priceFont);
    p->setPen(PanelParts::strongText(m_dark));
    p->drawText(priceBox, Qt::AlignVCenter | Qt::AlignRight, price);

    const int left = tile.right() + 12;
    // In a row 360 wide starting at 0, a price 60 wide begins at 283 and the texts at 59, so 283 -
    // 16 - 59 leaves 208. A very narrow row would make this negative, hence the floor of 0.
    const int room = std::max(0, priceBox.left() - 16 - left);
    QFont nameFont = option.font;
    nameFont.setPixelSize(14);
    nameFont.setWeight(QFont::DemiBold);
    QFont lineFont = option.font;
    lineFont.setPixelSize(12);
    p->setFont(nameFont);
    p->setPen(PanelParts::strongText(m_dark));
    p->drawText(QRect(left, row.top() + 12, room, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(nameFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, room));
    p->setFont(lineFont);
    p->setPen(PanelParts::mutedText(m_dark));
    p->drawText(QRect(left, row.top() + 34, room, 18), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(lineFont).elidedText(index.data(SecondLineRole).toString(), Qt::ElideRight, room));
    p->restore();
  }

 private:
  bool m_dark;
};

// The confirmation of a delete. "Delete" deletes while the dialog stays open, and
// closes it with true only when the back end agreed; a refusal leaves it open.
class DeleteCategoryDialog : public QWidget {
 public:
  DeleteCategoryDialog(std::shared_ptr<CategoryNotifier> categories, QString id, const QString& name, bool isDark)
      : m_categories(std::move(categories)), m_id(std::move(id)) {
    setObjectName(QStringLiteral("deleteCategoryDialog"));
    // A plain QWidget subclass paints a style sheet background only with this attribute. The
    // selector names the object, so the rounded surface is not repeated on the child labels.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#deleteCategoryDialog { background: %1; border-radius: 16px; }")
                      .arg(PanelParts::surface(isDark).name()));
    setMaximumWidth(460);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(12);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new IconView(LineIcon::warning, ThemeColors::Palette::kRed500, 22, this));
    head->addWidget(PanelParts::label(QStringLiteral("Delete Category"), AppTextStyles::h3(isDark), this), 1);
    col->addLayout(head);
    col->addWidget(PanelParts::label(
        QStringLiteral("Are you sure you want to delete the category \"") + name +
            QStringLiteral("\"? Products/services assigned to this category will not be deleted but will fallback to "
                           "\"None\"."),
        AppTextStyles::bodyMedium(isDark, true), this, Qt::AlignLeft, true));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(isDark), this);
    m_delete = PanelParts::filledButton(QStringLiteral("Delete"), ThemeColors::Palette::kRed500, this);
    // Cancel stays enabled during a running request, so the dialog can close before the answer
    // arrives; run() allows for that.
    connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
    connect(m_delete, &QPushButton::clicked, this,
            [this] { runDetached(run(this, m_categories, m_id), "CategoryDetail.delete"); });
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_delete);
    col->addLayout(buttons);
  }

 private:
  static QCoro::Task<> run(QPointer<DeleteCategoryDialog> self, std::shared_ptr<CategoryNotifier> categories,
                           QString id) {
    // The task starts within the click, so the dialog still exists here. Disabling the button
    // keeps a second click from sending the same delete again.
    self->m_delete->setEnabled(false);
    QCoro::Task<bool> request = categories->deleteCategory(id);
    const bool deleted = co_await std::move(request);
    // The dialog may have been destroyed during the wait; the pointer is then null and its buttons
    // must not be touched.
    if (!self) co_return;
    // Enabled again before the result is looked at, so that after a refusal the user can try once
    // more from the same dialog.
    self->m_delete->setEnabled(true);
    if (deleted) OverlayHost::pop(self.data(), true);
  }

  std::shared_ptr<CategoryNotifier> m_categories;
  QString m_id;
  QPushButton* m_cancel;
  QPushButton* m_delete;
};

}  // namespace

// The category's items, in the order of the reply.
class CategoryItemsModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // A flat list: a valid parent is a row, and rows have no children.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_items.size()); }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= m_items.size()) return {};
    const ProductModel& item = m_items.at(index.row());
    switch (role) {
      case Qt::DisplayRole:
        return item.name;
      case IdRole:
        return item.id;
      case IsProductRole:
        // Only the exact text "product" counts as a product. Any other type gets the tag mark here
        // and "Service" in secondLine(), so the two tests must stay alike.
        return item.type == QLatin1String("product");
      case SecondLineRole:
        return secondLine(item);
      case PriceRole:
        // Two decimals with a point, whatever the locale: with the symbol "$", 12.5 becomes "$
        // 12.50".
        return m_symbol + QLatin1Char(' ') + QString::number(item.price, 'f', 2);
      case Qt::AccessibleTextRole:
        // The delegate paints the second line and the price itself, so a screen reader learns of
        // them only through this text, for example "Soap, Product • SKU: A1, $ 12.50".
        return item.name + QStringLiteral(", ") + secondLine(item) + QStringLiteral(", ") + m_symbol +
               QLatin1Char(' ') + QString::number(item.price, 'f', 2);
      default:
        return {};
    }
  }

  void setItems(QList<ProductModel> items, QString symbol) {
    // Items and symbol change inside one reset, so no view can ask for a price that pairs new
    // items with the old symbol.
    beginResetModel();
    m_items = std::move(items);
    m_symbol = std::move(symbol);
    endResetModel();
  }
  [[nodiscard]] const ProductModel* at(int row) const {
    // Null for a row out of range. The pointer leads into m_items and is good only until the next
    // setItems(), so callers must copy what they keep.
    return row >= 0 && row < m_items.size() ? &m_items[row] : nullptr;
  }

 private:
  static QString secondLine(const ProductModel& item) {
    QString line = item.type == QLatin1String("product") ? QStringLiteral("Product") : QStringLiteral("Service");
    // An item without a SKU shows just its kind, with no dangling separator.
    if (!item.sku.isEmpty()) line += QStringLiteral(" • SKU: ") + item.sku;
    return line;
  }

  QList<ProductModel> m_items;
  QString m_symbol;
};

// The screen's coroutines, kept in a friend struct so that they can reach its private members.
// They are static and take what they need as arguments, because the screen may be closed while
// they wait.
struct CategoryDetailTasks {
  static QCoro::Task<> fetch(QPointer<CategoryDetailScreen> self, std::shared_ptr<CategoryNotifier> categories) {
    QCoro::Task<> request = categories->fetchCategories();
    co_await std::move(request);
    if (!self) co_return;
    // Set whether the fetch succeeded or failed; render() tells the two apart by the provider's
    // status. The call to render() is needed because notifications that came during the fetch
    // still saw the flag unset and could only show progress.
    self->m_fetched = true;
    self->render();
  }

  // Runs the whole delete from question to toast. The name is held by value because the category
  // has left the shared list by the time the toast is written.
  static QCoro::Task<> remove(QPointer<CategoryDetailScreen> self, AppRouter* router,
                              std::shared_ptr<CategoryNotifier> categories, QString id, QString name, bool isDark) {
    OverlayOptions options;
    options.title = QStringLiteral("Delete Category");
    auto* dialog = new DeleteCategoryDialog(std::move(categories), std::move(id), name, isDark);
    QCoro::Task<std::optional<bool>> shown = OverlayHost::showDialog<bool>(self, dialog, std::move(options));
    const std::optional<bool> deleted = co_await std::move(shown);
    // A dialog dismissed without an answer gives no value and counts as a "no", just like Cancel.
    if (!self || !deleted.value_or(false)) co_return;
    // The page goes first, since its category no longer exists. The toast needs only the name held
    // in this coroutine, so it does not matter if the screen is gone by then.
    router->pop();
    AppToast::showSuccess(QStringLiteral("Category \"") + name + QStringLiteral("\" deleted."));
  }
};

CategoryDetailScreen::CategoryDetailScreen(ProviderContainer& container, AppRouter& router, QString categoryId,
                                           QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_id(std::move(categoryId)) {
  setObjectName(QStringLiteral("categoryDetailScreen"));
  // Read once: the delegate, the style sheets and the label styles are all built from this value.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_appBar = new CustomAppBar(container, CustomAppBarOptions{}, this);
  layout->addWidget(m_appBar);

  m_body = CategoryPageStates::build(
      m_dark,
      [this] {
        // Cleared before the new fetch so that a render() during it shows progress instead of the
        // old error or the gone page.
        m_fetched = false;
        m_body->showLoading();
        runDetached(CategoryDetailTasks::fetch(this, m_container.readShared(categoryProvider)), "CategoryDetail.retry");
      },
      this);
  layout->addWidget(m_body, 1);
  // A category gone from a fresh list.
  m_missing = CategoryPageStates::addGonePage(m_body, m_dark);

  // The content: the summary card, the heading and the items.
  m_content = new QWidget(m_body);
  auto* contentCol = new QVBoxLayout(m_content);
  contentCol->setContentsMargins(16, 16, 16, 16);
  contentCol->setSpacing(14);
  auto* summary = new QFrame(m_content);
  summary->setObjectName(QStringLiteral("categorySummary"));
  summary->setStyleSheet(
      QStringLiteral("#categorySummary { background: %1; border: 1px solid %2; border-radius: 14px; }")
          .arg(PanelParts::surface(m_dark).name(), PanelParts::neutralBorder(m_dark).name()));
  auto* summaryCol = new QVBoxLayout(summary);
  summaryCol->setContentsMargins(18, 16, 18, 16);
  summaryCol->setSpacing(10);
  auto* top = new QHBoxLayout;
  auto* countCol = new QVBoxLayout;
  countCol->setSpacing(2);
  countCol->addWidget(
      PanelParts::label(QStringLiteral("Items Count"), AppTextStyles::bodySmall(m_dark, true), summary));
  m_count = PanelParts::label(QStringLiteral("…"), AppTextStyles::h2(m_dark), summary);
  m_count->setObjectName(QStringLiteral("itemsCount"));
  countCol->addWidget(m_count);
  top->addLayout(countCol, 1);
  m_badge = new QLabel(summary);
  m_badge->setObjectName(QStringLiteral("categoryStateBadge"));
  top->addWidget(m_badge, 0, Qt::AlignTop);
  summaryCol->addLayout(top);
  // Holds the divider together with the code and the description, so render() can hide all three
  // in one step.
  m_detailsBox = new QWidget(summary);
  auto* detailsCol = new QVBoxLayout(m_detailsBox);
  detailsCol->setContentsMargins(0, 0, 0, 0);
  detailsCol->setSpacing(6);
  detailsCol->addWidget(PanelParts::divider(m_dark, m_detailsBox));
  m_code = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark), m_detailsBox, Qt::AlignLeft, true);
  m_description = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark), m_detailsBox, Qt::AlignLeft, true);
  detailsCol->addWidget(m_code);
  detailsCol->addWidget(m_description);
  summaryCol->addWidget(m_detailsBox);
  contentCol->addWidget(summary);
  contentCol->addWidget(PanelParts::label(QStringLiteral("Products & Services in this Category"),
                                          AppTextStyles::bodyLarge(m_dark).withWeight(700), m_content));

  AsyncView::Options itemStates;
  itemStates.isDark = m_dark;
  itemStates.loadingName = QStringLiteral("Loading");
  itemStates.ringDiameter = 28;
  itemStates.errorHeading = QStringLiteral("Failed to load items.");
  itemStates.errorStyle = AppTextStyles::bodyMedium(m_dark, true);
  // Retry only invalidates the lookup for this id; the drawing is left to renderItems(), which
  // listens to it.
  itemStates.onRetry = [this] { m_container.invalidate(categoryItemsProvider(m_id)); };
  m_itemsBody = new AsyncView(std::move(itemStates), m_content);
  m_itemsBody->setEmptyPage(CentredColumn::build(
      m_itemsBody,
      {new IconView(LineIcon::archive, PanelParts::mutedText(m_dark), 56),
       PanelParts::label(QStringLiteral("No associated items"), AppTextStyles::h3(m_dark), nullptr, Qt::AlignCenter,
                         true),
       PanelParts::label(QStringLiteral("Create or assign products/services to this category to view them here."),
                         AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true)}));
  m_items = new QListView(m_itemsBody);
  m_items->setObjectName(QStringLiteral("categoryItems"));
  m_items->setAccessibleName(QStringLiteral("Products & Services in this Category"));
  m_items->setFrameShape(QFrame::NoFrame);
  m_items->setMouseTracking(true);
  m_items->setUniformItemSizes(true);
  m_items->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_items->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_items->setStyleSheet(QStringLiteral("QListView { background: %1; border: 1px solid %2; border-radius: 12px; }")
                             .arg(PanelParts::surface(m_dark).name(), PanelParts::neutralBorder(m_dark).name()));
  m_itemsModel = new CategoryItemsModel(m_items);
  m_items->setModel(m_itemsModel);
  m_items->setItemDelegate(new CategoryItemDelegate(m_dark, m_items));
  const auto open = [this](const QModelIndex& index) {
    const ProductModel* item = m_itemsModel->at(index.row());
    if (!item) return;
    // The product is copied into the std::any, so the opened page does not depend on the model's
    // row, which a later reset may replace.
    runDetached(pushPage(&m_router, QStringLiteral("/products/") + item->id, std::any(*item)), "CategoryDetail.open");
  };
  connect(m_items, &QListView::clicked, this, open);
  connect(m_items, &QListView::activated, this, open);
  m_itemsBody->setContentPage(m_items);
  contentCol->addWidget(m_itemsBody, 1);
  m_moreNote = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark, true), m_content);
  contentCol->addWidget(m_moreNote);
  m_body->setContentPage(m_content);

  // Comes after all widgets are built, because render() writes to them. Drawing before the fetch
  // shows a category that is already held without waiting for the network.
  m_categories = container.listen(categoryProvider, [this] { render(); });
  render();
  runDetached(CategoryDetailTasks::fetch(this, container.readShared(categoryProvider)), "CategoryDetail.fetch");
}

CategoryDetailScreen::~CategoryDetailScreen() = default;

// Defined here because the header only forward-declares CategoryItemsModel, and turning it into
// its base pointer needs the full type.
QAbstractItemModel* CategoryDetailScreen::itemsModel() const { return m_itemsModel; }

// Returns a copy, so the caller's category stays good when the provider replaces its list. No
// value means the id is not in the held list at the moment.
std::optional<CategoryModel> CategoryDetailScreen::category() const {
  for (const CategoryModel& c : m_container.read(categoryProvider).state().categories) {
    if (c.id == m_id) return c;
  }
  return std::nullopt;
}

// Runs on each change of the category list and after each fetch, so it must be cheap and
// repeatable: it rebuilds the app bar and starts the lookup only when needed.
void CategoryDetailScreen::render() {
  const std::optional<CategoryModel> found = category();
  if (!found) {
    // The title and the actions go together, so a page without its category offers neither edit
    // nor delete. Clearing m_shownTitle makes the bar return if the category does.
    if (m_appBar->options().title) m_appBar->setOptions(CustomAppBarOptions{});
    m_shownTitle.clear();
    const CategoryState& state = m_container.read(categoryProvider).state();
    // Tested before the status, because an error left over from an earlier fetch says nothing
    // about the one this page is waiting for.
    if (!m_fetched) {
      m_body->showLoading();
    } else if (state.status == CategoryStatus::error) {
      const QString reason = ErrorText::withoutTypePrefixes(state.errorMessage.value_or(QString()));
      m_body->showError(reason);
      // With no reason to show, the label is hidden and not left as a blank line.
      PanelParts::showWhen(m_body->errorLabel(), !reason.isEmpty());
    } else {
      m_body->setCurrentWidget(m_missing);
    }
    return;
  }
  const CategoryModel& c = *found;
  // Without this test each notification would replace the app bar's options and its buttons. The
  // second half covers a category with an empty name, which equals the cleared m_shownTitle and
  // would otherwise never get its actions.
  if (m_shownTitle != c.name || !m_appBar->options().title) {
    m_shownTitle = c.name;
    CustomAppBarOptions bar;
    bar.title = c.name;
    const bool dark = m_dark;
    // The factories and click handlers belong to the app bar and its buttons, so they hold the
    // screen weakly and do nothing once it is gone.
    QPointer<CategoryDetailScreen> self(this);
    bar.actions = makeAppBarActions({
        [self, dark]() -> QWidget* {
          auto* edit = new PencilButton(QStringLiteral("Edit Category"), PanelParts::strongText(dark), nullptr);
          QObject::connect(edit, &QToolButton::clicked, edit, [self] {
            if (self) self->openEdit();
          });
          return edit;
        },
        [self]() -> QWidget* {
          auto* remove = new AppIconButton(QStringLiteral("Delete Category"), LineIcon::trash,
                                           ThemeColors::Palette::kRed500, 40, 22);
          QObject::connect(remove, &QToolButton::clicked, remove, [self] {
            if (self) self->confirmDelete();
          });
          return remove;
        },
    });
    m_appBar->setOptions(bar);
  }
  const QColor badgeColor = c.isActive ? ThemeColors::Palette::kGreen600 : ThemeColors::Palette::kRed500;
  QColor tint = badgeColor;
  tint.setAlpha(36);
  m_badge->setText(c.isActive ? QStringLiteral("Active Category") : QStringLiteral("Inactive"));
  // The tint is written as HexArgb because the plain name() leaves out the alpha and would give a
  // solid badge in the colour of its own text.
  m_badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; "
                                        "padding: 4px 10px; font-weight: 700; font-size: 12px; }")
                             .arg(badgeColor.name(), tint.name(QColor::HexArgb)));
  // A missing value and an empty one are treated alike: both hide the line.
  const QString code = c.code.value_or(QString());
  const QString description = c.description.value_or(QString());
  m_code->setText(QStringLiteral("Code: ") + code);
  m_description->setText(QStringLiteral("Description: ") + description);
  PanelParts::showWhen(m_code, !code.isEmpty());
  PanelParts::showWhen(m_description, !description.isEmpty());
  // Hidden when both texts are empty, or the divider would stand alone under the count.
  PanelParts::showWhen(m_detailsBox, !code.isEmpty() || !description.isEmpty());
  m_body->showContent();
  // Started once, and only for a category that exists; later renders keep the running
  // subscription, so an edited name does not ask for the items again.
  if (!m_itemsLookup.isActive())
    m_itemsLookup = m_container.listen(
        categoryItemsProvider(m_id), [this] { renderItems(); }, true);
}

void CategoryDetailScreen::renderItems() {
  const AsyncValue<ProductPaginationResult>& value = m_container.read(categoryItemsProvider(m_id)).state();
  // The note is cleared before any branch, so neither progress nor an error can stand beside the
  // note of an earlier page.
  m_moreNote->clear();
  PanelParts::showWhen(m_moreNote, false);
  if (value.isLoading()) {
    m_count->setText(QStringLiteral("…"));
    m_itemsBody->showLoading();
    return;
  }
  if (value.hasError()) {
    m_count->setText(QStringLiteral("—"));
    m_itemsBody->showError(value.error());
    return;
  }
  // The value may be read only now, after loading and error have been ruled out.
  const ProductPaginationResult& page = value.value();
  m_count->setText(QString::number(page.totalCount));
  m_itemsModel->setItems(page.items,
                         CurrencyUtils::getSymbol(m_container.read(businessProvider).state().currencyCode()));
  if (page.items.isEmpty()) {
    m_itemsBody->showEmpty();
  } else {
    m_itemsBody->showContent();
  }
  // The reply can hold fewer items than the category: with 50 of 120, the count shows 120 and the
  // note says "Showing the first 50 of 120 items."
  if (page.totalCount > page.items.size()) {
    m_moreNote->setText(
        QStringLiteral("Showing the first %1 of %2 items.").arg(page.items.size()).arg(page.totalCount));
    PanelParts::showWhen(m_moreNote, true);
  }
}

void CategoryDetailScreen::openEdit() {
  // Nothing is read back from the edit page; a changed category reaches this screen through the
  // listener on the shared list.
  runDetached(pushPage(&m_router, QStringLiteral("/categories/edit/") + m_id, {}), "CategoryDetail.edit");
}

void CategoryDetailScreen::confirmDelete() {
  // Looked up afresh so that the question carries the current name. If the category has meanwhile
  // left the list, no dialog opens.
  const std::optional<CategoryModel> c = category();
  if (!c) return;
  runDetached(
      CategoryDetailTasks::remove(this, &m_router, m_container.readShared(categoryProvider), m_id, c->name, m_dark),
      "CategoryDetail.remove");
}
