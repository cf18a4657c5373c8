/*
 * Shows the shared categories as a searchable list of cards, each with its state and item count,
 * and a floating button that opens the create page. Provider changes, search input and arriving
 * counts all lead to render(), which filters the list, hands rows and count texts to the model and
 * picks the page to show. It ends by asking for the next unknown count, whose answer calls
 * render() again, so the counts fill in one after another. The constructor builds the widgets
 * before it listens, because render() writes to them.
 */
#include "features/products/presentation/screens/category_list_screen.h"

#include "features/products/data/models/category_model.h"
#include "features/products/presentation/providers/category_items_provider.h"
#include "features/products/presentation/providers/category_provider.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Counted from past Qt::UserRole to stay clear of Qt's own roles; the model answers them and the
// delegate reads them.
enum CategoryListScreenRole { CategoryIdRole = Qt::UserRole + 1, CategoryActiveRole, CategoryCountRole };

constexpr int kRowHeight = 68;
// The gap is part of the row: each row takes 68 + 8 = 76, and paint() leaves the last 8 empty. A
// click in the gap therefore still belongs to the row above it.
constexpr int kRowGap = 8;

// The path is taken by value because the coroutine can outlive the caller's string; the page's
// result is not used.
QCoro::Task<> categoryListScreenPushPage(AppRouter* router, QString path) {
  QCoro::Task<std::any> page = router->push(std::move(path));
  co_await std::move(page);
}

// Paints one category row as a card: the grid tile, the name with its state
// badge, the item count and a chevron.
class CategoryRowDelegate : public QStyledItemDelegate {
 public:
  CategoryRowDelegate(bool isDark, QObject* parent) : QStyledItemDelegate(parent), m_dark(isDark) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), kRowHeight + kRowGap};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(0, 0, 0, -kRowGap);
    const bool focused = option.state & QStyle::State_HasFocus;
    const bool hovered = option.state & QStyle::State_MouseOver;
    p->setPen(QPen(focused ? ThemeColors::Palette::kBrand : PanelParts::neutralBorder(m_dark), focused ? 2 : 1));
    QColor fill = PanelParts::surface(m_dark);
    // QColor::darker() with a factor below 100 lightens, so on hover the card becomes lighter in
    // the dark theme and slightly darker in the light one.
    if (hovered) fill = fill.darker(m_dark ? 80 : 103);
    p->setBrush(fill);
    // The half-pixel inset puts the one-pixel outline on whole pixels and keeps it inside the
    // card.
    p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

    const QRect tile(card.left() + 14, card.center().y() - 20, 40, 40);
    QColor tint = ThemeColors::Palette::kBrand;
    tint.setAlpha(30);
    p->setPen(Qt::NoPen);
    p->setBrush(tint);
    p->drawRoundedRect(tile, 10, 10);
    LineIcons::paint(*p, LineIcon::layers, QRectF(tile).adjusted(10, 10, -10, -10), ThemeColors::Palette::kBrand);

    // The right side is laid out first, from the edge inwards: the chevron, then the count. The
    // name and its badge share what is left.
    const QRect chevron(card.right() - 34, card.center().y() - 10, 20, 20);
    LineIcons::paint(*p, LineIcon::chevronRight, chevron, PanelParts::mutedText(m_dark));

    QFont countFont = option.font;
    countFont.setPixelSize(13);
    const QString count = index.data(CategoryCountRole).toString();
    const int countWidth = QFontMetrics(countFont).horizontalAdvance(count);
    const QRect countBox(chevron.left() - 12 - countWidth, card.top(), countWidth, card.height());
    p->setFont(countFont);
    p->setPen(PanelParts::mutedText(m_dark));
    p->drawText(countBox, Qt::AlignVCenter | Qt::AlignRight, count);

    const bool active = index.data(CategoryActiveRole).toBool();
    const QString badge = active ? QStringLiteral("Active") : QStringLiteral("Inactive");
    const int badgeWidth = Pill::tagWidth(badge);
    const int nameLeft = tile.right() + 14;
    // On a card 360 wide starting at 0, a count 45 wide begins at 268 and the name at 67. With a
    // badge 50 wide, 268 - 16 - 50 - 8 - 67 leaves 127 for the name; the floor of 0 covers cards
    // that are too narrow.
    const int nameRoom = std::max(0, countBox.left() - 16 - badgeWidth - 8 - nameLeft);
    QFont nameFont = option.font;
    nameFont.setPixelSize(15);
    nameFont.setWeight(QFont::DemiBold);
    const QFontMetrics nm(nameFont);
    const QString name = nm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, nameRoom);
    p->setFont(nameFont);
    p->setPen(PanelParts::strongText(m_dark));
    // Measured after shortening, so the badge follows directly behind the visible text and does
    // not sit at the end of the room.
    const int nameWidth = nm.horizontalAdvance(name);
    p->drawText(QRect(nameLeft, card.top(), nameWidth + 2, card.height()), Qt::AlignVCenter | Qt::AlignLeft, name);
    Pill::paintTag(*p, nameLeft + nameWidth + 8, card.center().y(), badge,
                   active ? ThemeColors::Palette::kGreen600 : ThemeColors::Palette::kRed500);
    p->restore();
  }

 private:
  bool m_dark;
};

}  // namespace

// The categories that pass the search, in the order of the shared list, with
// the count text of each.
class CategoryListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const CategoryModel& c = m_rows.at(index.row());
    switch (role) {
      case Qt::DisplayRole:
        return c.name;
      case CategoryIdRole:
        return c.id;
      case CategoryActiveRole:
        return c.isActive;
      case CategoryCountRole:
        // An id without an entry gives an empty text, which the delegate draws as nothing.
        return m_countText.value(c.id);
      case Qt::AccessibleTextRole: {
        QString text = c.name + (c.isActive ? QStringLiteral(", Active") : QStringLiteral(", Inactive"));
        // The badge and the count are only painted, so they are repeated here for screen readers;
        // a count not yet known is left out.
        if (const QString count = m_countText.value(c.id); !count.isEmpty()) text += QStringLiteral(", ") + count;
        return text;
      }
      default:
        return {};
    }
  }

  // Rows that stay keep their place; only changed ones repaint.
  void setRows(QList<CategoryModel> rows, QHash<QString, QString> countText) {
    // The loop runs only when the sizes match and stops at the first difference, so neither list
    // is read past its end. The same ids in another order count as different.
    bool sameIds = rows.size() == m_rows.size();
    for (int i = 0; sameIds && i < rows.size(); ++i) sameIds = rows.at(i).id == m_rows.at(i).id;
    if (!sameIds) {
      // A search, a new or removed category or a new order ends up here; a reset drops the view's
      // current row, which is why it is avoided when the ids match.
      beginResetModel();
      m_rows = std::move(rows);
      m_countText = std::move(countText);
      endResetModel();
      return;
    }
    for (int i = 0; i < rows.size(); ++i) {
      const QString& id = rows.at(i).id;
      // Compared before the old row and text are overwritten below. When one count arrives for
      // three rows, just that row reports a change.
      const bool changed = !(rows.at(i) == m_rows.at(i)) || countText.value(id) != m_countText.value(id);
      m_rows[i] = rows.at(i);
      m_countText.insert(id, countText.value(id));
      if (changed) emit dataChanged(index(i), index(i));
    }
  }

 private:
  QList<CategoryModel> m_rows;
  // Count texts by category id, already worded for display.
  QHash<QString, QString> m_countText;
};

CategoryListScreen::CategoryListScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("categoryListScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Item Categories");
  m_appBar = new CustomAppBar(container, bar, this);
  layout->addWidget(m_appBar);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 12, 16, 0);
  body->setSpacing(12);
  layout->addLayout(body, 1);
  AppSearchBarOptions search;
  search.hintText = QStringLiteral("Search categories...");
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = 3;
  search.isDark = m_dark;
  search.trailing = new QWidget;  // no scanner: categories have no codes to scan
  search.trailing->setFixedSize(0, 0);
  search.onSearch = [this](const QString& query) {
    // Trimmed so that a query of spaces alone counts as no search and shows the full list.
    m_query = query.trimmed();
    render();
  };
  m_search = new AppSearchBar(std::move(search), this);
  body->addWidget(m_search);

  // The error's text is the heading, in the error's colour.
  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading");
  states.ringDiameter = 36;
  states.errorStyle = AppTextStyles::h3(m_dark).withColor(TextColors::error(m_dark));
  // Retry touches no widget itself; the provider's change of status reaches render() through the
  // listener.
  states.onRetry = [this] { runDetached(m_container.read(categoryProvider).fetchCategories(), "CategoryList.retry"); };
  m_body = new AsyncView(std::move(states), this);
  body->addWidget(m_body, 1);

  // Created without text because render() words them for each case: no categories at all, or none
  // that match the search.
  m_emptyTitle = PanelParts::label(QString(), AppTextStyles::h3(m_dark), nullptr, Qt::AlignCenter, true);
  m_emptyLine = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true);
  m_body->setEmptyPage(CentredColumn::build(
      m_body, {new IconView(LineIcon::layers, PanelParts::mutedText(m_dark), 56), m_emptyTitle, m_emptyLine}));

  m_list = new QListView(m_body);
  m_list->setObjectName(QStringLiteral("categoryList"));
  m_list->setAccessibleName(QStringLiteral("Categories"));
  m_list->setFrameShape(QFrame::NoFrame);
  m_list->setMouseTracking(true);
  m_list->setUniformItemSizes(true);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  m_list->viewport()->setAutoFillBackground(false);
  m_list->setContentsMargins(0, 0, 0, 88);
  m_model = new CategoryListModel(m_list);
  m_list->setModel(m_model);
  m_list->setItemDelegate(new CategoryRowDelegate(m_dark, m_list));
  // A click or Return on a row opens it.
  connect(m_list, &QListView::clicked, this,
          [this](const QModelIndex& index) { openCategory(index.data(CategoryIdRole).toString()); });
  connect(m_list, &QListView::activated, this,
          [this](const QModelIndex& index) { openCategory(index.data(CategoryIdRole).toString()); });
  m_body->setContentPage(m_list);

  AppFloatingButtonOptions fab;
  fab.label = QStringLiteral("New Category");
  fab.icon = LineIcon::plus;
  fab.isDark = m_dark;
  fab.onPressed = [this] {
    runDetached(categoryListScreenPushPage(&m_router, QStringLiteral("/categories/create")), "CategoryList.new");
  };
  // A child of the screen outside any layout, so nothing but placeFab() gives it a position.
  m_fab = new AppFloatingButton(std::move(fab), this);
  m_fab->adjustSize();

  // Listening starts before the fetch, so its changes are not missed, and the render() between
  // them shows the held list at once.
  m_categories = container.listen(categoryProvider, [this] { render(); });
  render();
  runDetached(container.read(categoryProvider).fetchCategories(), "CategoryList.fetch");
}

CategoryListScreen::~CategoryListScreen() = default;

// Only exactly one takes the singular: 0 gives "0 items", 1 gives "1 item".
QString CategoryListScreen::itemCountText(int count) {
  return QString::number(count) + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

QAbstractItemModel* CategoryListScreen::model() const { return m_model; }

// Tells three cases apart: no entry means no answer yet and gives an empty text, an entry without
// a value means the lookup failed and gives a dash, and a number is worded by itemCountText().
QString CategoryListScreen::countTextOf(const QString& categoryId) const {
  const auto it = m_counts.constFind(categoryId);
  if (it == m_counts.constEnd()) return {};
  return it.value() ? itemCountText(*it.value()) : QStringLiteral("—");
}

void CategoryListScreen::render() {
  const CategoryState& state = m_container.read(categoryProvider).state();
  QList<CategoryModel> shown;
  for (const CategoryModel& c : state.categories) {
    // Matches the query anywhere in the name and ignores case: "ink" finds "Drinks". An empty
    // query lets everything through.
    if (m_query.isEmpty() || c.name.contains(m_query, Qt::CaseInsensitive)) shown.append(c);
  }
  QHash<QString, QString> counts;
  for (const CategoryModel& c : shown) counts.insert(c.id, countTextOf(c.id));
  m_model->setRows(shown, counts);

  // Progress and error take over the page only while no categories are held. During a refresh, or
  // after one that failed, the list already on show stays.
  if (state.status == CategoryStatus::loading && state.categories.isEmpty()) {
    m_body->showLoading();
  } else if (state.status == CategoryStatus::error && state.categories.isEmpty()) {
    m_body->showError(state.errorMessage ? ErrorText::withoutTypePrefixes(*state.errorMessage)
                                         : QStringLiteral("Failed to load categories."));
  } else if (!shown.isEmpty()) {
    m_body->showContent();
  } else {
    // The empty page serves two cases, and the query decides which: a search without hits must not
    // claim that there are no categories.
    const bool searching = !m_query.isEmpty();
    m_emptyTitle->setText(searching ? QStringLiteral("No matches found") : QStringLiteral("No Categories Yet"));
    m_emptyLine->setText(searching ? QStringLiteral("Try checking your spelling or search terms.")
                                   : QStringLiteral("Tap the button below to add your first category."));
    m_body->showEmpty();
  }
  // Comes last because an answer may call render() again from inside this call; by then the rows
  // and the page of this pass are in place.
  requestNextCount();
}

// One count in flight at a time: the next category without a count is asked only
// once the previous answer is in.
void CategoryListScreen::requestNextCount() {
  // Also ends the recursion: a render() that comes while an answer is outstanding returns here.
  if (!m_pendingCount.isEmpty()) return;
  // Walks the whole held list and not the filtered one, so counts go on arriving for categories
  // that the search hides.
  const CategoryState& state = m_container.read(categoryProvider).state();
  for (const CategoryModel& c : state.categories) {
    // An entry means the count was asked for, even if the lookup failed, so one failing category
    // cannot hold up the others.
    if (m_countLookups.count(c.id)) continue;
    // Set before listening starts, because the callback may run inside listen() and has to find
    // its own id pending.
    m_pendingCount = c.id;
    const QString id = c.id;
    // Creates the map entry before the lookup starts; a nested call then sees this category as
    // already asked and moves on to the next.
    Subscription& slot = m_countLookups[id];
    slot = m_container.listen(
        categoryItemCountProvider(id),
        [this, id] {
          const AsyncValue<int>& value = m_container.read(categoryItemCountProvider(id)).state();
          // Still waiting: returning here leaves the id pending, so no other lookup starts.
          if (value.isLoading()) return;
          // A failure is stored as an entry without a value, which countTextOf() shows as a dash,
          // unlike a count not yet answered.
          m_counts.insert(id, value.hasValue() ? std::optional<int>(value.value()) : std::nullopt);
          // An already answered category can report again while another one is pending; the test
          // keeps it from releasing the other's turn.
          if (m_pendingCount == id) m_pendingCount.clear();
          // Puts the new count into its row and, through the end of render(), asks for the next:
          // after A's answer comes B, then C.
          render();
        },
        true);
    return;
  }
}

void CategoryListScreen::openCategory(const QString& id) {
  // The model returns an empty value for an invalid index; without this test the path would end in
  // a bare "/categories/".
  if (id.isEmpty()) return;
  runDetached(categoryListScreenPushPage(&m_router, QStringLiteral("/categories/") + id), "CategoryList.open");
}

void CategoryListScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The button is outside the layouts, so it has to be moved by hand whenever the size changes.
  placeFab();
}

void CategoryListScreen::placeFab() {
  // A resize may arrive before the constructor has created the button.
  if (!m_fab) return;
  m_fab->adjustSize();
  // Keeps the button 20 from the right and bottom edges: at 160 by 48 in a screen of 800 by 600 it
  // goes to 620, 532. Its size is refreshed first because the position depends on it.
  m_fab->move(width() - m_fab->width() - 20, height() - m_fab->height() - 20);
  // Keeps the button above its siblings, as the list fills the same corner.
  m_fab->raise();
}
