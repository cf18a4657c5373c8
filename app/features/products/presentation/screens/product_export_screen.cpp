/*
 * Builds the page where the catalogue is narrowed by filters and fetched as a spreadsheet. The
 * choices live in m_choices: a control writes its field there and calls render(), which pushes the
 * whole state back into the chips, tiles, drop-down, app bar and export button. The constructor
 * must create the cards and the footer before the first render(), because render() uses their
 * widgets unchecked. Changes of the categories or the business reach render() through
 * subscriptions, one event-loop turn later. handleExport() turns the choices into request filters,
 * awaits the bytes and hands them to ServerMadeFile, while m_exporting keeps a second run out.
 */
#include "features/products/presentation/screens/product_export_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/products/presentation/providers/category_provider.h"

#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/card.h"
#include "core/widgets/chip_flow.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/scrolled_page.h"
#include "shared/utils/server_made_file.h"
#include "shared/widgets/share_calls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Limits both the scrolling cards and the bottom bar, so the button stays as wide as the cards
// above it.
constexpr int kMaxContentWidth = 900;

// The layout is created with the card as its parent, so Qt installs it there and the card owns it.
// The card must not have a layout yet.
QVBoxLayout* cardColumn(QWidget* card) {
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(10);
  return column;
}

// The label is made with the plain style, then given the same font in bold, so the colour and size
// stay those of bodyLarge.
QLabel* cardTitle(const QString& text, bool dark, QWidget* parent) {
  QFont font = AppTextStyles::bodyLarge(dark).font();
  font.setBold(true);
  QLabel* title = PanelParts::label(text, AppTextStyles::bodyLarge(dark), parent);
  title->setFont(font);
  title->setAccessibleName(text);
  return title;
}

// Takes the font back from the finished label and changes only its weight.
QLabel* groupTitle(const QString& text, bool dark, QWidget* parent) {
  QLabel* title = PanelParts::label(text, AppTextStyles::bodyMedium(dark, true), parent);
  QFont font = title->font();
  font.setBold(true);
  title->setFont(font);
  return title;
}

// A tile of the creation range: a calendar icon, the caption over the day; a
// set day fills it with the accent colour and bolds its text.
class DateTile : public QPushButton {
 public:
  DateTile(bool dark, QWidget* parent) : QPushButton(parent), m_dark(dark) {
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(64);
    // Fixed makes the 64 of sizeHint() the tile's height, while Expanding lets the two tiles share
    // the width of their row.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  // Keeps the parts separately for paintEvent(), which draws them in two fonts, and passes them
  // joined to the button for text() and screen readers.
  void setDay(const QString& caption, const QString& day, bool set) {
    m_caption = caption;
    m_day = day;
    m_set = set;
    setText(caption + QLatin1Char('\n') + day);
    setAccessibleName(caption + QStringLiteral(", ") + day);
    // setText() has no reason to repaint when the text is unchanged, so the repaint is asked for
    // here in every case.
    update();
  }
  [[nodiscard]] QSize sizeHint() const override { return {200, 64}; }

 protected:
  // Replaces the push button's own drawing completely, so the fill, the focus border, the icon and
  // both lines of text all have to be drawn here.
  void paintEvent(QPaintEvent*) override {
    const ColorTokens& t = Tokens::of(m_dark);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel is taken off each side so that a one pixel border falls on whole pixels and is
    // not cut at the edge: a 200 by 64 tile gives a box from 0.5 to 199.5 across and from 0.5 to
    // 63.5 down.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(m_set ? t.brand : (hasFocus() ? t.brand : t.border), hasFocus() ? 2 : 1));
    p.setBrush(m_set ? QBrush(t.brand) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(box, 12, 12);
    const QColor ink = m_set ? ThemeColors::kOnAccent : t.text;
    // The icon is centred vertically: at a height of 64 it starts at (64 - 20) / 2 = 22. It ends
    // at 34 across, 12 before the text at 46.
    LineIcons::paint(p, LineIcon::calendar, QRectF(14, (height() - 20) / 2.0, 20, 20), m_set ? ink : t.brand);
    QFont caption = AppTextStyles::bodySmall(m_dark).font();
    QFont day = AppTextStyles::bodyMedium(m_dark).font();
    day.setBold(m_set);
    const QFontMetrics cm(caption);
    const QFontMetrics dm(day);
    const int left = 46;
    // A tile narrower than 58 would give a negative width, for example 50 - 46 - 12 = -8, so it
    // stops at 0.
    const int width = std::max(0, this->width() - left - 12);
    // Centres the two lines and the 2 pixel gap as one block. With line heights of 15 and 18 in a
    // tile of 64 this gives (64 - 15 - 18 - 2) / 2 = 14.
    const int top = (height() - cm.height() - dm.height() - 2) / 2;
    p.setFont(caption);
    p.setPen(m_set ? ink : t.mutedText);
    p.drawText(QRect(left, top, width, cm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               cm.elidedText(m_caption, Qt::ElideRight, width));
    p.setFont(day);
    p.setPen(ink);
    p.drawText(QRect(left, top + cm.height() + 2, width, dm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               dm.elidedText(m_day, Qt::ElideRight, width));
  }

 private:
  bool m_dark;
  bool m_set = false;
  QString m_caption;
  QString m_day;
};

// An unset day means no limit on that side of the range, and the tile says so instead of staying
// blank.
QString dayText(const std::optional<QDate>& day) {
  return day ? day->toString(QStringLiteral("dd MMM yyyy")) : QStringLiteral("Any Date");
}

}  // namespace

// The order matters: the app bar is needed to build the page frame, the cards and the footer
// create the widgets, and render() comes last because it fills them all.
ProductExportScreen::ProductExportScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("productExportScreen"));
  // Read once and handed to every part built below, so all of them agree on the same theme.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  m_appBar = new CustomAppBar(container, {}, this);
  ScrolledPage::Options frame;
  frame.scrollName = QStringLiteral("productExportScroll");
  // The limits are put in place first, because the next lines write through them.
  frame.limits = ResponsiveContentOptions{};
  frame.limits->maxWidth = kMaxContentWidth;
  frame.limits->padding = QMargins(16, 16, 16, 16);
  frame.spacing = 16;
  const ScrolledPage::Parts parts = ScrolledPage::build(this, m_appBar, frame);
  QWidget* body = parts.body;
  QVBoxLayout* column = parts.column;
  QVBoxLayout* outer = parts.page;
  column->addWidget(buildHeaderCard(body));
  column->addWidget(buildSearchCard(body));
  column->addWidget(buildClassificationCard(body));
  column->addWidget(buildStockCard(body));
  column->addWidget(buildFlagsCard(body));
  column->addWidget(buildDateCard(body));
  // Takes up the spare height, so the cards stay together at the top when the page is taller than
  // they are.
  column->addStretch(1);
  ScrolledPage::finish(parts);

  // The bottom bar stays below the scrolling cards.
  auto* footer = new QWidget();
  auto* footerColumn = new QVBoxLayout(footer);
  footerColumn->setContentsMargins(16, 8, 16, 12);
  footerColumn->setSpacing(6);
  // Starts empty; render() shows the label only while m_status holds text.
  m_statusLabel = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark, true), footer, Qt::AlignCenter);
  m_statusLabel->setObjectName(QStringLiteral("productExportStatus"));
  footerColumn->addWidget(m_statusLabel);
  AppButtonOptions exportOptions;
  // A new page has no filters, so the label starts from a count of 0; render() replaces it with
  // the real count.
  exportOptions.label = ProductExportRules::exportButtonLabel(0);
  exportOptions.icon = LineIcon::trayDown;
  exportOptions.fullWidth = true;
  exportOptions.height = 52;
  // The button's callback cannot await, so the coroutine runs detached under a name of its own.
  exportOptions.onPressed = [this] { runDetached(handleExport(), "ProductExport.export"); };
  m_export = new AppButton(exportOptions, footer);
  m_export->setObjectName(QStringLiteral("productExportButton"));
  footerColumn->addWidget(m_export);
  // As wide as the cards above it.
  ResponsiveContentOptions barLimits;
  barLimits.maxWidth = kMaxContentWidth;
  // The footer's own layout already leaves 16 at each side. Padding here as well would make the
  // button narrower than the cards.
  barLimits.padding = QMargins();
  outer->addWidget(new ResponsiveContentWrapper(footer, barLimits, this));

  // The zero timer lets the notifier finish its call before the widgets change. Its context is the
  // page, so a render still waiting is dropped when the page is destroyed.
  const auto schedule = [this] { QTimer::singleShot(0, this, [this] { render(); }); };
  m_categoriesWatch = m_container.listen(categoryProvider, schedule);
  m_businessWatch = m_container.listen(businessProvider, schedule);
  // The category list fresh for the drop-down; it shows whatever the list holds.
  QTimer::singleShot(0, this, [this] {
    runDetached(m_container.read(categoryProvider).fetchCategories(), "ProductExport.categories");
  });
  // Also creates the category drop-down, which does not exist before the first call.
  render();
}

ProductExportScreen::~ProductExportScreen() = default;

// Holds fixed text only; no member points into this card, so render() leaves it alone.
QWidget* ProductExportScreen::buildHeaderCard(QWidget* parent) {
  const ColorTokens& t = Tokens::of(m_dark);
  auto* card = new Card(m_dark, QStringLiteral("productExportHeaderCard"), parent);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(14);
  row->addWidget(new IconBadge(LineIcon::table, t.brand, Tokens::withAlpha(t.brand, 0.12), 48, 26, false, card), 0,
                 Qt::AlignTop);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(6);
  auto* titleRow = new QHBoxLayout();
  titleRow->setSpacing(8);
  titleRow->addWidget(cardTitle(QStringLiteral("Server-Generated Excel Export"), m_dark, card));
  QLabel* badge = PanelParts::label(QStringLiteral("API (.xlsx)"), AppTextStyles::bodySmall(m_dark), card);
  PanelParts::tintLabel(badge, t.brand, Tokens::withAlpha(t.brand, 0.12));
  titleRow->addWidget(badge);
  titleRow->addStretch(1);
  texts->addLayout(titleRow);
  texts->addWidget(PanelParts::label(
      QStringLiteral("Select filters below to export targeted product catalog records directly from the server. "
                     "Leave filters blank to export all catalog items."),
      AppTextStyles::bodyMedium(m_dark, true), card, Qt::AlignLeft, true));
  // The text column takes all the width the icon leaves, which gives the explanation room to wrap.
  row->addLayout(texts, 1);
  return card;
}

QWidget* ProductExportScreen::buildSearchCard(QWidget* parent) {
  const ColorTokens& t = Tokens::of(m_dark);
  auto* card = new Card(m_dark, QStringLiteral("productExportSearchCard"), parent);
  QVBoxLayout* column = cardColumn(card);
  column->addWidget(cardTitle(QStringLiteral("Keyword Search"), m_dark, card));
  // Made without a parent, because the text field receives it as its suffix icon below. render()
  // shows it only while there is something to clear.
  m_searchClear = PanelParts::iconButton(LineIcon::close, QStringLiteral("Clear search"), t.mutedText, 32, 16, nullptr);
  m_searchClear->setObjectName(QStringLiteral("productExportSearchClear"));
  CustomTextFieldOptions search;
  search.hintText = QStringLiteral("Search by product name, SKU, or barcode...");
  search.prefixIcon = new IconView(LineIcon::search, t.mutedText, 20);
  search.suffixIcon = m_searchClear;
  // Stores the text and refreshes the filter count; nothing is requested from the server while
  // typing.
  search.onChanged = [this](const QString& text) {
    m_choices.search = text;
    render();
  };
  m_search = new CustomTextField(search, card);
  m_search->setObjectName(QStringLiteral("productExportSearch"));
  m_search->lineEdit()->setAccessibleName(QStringLiteral("Keyword Search"));
  // Clears the choice itself as well as the field, so the result does not depend on whether
  // setText() reports the change through onChanged.
  connect(m_searchClear, &QPushButton::clicked, this, [this] {
    m_search->setText(QString());
    m_choices.search.clear();
    render();
  });
  column->addWidget(m_search);
  return card;
}

// One builder serves several text filters because the field to change comes in as a member
// pointer. With &ProductExportChoices::type, the "Recipes" chip writes "recipe" into
// m_choices.type and counts as selected while that value stands there. An empty value is the
// choice that filters nothing.
void ProductExportScreen::addTextGroup(QWidget* card, QVBoxLayout* column, const QString& title,
                                       const QList<std::pair<QString, QString>>& chips,
                                       QString ProductExportChoices::*field) {
  column->addWidget(groupTitle(title, m_dark, card));
  auto* flow = new ChipFlow(8);
  for (const auto& [label, value] : chips) {
    auto* chip = new AppFilterChip(label, false, m_dark, {}, card);
    chip->setAccessibleName(title + QStringLiteral(": ") + label);
    // The click handler and the selection test live longer than the caller's temporary list of
    // chips, so they work from a copy of the value.
    const QString chosen = value;
    connect(chip, &QAbstractButton::clicked, this, [this, field, chosen] {
      // A second tap on the chosen chip does not unselect it; the group's "All" chip is the way
      // back.
      if (m_choices.*field == chosen) return;
      m_choices.*field = chosen;
      render();
    });
    // The test reads m_choices each time it is called, so the chip stores no choice of its own and
    // also follows a reset.
    m_chips.append({title, label, chip, [this, field, chosen] { return m_choices.*field == chosen; }});
    // Recipe chips are recognised by value, not by label, so their wording can change freely.
    // render() hides them while the recipe module is off.
    if (value == QLatin1String("recipe") || value == QLatin1String("ingredient")) m_recipeChips << chip;
    flow->addWidget(chip);
  }
  column->addLayout(flow);
}

// Works like addTextGroup() for filters with three states: not set, true and false. The labels
// must come in exactly that order, and there must be three of them.
void ProductExportScreen::addFlagGroup(QWidget* card, QVBoxLayout* column, const QString& title,
                                       const QStringList& labels, std::optional<bool> ProductExportChoices::*field) {
  column->addWidget(groupTitle(title, m_dark, card));
  auto* flow = new ChipFlow(8);
  // Pairs with the labels by index. For "Active Status", "All" stands for no value, "Active Only"
  // for true and "Inactive Only" for false.
  const std::optional<bool> values[] = {std::nullopt, true, false};
  for (int i = 0; i < 3; ++i) {
    auto* chip = new AppFilterChip(labels.at(i), false, m_dark, {}, card);
    chip->setAccessibleName(title + QStringLiteral(": ") + labels.at(i));
    const std::optional<bool> chosen = values[i];
    connect(chip, &QAbstractButton::clicked, this, [this, field, chosen] {
      // An empty optional is not equal to false, so "All" and the false choice remain two
      // different states here.
      if (m_choices.*field == chosen) return;
      m_choices.*field = chosen;
      render();
    });
    m_chips.append({title, labels.at(i), chip, [this, field, chosen] { return m_choices.*field == chosen; }});
    flow->addWidget(chip);
  }
  column->addLayout(flow);
}

QWidget* ProductExportScreen::buildClassificationCard(QWidget* parent) {
  auto* card = new Card(m_dark, QStringLiteral("productExportClassificationCard"), parent);
  QVBoxLayout* column = cardColumn(card);
  column->addWidget(cardTitle(QStringLiteral("Product Classification"), m_dark, card));
  addTextGroup(card, column, QStringLiteral("Product Type"),
               {{QStringLiteral("All Types"), QString()},
                {QStringLiteral("Products"), QStringLiteral("product")},
                {QStringLiteral("Services"), QStringLiteral("service")},
                {QStringLiteral("Recipes"), QStringLiteral("recipe")},
                {QStringLiteral("Ingredients"), QStringLiteral("ingredient")}},
               &ProductExportChoices::type);
  // Only a place for the drop-down; rebuildCategories() puts the field in and swaps it when the
  // category list changes.
  m_categorySlot = new QVBoxLayout();
  m_categorySlot->setContentsMargins(0, 0, 0, 0);
  column->addLayout(m_categorySlot);
  return card;
}

// The two groups write to separate fields, so a stock level and a tracking method can be chosen
// together.
QWidget* ProductExportScreen::buildStockCard(QWidget* parent) {
  auto* card = new Card(m_dark, QStringLiteral("productExportStockCard"), parent);
  QVBoxLayout* column = cardColumn(card);
  column->addWidget(cardTitle(QStringLiteral("Stock & Inventory Status"), m_dark, card));
  addTextGroup(card, column, QStringLiteral("Stock Level"),
               {{QStringLiteral("All Stock Levels"), QString()},
                {QStringLiteral("In Stock"), QStringLiteral("in_stock")},
                {QStringLiteral("Low Stock Only"), QStringLiteral("low_stock")},
                {QStringLiteral("Out of Stock"), QStringLiteral("out_of_stock")}},
               &ProductExportChoices::stockStatus);
  addTextGroup(card, column, QStringLiteral("Inventory Tracking Method"),
               {{QStringLiteral("All Methods"), QString()},
                {QStringLiteral("Untracked (NONE)"), QStringLiteral("NONE")},
                {QStringLiteral("By Quantity"), QStringLiteral("QUANTITY")},
                {QStringLiteral("Serialized"), QStringLiteral("SERIALIZED")}},
               &ProductExportChoices::trackingMethod);
  return card;
}

// Two of these groups have a chip labelled "All Items", which is why chip() looks up by group
// title and label together.
QWidget* ProductExportScreen::buildFlagsCard(QWidget* parent) {
  auto* card = new Card(m_dark, QStringLiteral("productExportFlagsCard"), parent);
  QVBoxLayout* column = cardColumn(card);
  column->addWidget(cardTitle(QStringLiteral("Attributes & Flags"), m_dark, card));
  addFlagGroup(card, column, QStringLiteral("Active Status"),
               {QStringLiteral("All"), QStringLiteral("Active Only"), QStringLiteral("Inactive Only")},
               &ProductExportChoices::isActive);
  addFlagGroup(
      card, column, QStringLiteral("Scale / Weighted Items"),
      {QStringLiteral("All Items"), QStringLiteral("Weighted Items (Scale)"), QStringLiteral("Standard Items")},
      &ProductExportChoices::isWeighted);
  addFlagGroup(card, column, QStringLiteral("Discount Status"),
               {QStringLiteral("All Items"), QStringLiteral("Has Discount"), QStringLiteral("Regular Price Only")},
               &ProductExportChoices::hasDiscount);
  return card;
}

QWidget* ProductExportScreen::buildDateCard(QWidget* parent) {
  const ColorTokens& t = Tokens::of(m_dark);
  auto* card = new Card(m_dark, QStringLiteral("productExportDateCard"), parent);
  QVBoxLayout* column = cardColumn(card);
  column->addWidget(cardTitle(QStringLiteral("Creation Date Range"), m_dark, card));
  column->addWidget(PanelParts::label(QStringLiteral("Filter items by when they were added to catalog"),
                                      AppTextStyles::bodySmall(m_dark, true), card));
  auto* tiles = new QHBoxLayout();
  tiles->setSpacing(12);
  // The first pass builds the start of the range on the left, the second the end. The flag is
  // captured by value in the handlers, so each button keeps its own side.
  for (const bool from : {true, false}) {
    const QString caption = from ? QStringLiteral("From Date") : QStringLiteral("To Date");
    auto* button = new DateTile(m_dark, card);
    connect(button, &QPushButton::clicked, this, [this, from] { runDetached(selectDate(from), "ProductExport.date"); });
    button->setObjectName(from ? QStringLiteral("productExportFromDate") : QStringLiteral("productExportToDate"));
    QPushButton* clear =
        PanelParts::iconButton(LineIcon::close, QStringLiteral("Clear ") + caption, t.mutedText, 32, 16, card);
    // Removes only its own end of the range; the other day stays as chosen.
    connect(clear, &QPushButton::clicked, this, [this, from] {
      (from ? m_choices.fromDay : m_choices.toDay).reset();
      render();
    });
    auto* pair = new QHBoxLayout();
    pair->setSpacing(4);
    // The tile stretches and the clear button keeps its size, so hiding the button gives its room
    // to the tile.
    pair->addWidget(button, 1);
    pair->addWidget(clear);
    tiles->addLayout(pair, 1);
    (from ? m_fromTile : m_toTile) = button;
    (from ? m_fromClear : m_toClear) = clear;
  }
  column->addLayout(tiles);
  return card;
}

// Searches the registered entries, not the visible widgets, so a recipe chip that is hidden is
// still found. Returns null when the group and label do not match together.
AppFilterChip* ProductExportScreen::chip(const QString& group, const QString& label) const {
  for (const ChipEntry& e : m_chips) {
    if (e.group == group && e.label == label) return e.chip;
  }
  return nullptr;
}

// Replaces the drop-down only when the categories differ from those it was built with, so an
// ordinary render() does not throw away a field in use.
void ProductExportScreen::rebuildCategories() {
  const QList<CategoryModel>& categories = m_container.read(categoryProvider).state().categories;
  QString key;
  // The separators keep different lists from giving the same key: id "a" with name "bc" and id
  // "ab" with name "c" would otherwise both read "abc".
  for (const CategoryModel& c : categories) key += c.id + QLatin1Char('\x1f') + c.name + QLatin1Char('\x1e');
  // The null check lets the first call through even when there are no categories and the key is
  // empty.
  if (m_category && key == m_categoriesKey) return;
  m_categoriesKey = key;
  CustomDropdownField<QString>::Options options;
  options.label = QStringLiteral("Category");
  options.isDark = m_dark;
  options.value = m_choices.category;
  options.items.push_back({QString(), QStringLiteral("All Categories")});
  for (const CategoryModel& c : categories) {
    // An empty id already means "All Categories", so a category without an id cannot be offered as
    // a choice.
    if (!c.id.isEmpty()) options.items.push_back({c.id, c.name});
  }
  options.onChanged = [this](const QString& id) {
    m_choices.category = id;
    render();
  };
  auto* field = new CustomDropdownField<QString>(std::move(options));
  field->setObjectName(QStringLiteral("productExportCategory"));
  if (m_category) {
    m_categorySlot->removeWidget(m_category);
    // Deletion waits for the event loop, because render() can be reached from this very field's
    // onChanged.
    m_category->deleteLater();
  }
  m_category = field;
  m_categorySlot->addWidget(field);
  // A category no longer listed is no choice any more.
  if (!m_choices.category.isEmpty() && !field->value()) m_choices.category.clear();
}

// Brings every widget in line with m_choices, m_status, m_exporting and the providers. It can be
// called after any change, however small, and does not start a request.
void ProductExportScreen::render() {
  rebuildCategories();
  // Runs after rebuildCategories(), which may have cleared a category that is gone. The cast holds
  // because the only field ever stored in m_category is the QString one made there.
  if (auto* field = static_cast<CustomDropdownField<QString>*>(m_category)) field->setValue(m_choices.category);
  const BusinessState& business = m_container.read(businessProvider).state();
  // The business may not be loaded yet, so it is tested before its settings are read. The
  // restaurant part and its recipe module must both be on.
  const bool recipes = business.business && business.business->restaurantConfig.enabled &&
                       business.business->restaurantConfig.modules.recipe;
  for (AppFilterChip* c : m_recipeChips) PanelParts::showWhen(c, recipes);
  for (const ChipEntry& e : m_chips) e.chip->setSelected(e.selected());
  PanelParts::showWhen(m_searchClear, !m_choices.search.isEmpty());

  for (const bool from : {true, false}) {
    const std::optional<QDate>& day = from ? m_choices.fromDay : m_choices.toDay;
    static_cast<DateTile*>(from ? m_fromTile : m_toTile)
        ->setDay(from ? QStringLiteral("From Date") : QStringLiteral("To Date"), dayText(day), day.has_value());
    PanelParts::showWhen(from ? m_fromClear : m_toClear, day.has_value());
  }

  // The Reset action and the button label use the same count, so they cannot disagree.
  const int count = ProductExportRules::activeFiltersCount(m_choices);
  renderAppBar(count > 0);
  m_statusLabel->setText(m_status);
  PanelParts::showWhen(m_statusLabel, !m_status.isEmpty());
  m_export->setLabel(ProductExportRules::exportButtonLabel(count));
  m_export->setLoading(m_exporting);
  // Keeps the button from being pressed during an export; handleExport() checks the flag itself
  // too, for callers that do not come through the button.
  m_export->setEnabled(!m_exporting);
}

// The bar is set up again only when Reset has to appear or go, not at every typed letter.
// m_barReset has no value at first, so the first call always sets the title, even with false.
void ProductExportScreen::renderAppBar(bool showReset) {
  if (m_barReset == showReset) return;
  m_barReset = showReset;
  std::vector<AppBarWidgetBuilder> actions;
  if (showReset) {
    const QColor red = Tokens::of(m_dark).danger;
    // The builder runs when the app bar asks for the widget, possibly after this method has
    // returned, so the colour is captured by value.
    actions.push_back([this, red]() -> QWidget* {
      QPushButton* b = PanelParts::textButton(QStringLiteral("Reset"), red, nullptr);
      b->setObjectName(QStringLiteral("productExportReset"));
      b->setIcon(LineIcons::icon(LineIcon::refresh, red, 16));
      connect(b, &QPushButton::clicked, this, [this] { resetAllFilters(); });
      return b;
    });
  }
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Export Products to Excel");
  bar.actions = makeAppBarActions(std::move(actions));
  m_appBar->setOptions(bar);
}

// Renders the whole page, so a caller that changes m_exporting first gets the flag and the text
// shown in one pass.
void ProductExportScreen::setStatus(const QString& status) {
  m_status = status;
  render();
}

QCoro::Task<> ProductExportScreen::selectDate(bool from) {
  // The page can be destroyed while the calendar is open; the guarded pointer turns null then, and
  // the members must not be touched.
  QPointer<ProductExportScreen> self(this);
  const QDate today = TimeSyncService::instance().nowSriLanka().date();
  const QDate start = ProductExportRules::pickerStartDay(m_choices, from, today);
  // A range of a single day, since one tile chooses one end only.
  const DateTimeRange initial{QDateTime(start, QTime(0, 0)), QDateTime(start, QTime(0, 0))};
  const QDate first = ProductExportRules::firstPickableDay();
  const QDate last = ProductExportRules::lastPickableDay(today);
  QCoro::Task<std::optional<DateTimeRange>> picking = AppCalendarDialog::pick(this, initial, first, last, false);
  const std::optional<DateTimeRange> picked = co_await std::move(picking);
  // Covers both a page that has closed and a picker left without a choice.
  if (!self || !picked) co_return;
  const QDate day = picked->start.date();
  if (from) {
    // The rule functions receive all the choices, not just the new day, so they can take the other
    // end of the range into account.
    ProductExportRules::chooseFromDay(m_choices, day);
  } else {
    ProductExportRules::chooseToDay(m_choices, day);
  }
  render();
}

// Returns every filter to its default. An export in progress keeps its status text and busy flag,
// and its request keeps the filters it was started with.
void ProductExportScreen::resetAllFilters() {
  const QString status = m_status;
  const bool exporting = m_exporting;
  m_choices = ProductExportChoices();
  m_status = status;
  m_exporting = exporting;
  m_search->setText(QString());
  m_choices.search.clear();
  render();
}

QCoro::Task<> ProductExportScreen::handleExport() {
  // Nothing is awaited between this test and setting the flag, so two quick presses cannot both
  // pass.
  if (m_exporting) co_return;
  QPointer<ProductExportScreen> self(this);
  // The container outlives the page: a page closed meanwhile still gets its
  // file saved and opened, only the toasts and the return to idle are skipped.
  ProviderContainer& container = m_container;
  m_exporting = true;
  setStatus(QStringLiteral("Requesting export from backend API..."));
  try {
    // The shared pointer lives in the coroutine, which keeps the repository alive until the
    // download ends, even if the page closes.
    std::shared_ptr<ProductRepository> repository = container.readShared(productRepositoryProvider);
    // Taken once before the request, so filters changed during the download do not affect this
    // file.
    const ProductExportFilters filters = ProductExportRules::requestFilters(m_choices);
    QCoro::Task<QByteArray> download = repository->exportProductsToExcel(filters);
    const QByteArray bytes = co_await std::move(download);
    // An empty answer is turned into an exception, so it ends in the same error toast as a failed
    // request and no empty file is saved.
    if (bytes.isEmpty()) {
      throw std::runtime_error("Server returned an empty export file. No matching products found or export failed.");
    }
    ServerMadeFile::Delivery delivery;
    delivery.bytes = bytes;
    delivery.fileName = ProductExportRules::fileName(TimeSyncService::instance().nowSriLanka());
    delivery.subject = QStringLiteral("Products Export (") + delivery.fileName + QLatin1Char(')');
    // The anchor belongs to the page's widget, so it is left out when the page has closed.
    if (self) delivery.anchor = ShareCalls::anchorOf(self);
    // Copied now, because the delivery is moved away in the next step and the success message
    // still needs the name.
    const QString name = delivery.fileName;
    QCoro::Task<ServerMadeFile::Outcome> handing =
        ServerMadeFile::deliver(container, std::move(delivery), [self](ServerMadeFile::Stage stage) {
          if (!self) return;
          self->setStatus(stage == ServerMadeFile::Stage::saving ? QStringLiteral("Saving file...")
                                                                 : QStringLiteral("Opening exported spreadsheet..."));
        });
    co_await std::move(handing);
    if (self) AppToast::showSuccess(QStringLiteral("Export complete! Saved as ") + name);
  } catch (const std::exception& e) {
    if (self) {
      AppToast::showError(QStringLiteral("Export failed: ") +
                          ServerMadeFile::failureText(e).remove(QStringLiteral("Exception:")).trimmed());
    }
  }
  if (!self) co_return;
  // Success and failure both arrive here, so the button is freed in either case. setStatus() then
  // hides the status line and renders the idle state.
  m_exporting = false;
  setStatus(QString());
}
