/*
 * Runs a page that searches, filters, sorts and scrolls through a paged list of documents. The
 * controls turn a click or typed text into a PagedListFilters and pass it to filter(), which
 * starts the kind's fetch as a detached task. scheduleRender() gathers change notices into one
 * render(), which reads listFields() and sets the chips, banner, summary, rows and the body page
 * from it. finishSetUp() has to run before the screen is shown, since the event handlers use the
 * widgets it builds. Coroutines that wait for a dialog, a sheet or another page hold the screen
 * through a QPointer and test it again on resuming.
 */
#include "shared/widgets/document_list_screen.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/after_frame.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_dropdown_filter_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card_list.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/chip_flow.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "shared/widgets/document_list_model.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Pixels before the end of the list at which the next page is asked for.
constexpr int kPagingReach = 200;
// Room below the last card for the hub's floating button (narrow form).
constexpr int kButtonRoom = 88;

// Both ends are needed, otherwise the chip shows its caption. The year is left out: 2024-03-05 and
// 2024-04-02 give "05 Mar – 02 Apr". The fixed English locale keeps the month names independent of
// the system language.
QString rangeLabel(const QString& from, const QString& to) {
  if (from.isEmpty() || to.isEmpty()) return QStringLiteral("Date Range");
  const QLocale en(QLocale::English);
  return en.toString(QDate::fromString(from, Qt::ISODate), QStringLiteral("dd MMM")) + QStringLiteral(" \u2013 ") +
         en.toString(QDate::fromString(to, Qt::ISODate), QStringLiteral("dd MMM"));
}

// The accent on the page's surface: the banner's strip, the chosen sort.
QColor accentTint(bool isDark) {
  // The light brand colour serves both themes and the alpha alone differs. Style sheets must take
  // the result through name(QColor::HexArgb), because the plain name() drops the alpha.
  QColor tint = Tokens::light().brand;
  tint.setAlphaF(isDark ? 0.22 : 0.08);
  return tint;
}

// The key is the value compared with and sent as sortBy; the label is what the sort sheet shows.
struct SortEntry {
  const char* key;
  const char* label;
  LineIcon icon;
};

// The sheet lists the orders as they stand here. The keys must match the ones sortLabel() tests,
// or a chosen order would be labelled "Newest" on the chip and in the banner.
constexpr SortEntry kSortEntries[] = {
    {"newest", "Newest First", LineIcon::chevronDown},
    {"oldest", "Oldest First", LineIcon::chevronUp},
    {"highest", "Highest Amount", LineIcon::barChart},
    {"lowest", "Lowest Amount", LineIcon::barChart},
};

// The list view, with room kept below its rows on narrow windows.
class DocumentListView final : public QListView {
 public:
  using QListView::QListView;
  // setViewportMargins() is protected in QAbstractScrollArea, so a subclass has to expose it.
  // applyForm() casts m_view to this type, which holds as long as finishSetUp() creates the view
  // as one.
  void keepRoomBelow(int pixels) { setViewportMargins(0, 0, 0, pixels); }
};

}  // namespace

// Stores its arguments and builds no widget; that waits for finishSetUp(), which needs the model,
// delegate and header. The dates and statuses kept here are the filters the hub asks for. The
// filters in force are read from listFields() and may differ once the user has changed something
// on the page.
DocumentListScreen::DocumentListScreen(AppRouter& router, DocumentListTexts texts, bool isDark, QString dateFrom,
                                       QString dateTo, QString statusFilter, QWidget* parent,
                                       QString paymentStatusFilter)
    : QWidget(parent),
      m_router(router),
      m_texts(std::move(texts)),
      m_dateFrom(std::move(dateFrom)),
      m_dateTo(std::move(dateTo)),
      m_statusFilter(std::move(statusFilter)),
      m_paymentFilter(std::move(paymentStatusFilter)),
      m_dark(isDark) {}

DocumentListScreen::~DocumentListScreen() = default;

// Builds the page from top to bottom: controls, summary, then the body. The banner and the empty
// page are left out and added by the ensure methods. applyForm() and render() close the method
// because they touch the widgets made before them; on a screen still hidden, render() just notes
// that it is due.
void DocumentListScreen::finishSetUp(DocumentListModel* model, DocumentRowDelegate* delegate, QWidget* header,
                                     const QString& initialSearch) {
  m_model = model;
  m_delegate = delegate;
  const QString& prefix = m_texts.prefix;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 0);
  layout->setSpacing(10);

  // Search and filters: one row on wide windows, two on narrow ones.
  auto* controls = new QWidget(this);
  auto* controlsGrid = new QBoxLayout(QBoxLayout::LeftToRight, controls);
  controlsGrid->setContentsMargins(0, 0, 0, 0);
  controlsGrid->setSpacing(12);
  AppSearchBarOptions search;
  search.initialQuery = initialSearch;
  search.hintText = m_texts.searchHint;
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = 3;
  search.isDark = m_dark;
  search.trailing = new QWidget;
  search.trailing->setFixedSize(0, 0);
  // The handler fills in the search field alone and leaves the rest of the PagedListFilters as
  // constructed; the chips do the same with their own fields. The text is trimmed here and
  // render() compares trimmed texts, so a typed trailing space does not count as a difference.
  search.onSearch = [this](const QString& text) {
    PagedListFilters f;
    f.searchQuery = text.trimmed();
    filter(f);
  };
  m_search = new AppSearchBar(std::move(search), controls);
  m_search->lineEdit()->setAccessibleName(QStringLiteral("Search ") + m_texts.plural);
  m_search->setMinimumWidth(160);
  // Ignored makes the layout disregard the bar's width hint, so the 160 set above is the width it
  // insists on and the stretch factor gives it what the chips leave over.
  m_search->setSizePolicy(QSizePolicy::Ignored, m_search->sizePolicy().verticalPolicy());
  // On wide windows the chips take the width they need and the search the
  // rest (at least its minimum), so the date chip is never pushed out of sight.
  controlsGrid->addWidget(m_search, 1);

  // The filter row: the status chips, the sort chip, the date chip.
  auto* chipRow = new QWidget;
  chipRow->setObjectName(prefix + QStringLiteral("ChipRow"));
  // On one line while there is room, wrapped when there is not: no chip is cut.
  auto* chips = new ChipFlow(8);
  chips->setPrefersOneLine(true);
  chipRow->setLayout(chips);
  for (const auto& [label, key] : m_texts.statusChips) {
    auto* chip = new AppFilterChip(label, false, m_dark, {}, chipRow);
    chip->setAccessibleName(label + QLatin1Char(' ') + m_texts.plural);
    // The lambda holds its own copy because a structured binding cannot be captured before C++20.
    const QString value = key;
    connect(chip, &QAbstractButton::clicked, this, [this, value] {
      PagedListFilters f;
      f.statusFilter = value;
      filter(f);
    });
    // Chips and keys are parallel lists: render() finds a chip's key by the same index, so both
    // must be appended together.
    m_statusChips << chip;
    m_statusKeys << key;
    chips->addWidget(chip);
  }
  if (!m_texts.paymentChoices.isEmpty()) {
    m_paymentChip = menuChip(QStringLiteral("Payment"), m_texts.paymentChoices, chipRow, [this](const QString& v) {
      PagedListFilters f;
      f.paymentStatusFilter = v;
      filter(f);
    });
    chips->addWidget(m_paymentChip);
  }
  // The two sort controls exclude each other: without sortChoices a button opens the sort sheet
  // and stands before the date chip, with them a menu chip follows it. Without sortAndDateChips
  // neither they nor the date chip are made, which is why later code tests these pointers before
  // use.
  if (m_texts.sortChoices.isEmpty() && m_texts.sortAndDateChips) {
    m_sort = PanelParts::outlinedButton(QString(), PanelParts::neutralBorder(m_dark), PanelParts::strongText(m_dark),
                                        chipRow);
    m_sort->setAccessibleName(QStringLiteral("Sort ") + m_texts.plural);
    m_sort->setFixedHeight(36);
    connect(m_sort, &QPushButton::clicked, this, &DocumentListScreen::openSortSheet);
    chips->addWidget(m_sort);
  }
  if (m_texts.sortAndDateChips) {
    // The chip starts with its caption, and render() puts in the range in force. pickRange() gets
    // a QPointer rather than this because the dialog may still be open when the screen is
    // destroyed.
    m_dateChip = new AppDateRangeChip(
        rangeLabel(QString(), QString()), false, m_dark,
        [this] { runDetached(pickRange(QPointer<DocumentListScreen>(this)), "DocumentListScreen.range"); }, {},
        chipRow);
    m_dateChip->setAccessibleName(QStringLiteral("Date Range"));
    chips->addWidget(m_dateChip);
  }
  if (!m_texts.sortChoices.isEmpty() && m_texts.sortAndDateChips) {
    m_sortChip =
        menuChip(QStringLiteral("Sort"), m_texts.sortChoices, chipRow, [this](const QString& key) { chooseSort(key); });
    chips->addWidget(m_sortChip);
  }
  chipRow->setParent(controls);
  controlsGrid->addWidget(chipRow, 0);
  m_chipRow = chipRow;
  layout->addWidget(controls);

  // The filters' banner comes later (ensureBanner).
  m_summary = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark).withWeight(700), this);
  m_summary->setObjectName(prefix + QStringLiteral("Summary"));
  m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  m_summary->hide();
  layout->addWidget(m_summary);

  // The body switches between a loading, an error, an empty and a content page. render() picks the
  // page from the list's status and its loaded count.
  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading ") + m_texts.plural;
  states.ringDiameter = 40;
  states.onRetry = [this] { runDetached(fetchFirstPage(), "DocumentListScreen.retry"); };
  states.retryLabel = m_texts.retryLabel;
  if (m_texts.errorInDangerColour) {
    states.errorStyle = AppTextStyles::bodyMedium(m_dark).withColor(TextColors::error(m_dark));
  }
  m_body = new AsyncView(std::move(states), this);
  m_loading = m_body->loadingPage();
  // The empty page comes later (ensureEmptyPage).
  m_list = new QWidget(m_body);
  auto* listCol = new QVBoxLayout(m_list);
  listCol->setContentsMargins(0, 0, 0, 0);
  listCol->setSpacing(0);
  m_header = header;
  // Setting the parent hands the header to m_list, which deletes it along with its other children.
  m_header->setParent(m_list);
  listCol->addWidget(m_header);
  listCol->addSpacing(8);
  m_view = new DocumentListView(m_list);
  m_view->setObjectName(prefix + QStringLiteral("List"));
  m_view->setAccessibleName(m_texts.title);
  // A Qt item view takes ownership of neither its model nor its delegate, so both need another
  // owner and must outlive their use by the view.
  m_view->setModel(m_model);
  m_view->setItemDelegate(m_delegate);
  setUpCardList(m_view);
  connect(m_view, &QListView::clicked, this, &DocumentListScreen::onActivated);
  connect(m_view, &QListView::activated, this, &DocumentListScreen::onActivated);
  connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &DocumentListScreen::onScrolled);
  // Paint events of a scroll area arrive at its viewport, so a filter on the view itself would not
  // see them.
  m_view->viewport()->installEventFilter(this);
  listCol->addWidget(m_view, 1);
  m_body->setContentPage(m_list);
  layout->addWidget(m_body, 1);

  // The keys follow the order in which the chips were added to the row, skipping those this kind
  // does not have. ensureBanner() later fits its "Clear all" button in before the list.
  QList<QWidget*> chain{m_search->lineEdit()};
  for (AppFilterChip* chip : m_statusChips) chain << chip;
  if (m_paymentChip) chain << m_paymentChip;
  if (m_sort) chain << m_sort;
  if (m_dateChip) chain << m_dateChip;
  if (m_sortChip) chain << m_sortChip;
  chain << m_view;
  PanelParts::setTabChain(chain);
  // applyForm() reads m_wide, so it has to be set first. While the screen is hidden its width is
  // not settled, and isWideForm() then goes by the device type alone.
  m_wide = isWideForm();
  applyForm();
  render();
}

// The banner pointer doubles as the built mark, so repeated calls do nothing. Code that reads the
// banner has to allow for it not being there yet.
void DocumentListScreen::ensureBanner() {
  // The filters in force, whoever set them: built after the first paint or
  // with the first filter, as an unfiltered first page does not show it.
  if (m_banner) return;
  const QString& prefix = m_texts.prefix;
  m_banner = new QWidget(this);
  m_banner->setObjectName(prefix + QStringLiteral("FilterBanner"));
  // The rule selects the object name set just above, so the tint and the rounded corners stay on
  // the banner and do not spread to the label and button inside it.
  m_banner->setStyleSheet(QStringLiteral("QWidget#%1 { background: %2; border-radius: 8px; }")
                              .arg(m_banner->objectName(), accentTint(m_dark).name(QColor::HexArgb)));
  auto* bannerRow = new QHBoxLayout(m_banner);
  bannerRow->setContentsMargins(12, 8, 12, 8);
  bannerRow->setSpacing(8);
  bannerRow->addWidget(new IconView(LineIcon::listBullet, Tokens::light().brand, 16, m_banner));
  m_bannerText = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark), m_banner);
  // Long labels are cut, never widen the page.
  m_bannerText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bannerRow->addWidget(m_bannerText, 1);
  m_clearAll = PanelParts::textButton(QStringLiteral("Clear all"), Tokens::light().brand, m_banner);
  m_clearAll->setAccessibleName(QStringLiteral("Clear all filters"));
  QFont underlined = m_clearAll->font();
  underlined.setUnderline(true);
  m_clearAll->setFont(underlined);
  connect(m_clearAll, &QPushButton::clicked, this,
          [this] { runDetached(clearListFilters(), "DocumentListScreen.clear"); });
  bannerRow->addWidget(m_clearAll);
  // Hidden until a filter is in force; between the filters and the summary,
  // and in the keys' order after the date chip.
  m_banner->hide();
  // Position 1 counts on the controls being item 0 of the page's layout and the summary coming
  // next. A widget added above the controls would require another index.
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, m_banner);
  QWidget* beforeBanner = m_sortChip ? static_cast<QWidget*>(m_sortChip) : m_dateChip;
  if (!beforeBanner)
    beforeBanner = m_statusChips.isEmpty() ? static_cast<QWidget*>(m_search->lineEdit()) : m_statusChips.last();
  QWidget::setTabOrder(beforeBanner, m_clearAll);
  QWidget::setTabOrder(m_clearAll, m_view);
}

// render() has to call this before it touches the icon, the texts or the clear button, as they
// come into being here. m_empty marks the page as built and is also what shownBody() compares with
// the current page.
void DocumentListScreen::ensureEmptyPage() {
  // Built after the first paint or with the first empty list: a list that has
  // records does not show it.
  if (m_empty) return;
  m_emptyIcon = new IconView(m_texts.emptyIcon, PanelParts::mutedText(m_dark), 56);
  m_emptyHeading = PanelParts::label(QString(), AppTextStyles::h3(m_dark), nullptr, Qt::AlignCenter);
  m_emptyLine = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true);
  AppButtonOptions clear;
  clear.label = QStringLiteral("Clear Filters");
  clear.height = 44;
  clear.isDark = m_dark;
  clear.onPressed = [this] { runDetached(clearListFilters(), "DocumentListScreen.clearEmpty"); };
  auto* clearButton = new AppButton(std::move(clear));
  m_clearFilters = clearButton;
  m_empty = CentredColumn::build(m_body, {m_emptyIcon, m_emptyHeading, m_emptyLine, clearButton});
  m_body->setEmptyPage(m_empty);
}

// A visible page 560 wide gets the cards even when the device type is not mobile, while the same
// page still hidden counts as wide because its width is not consulted.
bool DocumentListScreen::isWideForm() const {
  // The table needs the room of a tablet: a window of 600 or more whose page
  // (beside the navigation) is that wide as well; else the cards.
  return ResponsiveUtils::getDeviceType(this) != DeviceType::mobile && (!isVisible() || width() >= 600);
}

// Each show renders what was put off while hidden, but the start below runs on the first show
// alone; m_started guards it.
void DocumentListScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // What changed while hidden is rendered before the first paint.
  if (m_renderWhenShown) {
    m_renderWhenShown = false;
    render();
  }
  if (m_started) return;
  m_started = true;
  // The work waits for the event loop, and the filters are read when the timer fires, so values
  // set in between count. With this as context, the timer is dropped if the screen is destroyed
  // first.
  QTimer::singleShot(0, this, [this] {
    const PagedListFields& s = listFields();
    // The payment filter is compared just for kinds that offer payment choices, matching
    // applyHubFilters(), which sends it under the same condition. Otherwise a difference that is
    // not sent would still force a new request.
    const bool samePayment = m_texts.paymentChoices.isEmpty() || s.paymentStatusFilter == m_paymentFilter;
    if (!m_texts.appliesFiltersOnOpen && s.dateFrom == m_dateFrom && s.dateTo == m_dateTo &&
        s.statusFilter == m_statusFilter && samePayment) {
      // A list already loaded under the same filters stays.
      if (s.status == PagedListStatus::initial) runDetached(fetchFirstPage(), "DocumentListScreen.fetch");
      return;
    }
    applyHubFilters();
  });
}

// Keeps the payment status last asked for, for callers that do not deal with it.
void DocumentListScreen::setFilters(const QString& dateFrom, const QString& dateTo, const QString& statusFilter) {
  setFilters(dateFrom, dateTo, statusFilter, m_paymentFilter);
}

// The new values are compared with those the hub last asked for, not with the filters in force.
// Repeating the same values therefore does nothing, even if the user has since picked other
// filters on the page.
void DocumentListScreen::setFilters(const QString& dateFrom, const QString& dateTo, const QString& statusFilter,
                                    const QString& paymentStatusFilter) {
  if (dateFrom == m_dateFrom && dateTo == m_dateTo && statusFilter == m_statusFilter &&
      paymentStatusFilter == m_paymentFilter) {
    return;
  }
  m_dateFrom = dateFrom;
  m_dateTo = dateTo;
  m_statusFilter = statusFilter;
  m_paymentFilter = paymentStatusFilter;
  // Before the first start the start rule compares them itself.
  if (m_started) QTimer::singleShot(0, this, [this] { applyHubFilters(); });
}

// The dates and the status are passed on even when empty, so the request states the hub's complete
// choice for them and not just the parts that are set.
void DocumentListScreen::applyHubFilters() {
  PagedListFilters f;
  f.dateFrom = m_dateFrom;
  f.dateTo = m_dateTo;
  f.statusFilter = m_statusFilter;
  if (!m_texts.paymentChoices.isEmpty()) f.paymentStatusFilter = m_paymentFilter;
  filter(f);
}

// The chip's selection is not set here. render() sets it from the list's state, so the chip shows
// the filter in force rather than the last click.
AppDropdownFilterChip<QString>* DocumentListScreen::menuChip(const QString& caption,
                                                             const QList<std::pair<QString, QString>>& entries,
                                                             QWidget* parent,
                                                             std::function<void(const QString&)> onSelected) {
  AppDropdownFilterChip<QString>::Options o;
  o.label = caption;
  o.isDark = m_dark;
  for (const auto& [value, text] : entries) o.items.emplace_back(value, text);
  o.onSelected = std::move(onSelected);
  auto* chip = new AppDropdownFilterChip<QString>(std::move(o), parent);
  chip->setAccessibleName(caption + QLatin1Char(' ') + m_texts.plural);
  return chip;
}

// Calls made before the queued timer fires share one render(). The flag is sticky:
// scheduleRender(true) followed by scheduleRender(false) still syncs the rows.
void DocumentListScreen::scheduleRender(bool listChanged) {
  m_listChanged = m_listChanged || listChanged;
  if (m_renderQueued) return;
  m_renderQueued = true;
  QTimer::singleShot(0, this, [this] { render(); });
}

// Acts just when the form changes: with a device type other than mobile, a visible page going from
// 700 to 650 wide does nothing, and from 650 to 590 it switches to cards. The records are the
// same, so the render is asked for without a list change.
void DocumentListScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = isWideForm();
  if (wide == m_wide) return;
  m_wide = wide;
  applyForm();
  scheduleRender(false);
}

// The filter sees the event before the viewport paints, so work meant to follow the paint goes
// through AfterFrame::run. The event is passed on to the base class and the painting goes ahead.
bool DocumentListScreen::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && watched == m_view->viewport()) {
    // A list the rows replaced is freed once they are on screen.
    if (m_model->holdsReplaced()) AfterFrame::run(this, [this] { m_model->releaseReplaced(); });
    // The parts the first page does not show are built once it is on screen,
    // before a filter or an empty reply needs them.
    if (!m_sparePartsQueued) {
      // Set when the work is queued, not when it is done, so further paints in the meantime do not
      // queue it again. A render() that builds the banner or the empty page first does no harm, as
      // the ensure methods return early.
      m_sparePartsQueued = true;
      AfterFrame::run(this, [this] {
        ensureBanner();
        ensureEmptyPage();
      });
    }
  }
  return QWidget::eventFilter(watched, event);
}

// F5 counts while the list page is showing. On the loading, error and empty pages the key goes to
// the base class like any other.
void DocumentListScreen::keyPressEvent(QKeyEvent* event) {
  // The desktop's pull to refresh: F5 reads the first page again.
  if (event->key() == Qt::Key_F5 && m_body->currentWidget() == m_list) {
    runDetached(fetchFirstPage(), "DocumentListScreen.refresh");
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Brings the layout in line with m_wide, which the caller must have updated. The cast relies on
// the search bar's parent being the controls widget with its QBoxLayout.
void DocumentListScreen::applyForm() {
  auto* grid = static_cast<QBoxLayout*>(m_search->parentWidget()->layout());
  grid->setDirection(m_wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  // Beside the search the page is at least 600 wide, room for the chips on
  // one line: the row then holds no width of its own (a window narrowed past
  // the wide form is not kept wide by it). Stacked, it wraps at its widest chip.
  m_chipRow->setMinimumWidth(m_wide ? 1 : 0);
  // With no alignment a layout item fills its cell, so the stacked chip row gets the full width to
  // wrap in; beside the search it is centred on the bar's height.
  grid->setAlignment(m_chipRow, m_wide ? Qt::AlignVCenter : Qt::Alignment());
  m_header->setVisible(m_wide);
  static_cast<DocumentListView*>(m_view)->keepRoomBelow(m_wide ? 0 : kButtonRoom);
  // Table rows are all of one height: the view need not ask each of them.
  m_view->setUniformItemSizes(m_wide);
  m_view->reset();
  m_view->doItemsLayout();
}

// The common way in for the search, the chips and the hub. It starts the request and returns at
// once; the widgets follow when render() next runs.
void DocumentListScreen::filter(const PagedListFilters& filters) {
  runDetached(applyListFilters(filters), "DocumentListScreen.filter");
}

void DocumentListScreen::chooseSort(const QString& key) {
  PagedListFilters f;
  f.sortBy = key;
  filter(f);
}

// The sheet is built anew on each opening, so its mark shows the order in force at that moment. A
// click pops the sheet with the entry's key, which resumes the coroutine at the end of this method
// and reaches chooseSort().
void DocumentListScreen::openSortSheet() {
  // The sort sheet: "Sort By" and the four orders, the current one bold, in
  // the accent colour and checked; a tap sorts and closes the sheet.
  auto* sheet = new SurfacePanel(PanelParts::surface(m_dark), 24, true);
  sheet->setObjectName(QStringLiteral("sortSheet"));
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(20, 12, 20, 20);
  column->setSpacing(4);
  column->addWidget(new DragHandle(m_dark, sheet), 0, Qt::AlignHCenter);
  column->addWidget(PanelParts::label(QStringLiteral("Sort By"), AppTextStyles::h3(m_dark), sheet));
  const QString current = listFields().sortBy;
  QList<QWidget*> chain;
  for (const SortEntry& entry : kSortEntries) {
    const QString key = QString::fromLatin1(entry.key);
    const bool marked = key == current;
    const QColor color = marked ? Tokens::light().brand : PanelParts::strongText(m_dark);
    QPushButton* row = PanelParts::textButton(QString::fromLatin1(entry.label), color, sheet);
    row->setObjectName(QStringLiteral("sortEntry"));
    row->setAccessibleName(QString::fromLatin1(entry.label));
    row->setCheckable(true);
    row->setChecked(marked);
    row->setIcon(LineIcons::icon(entry.icon, color, 18));
    row->setMinimumHeight(44);
    // Appended to the button's existing sheet: of two rules with equal weight the later one wins,
    // so these override what they name and leave the rest of the look alone.
    row->setStyleSheet(row->styleSheet() + QStringLiteral("QPushButton { text-align: left; padding-left: 8px;"
                                                          " border-radius: 10px; font-weight: %1; }"
                                                          "QPushButton:checked { background: %2; }")
                                               .arg(marked ? 700 : 400)
                                               .arg(accentTint(m_dark).name(QColor::HexArgb)));
    // The button paints its own icon and text outside any layout. This one just places the check
    // mark, and the stretch pushes it to the right edge.
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 12, 0);
    rowLayout->addStretch();
    if (marked) rowLayout->addWidget(new IconView(LineIcon::check, Tokens::light().brand, 18, row));
    connect(row, &QPushButton::clicked, sheet, [sheet, key] { OverlayHost::pop(sheet, key); });
    column->addWidget(row);
    chain << row;
  }
  PanelParts::setTabChain(chain);
  m_sortSheet = sheet;
  OverlayOptions options;
  options.title = QStringLiteral("Sort By");
  // The lambda captures nothing on purpose: captures live in the closure object, a temporary gone
  // after this statement, while parameters are copied into the coroutine's frame and last until it
  // ends. A sheet closed without a choice gives no value, and the order stays.
  runDetached(
      [](QPointer<DocumentListScreen> self, QWidget* content, OverlayOptions o) -> QCoro::Task<> {
        const std::optional<QString> picked = co_await OverlayHost::showBottomSheet<QString>(self, content, o);
        if (!self || !picked) co_return;
        self->chooseSort(*picked);
      }(QPointer<DocumentListScreen>(this), sheet, options),
      "DocumentListScreen.sort");
}

// Takes the screen as a QPointer parameter so that the coroutine can tell, after the wait, whether
// the screen still exists.
QCoro::Task<> DocumentListScreen::pickRange(QPointer<DocumentListScreen> self) {
  if (!self) co_return;
  const PagedListFields& s = self->listFields();
  QCoro::Task<std::optional<std::pair<QString, QString>>> dialog =
      AppCalendarDialog::pickDays(self, s.dateFrom, s.dateTo);
  // The list's state may change, or the screen may go, while the dialog is open. Hence s is not
  // read after this line and self is tested before use. A dialog left without days changes
  // nothing.
  const std::optional<std::pair<QString, QString>> days = co_await std::move(dialog);
  if (!self || !days) co_return;
  PagedListFilters f;
  f.dateFrom = days->first;
  f.dateTo = days->second;
  self->filter(f);
}

// The progress row stands for no record: with 50 loaded, rows 0 to 49 open and row 50 is ignored.
void DocumentListScreen::onActivated(const QModelIndex& index) {
  if (!index.isValid() || m_model->isProgressRow(index.row())) return;
  openRow(index.row());
}

// The location and the record are moved into the coroutine's parameters, so they outlive this
// call.
void DocumentListScreen::pushThenReload(QString location, std::any record) {
  runDetached(pushFlow(QPointer<DocumentListScreen>(this), std::move(location), std::move(record)),
              "DocumentListScreen.open");
}

// Waits for the pushed page to finish. Its result is not looked at, so the reload happens whether
// or not something was changed there.
QCoro::Task<> DocumentListScreen::pushFlow(QPointer<DocumentListScreen> self, QString location, std::any record) {
  if (!self) co_return;
  QCoro::Task<std::any> page = self->m_router.push(std::move(location), std::move(record));
  co_await std::move(page);
  if (!self) co_return;
  // The record may have changed there: the first page is read again.
  runDetached(self->fetchFirstPage(), "DocumentListScreen.reload");
}

// With a maximum of 3000, a value of 2799 returns and 2800 asks for the next page. Each further
// scroll step within reach asks again, so fetchNextPage() has to cope with repeated calls.
void DocumentListScreen::onScrolled(int value) {
  QScrollBar* bar = m_view->verticalScrollBar();
  if (value < bar->maximum() - kPagingReach) return;
  runDetached(fetchNextPage(), "DocumentListScreen.next");
}

// The error is recognised by the body's state and the other pages by their widget. m_empty is
// tested first because that page may not have been built.
QString DocumentListScreen::shownBody() const {
  QWidget* current = m_body->currentWidget();
  if (current == m_loading) return QStringLiteral("loading");
  if (m_body->state() == AsyncView::State::error) return QStringLiteral("error");
  if (m_empty && current == m_empty) return QStringLiteral("empty");
  return QStringLiteral("list");
}

// isVisible() is also false while a parent is hidden, so a screen out of sight reports an empty
// text here, as summaryText() does.
QString DocumentListScreen::bannerText() const {
  return m_banner && m_banner->isVisible() ? m_bannerText->text() : QString();
}

QPushButton* DocumentListScreen::retryButton() const { return m_body->retryButton(); }

QString DocumentListScreen::summaryText() const { return m_summary->isVisible() ? m_summary->text() : QString(); }

// A kind whose showsSummary() is true needs its own version; with this one the summary line would
// appear without text.
QString DocumentListScreen::summaryFor(const QString&) const { return {}; }

QString DocumentListScreen::emptyHeading() const {
  return m_empty && m_body->currentWidget() == m_empty ? m_emptyHeading->text() : QString();
}

QString DocumentListScreen::emptyText() const {
  return m_empty && m_body->currentWidget() == m_empty ? m_emptyLine->text() : QString();
}

// Short names for the chips and the banner; the sheet has longer ones. An unknown or empty key
// reads "Newest".
QString DocumentListScreen::sortLabel(const QString& key) {
  if (key == QLatin1String("oldest")) return QStringLiteral("Oldest");
  if (key == QLatin1String("highest")) return QStringLiteral("Highest");
  if (key == QLatin1String("lowest")) return QStringLiteral("Lowest");
  return QStringLiteral("Newest");
}

// Joins the filters in force in a fixed order. A search for acme, a status that labelOf names
// "Paid" and the order "highest" give "acme" in quotes, then Paid, then Highest, with dots
// between. labelOf must be callable whenever a status is set; paymentOf may be empty, and the raw
// value is then shown.
QString DocumentListScreen::filterLabel(const PagedListFields& s, const std::function<QString(const QString&)>& labelOf,
                                        const std::function<QString(const QString&)>& paymentOf, bool datesWithTime) {
  QStringList parts;
  if (!s.searchQuery.isEmpty()) parts << QLatin1Char('"') + s.searchQuery + QLatin1Char('"');
  if (!s.statusFilter.isEmpty()) parts << labelOf(s.statusFilter);
  if (!s.paymentStatusFilter.isEmpty()) parts << (paymentOf ? paymentOf(s.paymentStatusFilter) : s.paymentStatusFilter);
  // A range with one end missing is left out, as on the date chip. Without times just the end
  // carries the year: "05 Mar – 02 Apr 24". With them both are in full: "05 Mar 2024, 12:00 AM –
  // 02 Apr 2024, 12:00 AM".
  if (!s.dateFrom.isEmpty() && !s.dateTo.isEmpty()) {
    const QLocale en(QLocale::English);
    const QDate from = QDate::fromString(s.dateFrom, Qt::ISODate);
    const QDate to = QDate::fromString(s.dateTo, Qt::ISODate);
    if (datesWithTime) {
      // The filter's days carry no time: each reads its midnight.
      const QString pattern = QStringLiteral("dd MMM yyyy, hh:mm AP");
      parts << en.toString(from.startOfDay(), pattern) + QStringLiteral(" \u2013 ") +
                   en.toString(to.startOfDay(), pattern);
    } else {
      parts << en.toString(from, QStringLiteral("dd MMM")) + QStringLiteral(" \u2013 ") +
                   en.toString(to, QStringLiteral("dd MMM yy"));
    }
  }
  if (!s.productId.isEmpty()) parts << QStringLiteral("Product Filter");
  if (!s.customerId.isEmpty()) parts << QStringLiteral("Customer Filter");
  if (!s.createdBy.isEmpty()) parts << QStringLiteral("Staff Filter");
  // "newest" counts as the default order and adds nothing, in keeping with render(), which
  // highlights the sort control for other keys alone.
  if (s.sortBy != QLatin1String("newest")) parts << sortLabel(s.sortBy);
  return parts.join(QStringLiteral(" \u00B7 "));
}

// The queue mark is cleared first, so a request made during this pass queues another. The early
// return for a hidden screen leaves m_listChanged set, and the rows are still synced by the render
// that follows the next show.
void DocumentListScreen::render() {
  m_renderQueued = false;
  // A list out of sight (the hub's other tab) renders once it is shown.
  if (!isVisible()) {
    m_renderWhenShown = true;
    return;
  }
  const PagedListFields& s = listFields();
  const QString symbol = currencySymbol();
  // The field takes over the list's query when the two differ, for instance after the filters were
  // cleared elsewhere. It is left alone while it has the focus or a report is pending, so text
  // being typed is not overwritten.
  if (m_search->text().trimmed() != s.searchQuery.trimmed() && !m_search->hasPendingReport() &&
      !m_search->lineEdit()->hasFocus()) {
    m_search->setText(s.searchQuery);
  }
  const QStringList selected = s.statusFilter.split(QLatin1Char(','), Qt::SkipEmptyParts);
  // The filter and a chip's key may both be comma lists. Under the filter "paid,partial" the keys
  // "paid" and "partial,paid" pass, and "paid,overdue" does not.
  const auto holdsAll = [&selected](const QString& key) {
    const QStringList parts = key.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return std::all_of(parts.begin(), parts.end(), [&selected](const QString& p) { return selected.contains(p); });
  };
  for (int i = 0; i < m_statusChips.size(); ++i) {
    const QString& key = m_statusKeys.at(i);
    // An empty key belongs to the chip for no status filter. It is tested apart because holdsAll()
    // finds no parts in it and would be true under any filter. Without chipsMatchEachStatus the
    // key must equal the whole filter text, order included.
    const bool on = key.isEmpty() ? s.statusFilter.isEmpty()
                                  : (m_texts.chipsMatchEachStatus ? holdsAll(key) : s.statusFilter == key);
    m_statusChips.at(i)->setSelected(on);
  }
  if (m_paymentChip) {
    const QString& payment = s.paymentStatusFilter;
    m_paymentChip->setSelection(payment, paymentChipLabel(payment), !payment.isEmpty());
  }
  // The controls change only with the filters: a list reply alone restyles
  // nothing (style sheets are costly to apply).
  const QString filterKey = s.sortBy + QChar(0x1F) + s.dateFrom + QChar(0x1F) + s.dateTo;
  // The separator keeps different combinations from running together into the same key. As the key
  // contains two separators even when the parts are empty, it differs from an empty
  // m_shownFilterKey and the first pass styles the controls.
  if (filterKey != m_shownFilterKey) {
    m_shownFilterKey = filterKey;
    const bool sorted = s.sortBy != QLatin1String("newest");
    if (m_sortChip) m_sortChip->setSelection(s.sortBy, sortLabel(s.sortBy), sorted);
    if (m_sort) {
      m_sort->setText(QStringLiteral("\u21C5 ") + sortLabel(s.sortBy) + QStringLiteral(" \u25BE"));
      m_sort->setStyleSheet(
          sorted ? QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 18px;"
                                  " padding: 0 14px; background: transparent; font-size: 13px; font-weight: 600; }")
                       .arg(Tokens::light().brand.name())
                 : QStringLiteral("QPushButton { color: %1; border: 1px solid %2; border-radius: 18px;"
                                  " padding: 0 14px; background: transparent; font-size: 13px; font-weight: 600; }")
                       .arg(PanelParts::strongText(m_dark).name(), PanelParts::neutralBorder(m_dark).name()));
    }
    const bool ranged = !s.dateFrom.isEmpty() && !s.dateTo.isEmpty();
    if (m_dateChip) {
      m_dateChip->setLabel(rangeLabel(s.dateFrom, s.dateTo));
      m_dateChip->setActive(ranged);
      // The clear handler is present just while there is a range to clear. It hands over both
      // dates as empty strings, so neither end is left behind alone.
      if (ranged) {
        m_dateChip->setOnClear([this] {
          PagedListFilters f;
          f.dateFrom = QString();
          f.dateTo = QString();
          filter(f);
        });
      } else {
        m_dateChip->setOnClear({});
      }
    }
    // A chosen order or range is a longer label: the row asks for its width again.
    m_chipRow->updateGeometry();
  }

  const bool filtered = s.hasActiveFilters();
  if (filtered) ensureBanner();
  // An unfiltered list may not have its banner yet, hence the test. Once built, the banner is
  // hidden and shown here rather than made again.
  if (m_banner) {
    m_bannerText->setText(QStringLiteral("Filtered: ") +
                          filterLabel(
                              s, [this](const QString& key) { return statusLabel(key); },
                              [this](const QString& key) { return paymentBannerLabel(key); },
                              m_texts.bannerDatesWithTime));
    PanelParts::showWhen(m_banner, filtered);
  }
  // Taken once and reset, because the summary and the row sync below need the same answer. A
  // change reported after this point sets the flag for the next pass.
  const bool listChanged = std::exchange(m_listChanged, false);
  const bool empty = loadedCount() == 0;
  if (showsSummary()) {
    // The summary is worked out once per list state (or currency), not on a
    // resize or another repaint, and only while it is shown: an unfiltered
    // list of thousands is not summed for a line nobody sees.
    m_summaryStale = m_summaryStale || listChanged || symbol != m_summarySymbol;
    const bool shown = filtered && !empty;
    // A stale summary waits until it is shown: pages arriving on an unfiltered list just leave the
    // mark set, and the first filtered render with records then works the text out once.
    if (shown && m_summaryStale) {
      m_summary->setText(summaryFor(symbol));
      m_summarySymbol = symbol;
      m_summaryStale = false;
      ++m_summaryCount;
    }
    PanelParts::showWhen(m_summary, shown);
  }

  // The delegate gets its look before the rows are synced, because the row heights the view asks
  // for depend on it.
  m_delegate->setLook(m_wide, m_dark, symbol);
  if (listChanged) syncRows();
  // A new look or currency symbol sends no signal from the model, so the view would not repaint by
  // itself.
  m_view->viewport()->update();

  // Loading and error take over the body just while nothing is loaded. With 40 records on screen,
  // a reload or a failed next page leaves the list in place.
  if (s.status == PagedListStatus::loading && empty) {
    m_body->setCurrentWidget(m_loading);
  } else if (s.status == PagedListStatus::error && empty) {
    m_body->showError(s.errorMessage.value_or(m_texts.loadFailed));
  } else if (empty && s.status != PagedListStatus::initial) {
    ensureEmptyPage();
    // A kind with an icon of its own keeps it while filtered.
    const bool ownIcon = m_texts.emptyIcon != LineIcon::document;
    m_emptyIcon->setIcon(filtered && !ownIcon ? LineIcon::search : m_texts.emptyIcon);
    m_emptyHeading->setText(filtered ? m_texts.filteredTitle : m_texts.emptyTitle);
    m_emptyLine->setText(filtered ? m_texts.filteredLine : m_texts.emptyLine);
    PanelParts::showWhen(m_clearFilters, filtered);
    m_body->setCurrentWidget(m_empty);
  } else if (empty) {
    // Nothing has been asked for yet, so the loading page stands in rather than claiming that the
    // list is empty.
    m_body->setCurrentWidget(m_loading);
  } else {
    m_body->setCurrentWidget(m_list);
  }
}
