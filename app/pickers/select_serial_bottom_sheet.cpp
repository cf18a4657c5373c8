/*
 * Lets the user choose serial numbers for one product in a bottom sheet, either as whole stock
 * units or as plain texts that may also be typed in. Each public way of building it lays out the
 * widgets, draws once and starts a load, whose detached coroutine reports back through loaded() or
 * failed(). Taps, typed text, chips and scans all work on the one m_selection, which the list
 * model reads through a pointer, so a change there is followed by selectionChanged() and then
 * render(). render() derives the counter, the buttons and the visible page from the fields, and
 * confirm() closes the sheet with the value that show() or showSerials() is waiting for.
 */
#include "pickers/select_serial_bottom_sheet.h"

#include "features/products/domain/repositories/product_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/app_toast.h"
#include "core/utils/global_keys.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/mobile_scanner_sheet.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/picker_keys.h"
#include "core/widgets/short_notice.h"
#include "pickers/serial_unit_list.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor kSelectSerialBottomSheetAccent = ThemeColors::Palette::kBrand;

// A label for text that comes from data. Plain text format keeps a name such as "<b>X" from being
// read as markup, and the Ignored width policy keeps a long name from widening the sheet.
QLabel* oneLine(const QString& text, const TextStyle& style, QWidget* parent) {
  QLabel* label = PanelParts::label(text, style, parent);
  label->setTextFormat(Qt::PlainText);
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return label;
}

// The parts of a state shown in the list's place (nothing in stock, no match),
// centred with CentredColumn: the muted icon, a heading, a line under it.
QWidget* stateIcon(LineIcon icon, bool isDark) { return new IconView(icon, PanelParts::mutedText(isDark), 56); }

QLabel* stateHeading(const QString& text, bool isDark) {
  return PanelParts::label(text, AppTextStyles::h3(isDark), nullptr, Qt::AlignCenter, true);
}

QLabel* stateLine(const QString& text, bool isDark) {
  return PanelParts::label(text, AppTextStyles::bodyMedium(isDark, true), nullptr, Qt::AlignCenter, true);
}

// The serial texts of the units, trimmed, blanks left out.
QStringList textsOf(const QList<GrnSerialEntry>& units) {
  QStringList out;
  for (const GrnSerialEntry& unit : units) {
    for (const QString& serial : unit.serials) {
      if (const QString t = serial.trimmed(); !t.isEmpty()) out.append(t);
    }
  }
  return out;
}

}  // namespace

// The loads are static coroutines because they can outlive the sheet: they hold it by QPointer and
// own copies of their arguments, and touch it again only after checking that it still exists.
struct SelectSerialTasks {
  static QCoro::Task<> fetchUnits(QPointer<SelectSerialBottomSheet> self, ProviderContainer* container, int loadId,
                                  QString productId, std::optional<QString> invoiceId) {
    // Stays null as long as nothing is thrown, and that is what the test after the load relies on
    // to tell success from failure.
    QString failure;
    QList<GrnSerialEntry> units;
    try {
      // The repository handle is a local of the coroutine, so it is kept for as long as the
      // request is suspended.
      const auto repository = container->readShared(productRepositoryProvider);
      QCoro::Task<QList<GrnSerialEntry>> request = repository->getProductSerials(productId, invoiceId);
      units = co_await std::move(request);
    } catch (const std::exception& e) {
      failure = ErrorText::withoutTypePrefixes(ErrorText::of(e));
      // If nothing is left of the message once the type prefixes are stripped, the user message
      // takes its place, since this text ends up in the error heading.
      if (failure.isEmpty()) failure = ErrorText::userMessage(e);
    }
    // A load that ends after the sheet closed, or after a newer one began, is dropped.
    if (!self || self->m_loadId != loadId) co_return;
    // The outcome is handled out here, after the check above, so that a late failure is dropped
    // just as a late result is.
    if (!failure.isNull()) {
      self->failed(failure);
    } else {
      self->loaded(std::move(units));
    }
  }

  // The text mode's load. It takes the request by value, so the sheet's own m_texts stays whole
  // for a retry.
  static QCoro::Task<> fetchTexts(QPointer<SelectSerialBottomSheet> self, ProviderContainer* container, int loadId,
                                  SerialTextsRequest request) {
    QString failure;
    QStringList texts;
    try {
      // A loader supplied with the request replaces the repository and also receives the location.
      // Its texts are used as they come, while the repository's units go through textsOf().
      if (request.loadAvailable) {
        QCoro::Task<QStringList> load = request.loadAvailable(*container, request.locationId, request.productId);
        texts = co_await std::move(load);
      } else {
        const auto repository = container->readShared(productRepositoryProvider);
        // No invoice is given here, unlike in fetchUnits(), which passes on the one from its
        // request.
        QCoro::Task<QList<GrnSerialEntry>> load = repository->getProductSerials(request.productId, std::nullopt);
        texts = textsOf(co_await std::move(load));
      }
    } catch (const std::exception& e) {
      failure = ErrorText::withoutTypePrefixes(ErrorText::of(e));
    }
    // The pointer has to be tested first, because the load number is read through it.
    if (!self || self->m_loadId != loadId) co_return;
    if (!failure.isNull()) {
      self->failed(failure);
      co_return;
    }
    QList<GrnSerialEntry> units;
    // Wraps each text in a unit with that single serial, so both modes share loaded(), the filter
    // and the list model: {"A1", "B2"} becomes two units and so two rows. The tap handler counts
    // on this when it reads the first serial.
    for (const QString& text : texts) units.append(GrnSerialEntry{.serials = {text}});
    self->loaded(std::move(units));
  }
};

// The part common to both modes. It builds no child widgets, so render() must not run until the
// delegating constructor has called its own build function.
SelectSerialBottomSheet::SelectSerialBottomSheet(ProviderContainer& container, Mode mode, SerialSelection selection,
                                                 QWidget* parent)
    : QWidget(parent), m_container(container), m_mode(mode), m_selection(std::move(selection)) {
  setObjectName(QStringLiteral("selectSerialSheet"));
  // The theme is read once, here, and the build functions bake it into styles and icons, so a
  // theme change while the sheet is open does not restyle it.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // A QWidget subclass does not paint a style sheet background by itself; without this attribute
  // the rounded surface would not show.
  setAttribute(Qt::WA_StyledBackground);
  // The selector names this object, so the background and the corners are not passed on to the
  // child widgets.
  setStyleSheet(QStringLiteral("#selectSerialSheet { background: %1; border-top-left-radius: 16px; "
                               "border-top-right-radius: 16px; }")
                    .arg(PanelParts::surface(m_dark).name()));
}

SelectSerialBottomSheet::SelectSerialBottomSheet(ProviderContainer& container, SerialUnitsRequest request,
                                                 QWidget* parent)
    : SelectSerialBottomSheet(container, Mode::units,
                              SerialSelection(request.initialSelection, request.requiredQuantity), parent) {
  // The request is moved only after the delegated constructor has taken the initial selection from
  // it. From here on m_units is the copy to read: buildUnits() needs its product name, and each
  // load its ids.
  m_units = std::move(request);
  buildUnits(m_units.productName);
  render();
  // Comes last because the load may end without ever suspending, and loaded() then runs at once
  // and needs the model, the search bar and the pages to exist.
  fetchSerials();
}

SelectSerialBottomSheet::SelectSerialBottomSheet(ProviderContainer& container, SerialTextsRequest request,
                                                 QWidget* parent)
    : SelectSerialBottomSheet(container, Mode::serialTexts,
                              SerialSelection::fromTexts(request.preselectedSerials, request.requiredCount), parent) {
  m_texts = std::move(request);
  // Same order as in the other mode: fields, widgets, first drawing, load. render() uses the chip
  // row and both "Add" buttons without testing them, so they must have been built.
  buildSerialTexts(m_texts.productName);
  render();
  fetchSerials();
}

SelectSerialBottomSheet::~SelectSerialBottomSheet() = default;

// Builds the list for either mode; only the delegate's look and the tap differ. m_body must exist
// already, as it is the parent.
QListView* SelectSerialBottomSheet::makeList() {
  auto* list = new QListView(m_body);
  list->setObjectName(QStringLiteral("serialList"));
  list->setAccessibleName(QStringLiteral("Serial numbers"));
  list->setFrameShape(QFrame::NoFrame);
  // The view takes the size of one row for all of them, which keeps long lists quick but requires
  // the delegate to give every row the same height.
  list->setUniformItemSizes(true);
  list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Qt's own selection is switched off because the ticks come from m_selection; two notions of
  // "selected" could drift apart.
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  // The model gets the address of m_selection and not a copy, so it cannot notice a change by
  // itself: whoever alters the selection has to call selectionChanged().
  m_model = new SerialUnitListModel(&m_selection, list);
  list->setModel(m_model);
  list->setItemDelegate(new SerialUnitDelegate(
      m_mode == Mode::units ? SerialUnitDelegate::Look::unitCards : SerialUnitDelegate::Look::serialRows, m_dark,
      list));
  const auto tap = [this](const QModelIndex& index) {
    // The row is looked up when tapped, not when connected, since a search replaces the rows. A
    // null result means that the index has no row, and the tap is ignored.
    if (const SerialUnitListModel::Row* row = m_model->at(index.row())) {
      if (m_mode == Mode::units) {
        toggleSelection(row->unit);
      } else {
        toggleText(row->unit.serials.value(0));
      }
    }
  };
  connect(list, &QListView::clicked, this, tap);
  connect(list, &QListView::activated, this, tap);
  // Routes the list's key presses through eventFilter(), which adds the Space key.
  list->installEventFilter(this);
  return list;
}

// Lays out the unit mode from top to bottom. The search bar and m_body come before the list,
// because the list is parented to m_body and its keys are tied to the search field.
void SelectSerialBottomSheet::buildUnits(const QString& productName) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 8, 16, 12);
  col->setSpacing(12);
  col->addWidget(new DragHandle(m_dark, this), 0, Qt::AlignHCenter);

  auto* head = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(PanelParts::label(QStringLiteral("Assign Serial Numbers"), AppTextStyles::h3(m_dark), this));
  titles->addWidget(oneLine(productName, AppTextStyles::bodySmall(m_dark, true), this));
  head->addLayout(titles, 1);
  m_scan = PanelParts::textButton(QStringLiteral("Scan Serials"), kSelectSerialBottomSheetAccent, this);
  m_scan->setIcon(LineIcons::icon(LineIcon::qrScanner, kSelectSerialBottomSheetAccent, 18));
  connect(m_scan, &QPushButton::clicked, this, [this] { startContinuousScanning(); });
  head->addWidget(m_scan);
  QPushButton* close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::mutedText(m_dark), 36, 20, this);
  connect(close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  head->addWidget(close);
  col->addLayout(head);

  // One band holds both the status line and the counter, so render() can recolour the two together
  // through a single style sheet.
  m_band = new QWidget(this);
  m_band->setObjectName(QStringLiteral("serialStatusBand"));
  m_band->setAttribute(Qt::WA_StyledBackground);
  auto* band = new QHBoxLayout(m_band);
  band->setContentsMargins(14, 10, 14, 10);
  m_status =
      PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark).withWeight(600), m_band, Qt::AlignLeft, true);
  m_status->setObjectName(QStringLiteral("serialStatus"));
  m_count = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark).withWeight(700), m_band);
  m_count->setObjectName(QStringLiteral("serialCount"));
  band->addWidget(m_status, 1);
  band->addWidget(m_count);
  col->addWidget(m_band);

  AppSearchBarOptions search;
  search.hintText = QStringLiteral("Search serial or IMEI...");
  search.isDark = m_dark;
  search.debounce = std::chrono::milliseconds(0);  // the units are held here: every key filters
  search.minLength = 3;
  search.onSearch = [this](const QString& text) { filterSerials(text); };
  // Return is the hand scanner's end of code: the same path as the scanner button.
  search.onSubmitted = [this](const QString& text) { searchBarScan(text); };
  search.trailing =
      new BarcodeScannerButton([this](const QString& code) { searchBarScan(code); }, kSelectSerialBottomSheetAccent);
  m_search = new AppSearchBar(std::move(search), this);
  col->addWidget(m_search);

  // The error's text is the heading.
  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading");
  states.ringDiameter = 32;
  states.errorStyle = AppTextStyles::h3(m_dark);
  states.retryLabel = QStringLiteral("Try Again");
  states.onRetry = [this] { fetchSerials(); };
  m_body = new AsyncView(std::move(states), this);
  col->addWidget(m_body, 1);
  m_body->setEmptyPage(CentredColumn::build(
      m_body, {stateIcon(LineIcon::cube, m_dark), stateHeading(QStringLiteral("Out of Stock!"), m_dark),
               stateLine(QStringLiteral("No in-stock serial numbers exist for this product. Please procure inventory "
                                        "via a GRN first."),
                         m_dark)}));
  m_noMatchPage = CentredColumn::build(
      m_body,
      {stateIcon(LineIcon::search, m_dark), stateHeading(QStringLiteral("No matching serial numbers found."), m_dark)});
  // A page beyond the ones AsyncView has setters for. It is added by hand, and render() brings it
  // up with setCurrentWidget().
  m_body->addWidget(m_noMatchPage);
  m_list = makeList();
  PickerKeys::forList(m_search->lineEdit(), m_list);
  m_body->setContentPage(m_list);

  m_confirm = PanelParts::filledButton(QStringLiteral("Confirm Selection"), kSelectSerialBottomSheetAccent, this);
  m_confirm->setMinimumHeight(44);
  connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });
  col->addWidget(m_confirm);
  // The tab order can only be set once all of these widgets exist, so it stays at the end.
  PanelParts::setTabChain({m_scan, close, m_search->lineEdit(), m_list, m_body->retryButton(), m_confirm});
}

// Lays out the text mode. It differs from the unit mode in that a serial need not be in the list:
// the search text itself can be added, by Return, by the scanner button or by "Add", and what has
// been chosen is shown as chips.
void SelectSerialBottomSheet::buildSerialTexts(const QString& productName) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 8, 16, 12);
  col->setSpacing(10);
  col->addWidget(new DragHandle(m_dark, this), 0, Qt::AlignHCenter);

  auto* head = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(PanelParts::label(QStringLiteral("Select Serials / IMEIs"), AppTextStyles::h3(m_dark), this));
  titles->addWidget(oneLine(productName, AppTextStyles::bodySmall(m_dark, true), this));
  head->addLayout(titles, 1);
  m_count = PanelParts::label(QString(), AppTextStyles::bodySmall(m_dark).withWeight(700), this);
  m_count->setObjectName(QStringLiteral("serialCount"));
  m_count->setAlignment(Qt::AlignCenter);
  head->addWidget(m_count);
  QPushButton* close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::mutedText(m_dark), 36, 20, this);
  connect(close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  head->addWidget(close);
  col->addLayout(head);
  col->addWidget(PanelParts::divider(m_dark, this));

  AppSearchBarOptions search;
  search.hintText = QStringLiteral("Search serial or IMEI...");
  search.isDark = m_dark;
  search.debounce = std::chrono::milliseconds(0);  // the serials are held here: every key filters
  search.minLength = 1;
  search.onSearch = [this](const QString& text) { filterSerials(text); };
  // Return (also a hand scanner's) toggles the text as typed; the search stays.
  search.onSubmitted = [this](const QString& text) { toggleText(text); };
  search.trailing =
      new BarcodeScannerButton([this](const QString& code) { toggleText(code); }, kSelectSerialBottomSheetAccent);
  m_search = new AppSearchBar(std::move(search), this);
  col->addWidget(m_search);

  auto* chipScroll = new QScrollArea(this);
  chipScroll->setObjectName(QStringLiteral("serialChips"));
  chipScroll->setFrameShape(QFrame::NoFrame);
  // The chips are added long after this widget is set, so the scroll area has to follow the size
  // of its layout.
  chipScroll->setWidgetResizable(true);
  chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipScroll->setFixedHeight(40);
  chipScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  m_chips = new QWidget(chipScroll);
  m_chips->setStyleSheet(QStringLiteral("background: transparent;"));
  m_chipRow = new QHBoxLayout(m_chips);
  m_chipRow->setContentsMargins(0, 0, 0, 0);
  m_chipRow->setSpacing(6);
  // The stretch must stay the last item in the row: it pushes the chips to the left, and
  // renderChips() clears everything except that one item.
  m_chipRow->addStretch(1);
  chipScroll->setWidget(m_chips);
  col->addWidget(chipScroll);
  m_chipArea = chipScroll;

  // A failure is told in one fixed line, whatever its reason.
  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading");
  states.ringDiameter = 32;
  states.errorStyle = AppTextStyles::h3(m_dark);
  states.onRetry = [this] { fetchSerials(); };
  m_body = new AsyncView(std::move(states), this);
  col->addWidget(m_body, 1);
  m_addEmpty = PanelParts::filledButton(QStringLiteral("Add"), kSelectSerialBottomSheetAccent, nullptr);
  m_body->setEmptyPage(CentredColumn::build(
      m_body, {stateIcon(LineIcon::qrScanner, m_dark),
               stateHeading(QStringLiteral("No serial numbers found in stock."), m_dark),
               stateLine(QStringLiteral("Use the search bar above to scan or type custom serial numbers."), m_dark),
               m_addEmpty}));
  // Two "Add" buttons are needed because a widget can sit on one page only: one for an empty
  // stock, one for a search without a match.
  m_addNoMatch = PanelParts::filledButton(QStringLiteral("Add"), kSelectSerialBottomSheetAccent, nullptr);
  m_noMatchText = stateHeading(QString(), m_dark);
  m_noMatchPage = CentredColumn::build(m_body, {stateIcon(LineIcon::search, m_dark), m_noMatchText, m_addNoMatch});
  m_body->addWidget(m_noMatchPage);
  for (QPushButton* add : {m_addEmpty, m_addNoMatch}) {
    add->setIcon(LineIcons::icon(LineIcon::plus, ThemeColors::kOnAccent, 16));
    // "Add" takes the search as it is held: trimmed and in lower case.
    connect(add, &QPushButton::clicked, this, [this] { toggleText(m_searchText); });
  }
  m_list = makeList();
  PickerKeys::forList(m_search->lineEdit(), m_list);
  m_body->setContentPage(m_list);

  m_confirm = PanelParts::filledButton(QString(), kSelectSerialBottomSheetAccent, this);
  m_confirm->setMinimumHeight(44);
  connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });
  col->addWidget(m_confirm);
  PanelParts::setTabChain(
      {close, m_search->lineEdit(), m_list, m_body->retryButton(), m_addEmpty, m_addNoMatch, m_confirm});
}

// Starts a load, at opening and again on retry. The earlier error is cleared and the loading state
// drawn before the coroutine is created, since that may run straight through to loaded() and its
// drawing must come last.
void SelectSerialBottomSheet::fetchSerials() {
  m_loading = true;
  m_error.reset();
  // Gives the load its own number. If load 1 is still running when load 2 begins, m_loadId is 2,
  // so the answer to load 1 no longer matches and is dropped.
  const int loadId = ++m_loadId;
  render();
  if (m_mode == Mode::units) {
    runDetached(SelectSerialTasks::fetchUnits(this, &m_container, loadId, m_units.productId, m_units.invoiceId),
                "SerialPicker.load");
  } else {
    runDetached(SelectSerialTasks::fetchTexts(this, &m_container, loadId, m_texts), "SerialPicker.loadTexts");
  }
}

void SelectSerialBottomSheet::loaded(QList<GrnSerialEntry> units) {
  m_loading = false;
  m_all = std::move(units);
  // Chosen units the back end no longer holds stay visible, so they can be unticked.
  m_stale.clear();
  if (m_mode == Mode::units) {
    // Compares against the selection the sheet was opened with, not the current one. Opened with
    // {A, B} and loading {B, C}, it puts A into m_stale. The second test keeps a unit that occurs
    // twice in the request from getting two rows.
    for (const GrnSerialEntry& unit : m_units.initialSelection) {
      if (!m_all.contains(unit) && !m_stale.contains(unit)) m_stale.append(unit);
    }
  }
  // A reload shows every unit again.
  if (m_mode == Mode::units) {
    // The held text is cleared along with the field, so the refresh below cannot filter by an old
    // search. The text mode keeps its search, and the new rows are filtered by it.
    m_searchText.clear();
    m_search->setText(QString());
  }
  // The rows have to be renewed before render(), which picks between the list and the no-match
  // page by the row count.
  refreshRows();
  render();
  // The search field takes the keys, so a hand scanner's code lands there.
  if (isVisible() && m_search->isVisible()) m_search->lineEdit()->setFocus(Qt::OtherFocusReason);
}

// Leaves the units, the rows and the selection as they were. The error page hides them because
// render() tests m_error before it looks at the units.
void SelectSerialBottomSheet::failed(const QString& text) {
  m_loading = false;
  m_error = m_mode == Mode::units ? QStringLiteral("Failed to load available serial numbers: ") + text : text;
  render();
}

void SelectSerialBottomSheet::filterSerials(const QString& text) {
  // The unit mode keeps the text as typed. The text mode stores it trimmed and in lower case, so "
  // AB12 " is held as "ab12", and the "Add" labels and the no-match heading show that form.
  m_searchText = m_mode == Mode::units ? text : text.trimmed().toLower();
  refreshRows();
  render();
}

// Rebuilds all rows from m_stale and m_all. Stale units come first and carry the true flag; they
// pass through the same filter, so a search can hide them too.
void SelectSerialBottomSheet::refreshRows() {
  QList<SerialUnitListModel::Row> rows;
  for (const GrnSerialEntry& unit : SerialPicking::filter(m_stale, m_searchText)) rows.append({unit, true});
  for (const GrnSerialEntry& unit : SerialPicking::filter(m_all, m_searchText)) rows.append({unit, false});
  m_model->setRows(std::move(rows));
}

// Ticks or unticks a unit. A full result means that the tick was refused, so there is nothing to
// redraw and only a warning appears.
void SelectSerialBottomSheet::toggleSelection(const GrnSerialEntry& unit) {
  if (m_selection.toggle(unit) == SerialSelection::Toggle::full) {
    AppToast::showWarning(QStringLiteral("You have already selected the required ") +
                          QString::number(m_selection.required()) + QStringLiteral(" units."));
    return;
  }
  m_model->selectionChanged();
  render();
}

void SelectSerialBottomSheet::toggleText(const QString& text) {
  const std::optional<SerialSelection::Toggle> done = m_selection.toggleText(text);
  // No result means that the text led to no toggle, so neither the rows nor the chips are touched.
  if (!done) return;
  if (*done == SerialSelection::Toggle::full) {
    // The snack bar needs a host; when there is none, the same message goes out as a toast.
    if (SnackBarHost* host = scaffoldMessengerKey.currentState()) {
      SnackBar bar;
      bar.text = QStringLiteral("Already selected ") + QString::number(m_selection.required()) +
                 QStringLiteral(" required serials.");
      bar.background = ThemeColors::Palette::kOrange500;
      bar.durationMs = 2000;
      host->showSnackBar(bar);
    } else {
      AppToast::showWarning(QStringLiteral("Already selected ") + QString::number(m_selection.required()) +
                            QStringLiteral(" required serials."));
    }
    return;
  }
  m_model->selectionChanged();
  render();
}

// Handles a whole code from the search field's Return or its scanner button: it narrows the list
// and also ticks the unit if the code matches one exactly.
void SelectSerialBottomSheet::searchBarScan(const QString& code) {
  if (m_mode == Mode::serialTexts) {
    toggleText(code);
    return;
  }
  // The field shows the code, and the list is filtered by it at any length.
  if (m_search->text() != code) m_search->setText(code);
  filterSerials(code);
  // Looks in m_all only, so a code never ticks a stale unit.
  const std::optional<GrnSerialEntry> unit = SerialPicking::exactMatch(m_all, code);
  // The contains() test makes a scan one-way. Without it, scanning the same code twice would tick
  // the unit and then untick it.
  if (unit && !m_selection.contains(*unit)) toggleSelection(*unit);
}

void SelectSerialBottomSheet::startContinuousScanning() {
  if (QWidget* focused = focusWidget()) focused->clearFocus();
  QPointer<SelectSerialBottomSheet> self(this);
  // The scanner calls back from outside this object, so the callback holds the sheet weakly and
  // ignores a code that arrives after the sheet is gone.
  const MobileScannerSheet::OnScanned onScanned = [self](const QString& code) {
    if (self) self->onContinuousCode(code);
  };
  runDetached(MobileScannerSheet::open(this, onScanned, true), "SerialPicker.scan");
}

// Adds scanned codes one after another, answering each with a notice. Search text and rows are
// left alone, and only a newly selected unit causes a redraw.
void SelectSerialBottomSheet::onContinuousCode(const QString& code) {
  switch (m_selection.scan(m_all, code)) {
    case SerialSelection::Scan::notFound:
      ShortNotice::show(this, QStringLiteral("Serial not found in stock: ") + code, ThemeColors::Palette::kRed500,
                        ThemeColors::kOnAccent);
      return;
    case SerialSelection::Scan::alreadySelected:
      ShortNotice::show(this, QStringLiteral("Already selected: ") + code, ThemeColors::Palette::kAmber500,
                        ThemeColors::kBlack);
      return;
    case SerialSelection::Scan::selected:
      m_model->selectionChanged();
      render();
      ShortNotice::show(this, QStringLiteral("Selected: ") + code, ThemeColors::Palette::Vivid::kGrey900,
                        ThemeColors::kOnAccent);
      return;
    case SerialSelection::Scan::full:
      ShortNotice::show(this, QStringLiteral("Already selected required units!"), ThemeColors::Palette::kRed500,
                        ThemeColors::kOnAccent);
      return;
  }
}

// Closes the sheet with the result. The type passed to pop() has to match what was opened: a list
// of units for show(), a QStringList for showSerials().
void SelectSerialBottomSheet::confirm() {
  if (m_mode == Mode::units) {
    // The button is already disabled while the count is wrong; this keeps the rule for a call that
    // does not come through the button.
    if (!m_selection.complete()) return;
    OverlayHost::pop(this, m_selection.units());
  } else {
    // The text mode checks no count, so 2 of 3 serials, or none, can be confirmed.
    OverlayHost::pop(this, m_selection.texts());
  }
}

bool SelectSerialBottomSheet::eventFilter(QObject* watched, QEvent* event) {
  // Space ticks the row under the keyboard focus, as a tick box does.
  if (watched == m_list && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && m_list->currentIndex().isValid()) {
    // Goes through the same signal as an ordinary activation, so the tap handler from makeList()
    // does the work in both modes. Returning true keeps the list from also acting on the key.
    emit m_list->activated(m_list->currentIndex());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Rebuilds the whole chip row from the selection on every drawing in the text mode, so a chip
// cannot outlive its serial.
void SelectSerialBottomSheet::renderChips() {
  // A chip may be the one whose click led here: it goes once the click is done.
  while (m_chipRow->count() > 1) {
    QLayoutItem* item = m_chipRow->takeAt(0);
    if (QWidget* chip = item->widget()) {
      chip->hide();
      chip->setParent(nullptr);
      chip->deleteLater();
    }
    // takeAt() hands over the layout item, and deleting it does not delete the widget inside,
    // which is why the chip is dealt with separately above.
    delete item;
  }
  const QStringList serials = m_selection.texts();
  for (int i = 0; i < serials.size(); ++i) {
    const QString serial = serials.at(i);
    QPushButton* chip =
        PanelParts::outlinedButton(serial, kSelectSerialBottomSheetAccent, kSelectSerialBottomSheetAccent, m_chips);
    chip->setIcon(LineIcons::icon(LineIcon::close, kSelectSerialBottomSheetAccent, 12));
    // Mirrors the button, which puts the cross to the right of the serial.
    chip->setLayoutDirection(Qt::RightToLeft);
    chip->setAccessibleName(QStringLiteral("Remove ") + serial);
    chip->setMinimumHeight(30);
    // The cross removes the serial; no count check.
    connect(chip, &QPushButton::clicked, this, [this, serial] {
      m_selection.toggleText(serial);
      m_model->selectionChanged();
      render();
    });
    // Inserting at i keeps the order of the selection and leaves the stretch at the end: with two
    // serials the chips sit at 0 and 1 and the stretch at 2.
    m_chipRow->insertWidget(i, chip);
  }
  PanelParts::showWhen(m_chipArea, !serials.isEmpty());
}

// Redraws everything except the rows, from the fields alone, so it can be called after any change.
// The page is chosen in a fixed order: loading, error, nothing in stock, no match, list.
void SelectSerialBottomSheet::render() {
  const int chosen = m_selection.size();
  const int required = m_selection.required();
  const QString count = QString::number(chosen) + QStringLiteral(" / ") + QString::number(required);
  m_count->setText(count);
  const bool hasRows = m_model && m_model->rowCount() > 0;
  if (m_mode == Mode::units) {
    const bool complete = m_selection.complete();
    const QColor tone = complete ? ThemeColors::Palette::kGreen600 : ThemeColors::Palette::kAmber500;
    QColor tint = tone;
    // Alpha runs to 255, so the band's fill is the status colour at about 16 percent in the dark
    // theme and 11 percent in the light one.
    tint.setAlpha(m_dark ? 40 : 28);
    // The text colour depends on how QColor::darker() reads its factor: 130 darkens the tone for
    // the light theme, while 80, being below 100, lightens it for the dark one.
    m_band->setStyleSheet(QStringLiteral("#serialStatusBand { background: %1; border: 1px solid %2; "
                                         "border-radius: 10px; } QLabel { color: %3; }")
                              .arg(tint.name(QColor::HexArgb), tone.name(), tone.darker(m_dark ? 80 : 130).name()));
    m_status->setText(complete ? QStringLiteral("Required selection completed!")
                               : QStringLiteral("Please select exactly ") + QString::number(required) +
                                     QStringLiteral(" units."));
    m_count->setAccessibleName(QStringLiteral("Selected ") + count);
    m_confirm->setEnabled(complete);
    // Hidden until there are loaded units to search. If only stale units are left, their rows are
    // shown without a search bar.
    PanelParts::showWhen(m_search, !m_loading && !m_error && !m_all.isEmpty());
    if (m_loading) {
      m_body->showLoading();
    } else if (m_error) {
      m_body->showError(*m_error);
    } else if (m_all.isEmpty() && m_stale.isEmpty()) {
      m_body->showEmpty();
    } else if (!hasRows) {
      m_body->setCurrentWidget(m_noMatchPage);
    } else {
      m_body->showContent();
    }
    return;
  }
  // Turns green only on an exact match, such as 3 of 3. The colour is all that depends on it, as
  // the confirm button stays enabled at any count.
  const QColor pill = chosen == required ? ThemeColors::Palette::kEmerald500 : kSelectSerialBottomSheetAccent;
  QColor ground = pill;
  ground.setAlpha(30);
  m_count->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 12px; "
                                        "padding: 4px 10px; }")
                             .arg(pill.name(), ground.name(QColor::HexArgb)));
  m_count->setAccessibleName(QStringLiteral("Selected ") + count);
  const QString confirmText = QStringLiteral("Confirm (") + QString::number(chosen) + QLatin1Char('/') +
                              QString::number(required) + QStringLiteral(" Serials)");
  m_confirm->setText(confirmText);
  m_confirm->setAccessibleName(confirmText);
  renderChips();
  const QString addText = QStringLiteral("Add \"") + m_searchText + QLatin1Char('"');
  for (QPushButton* add : {m_addEmpty, m_addNoMatch}) {
    add->setText(PanelParts::shownText(addText));
    add->setAccessibleName(addText);
  }
  // With no search text there is nothing to add, so the empty page then shows only its hint.
  PanelParts::showWhen(m_addEmpty, !m_searchText.isEmpty());
  if (m_loading) {
    m_body->showLoading();
  } else if (m_error) {
    m_body->showError(QStringLiteral("Failed to load available serials"));
  } else if (m_all.isEmpty()) {
    m_body->showEmpty();
  } else if (!hasRows) {
    m_noMatchText->setText(QStringLiteral("No matching serials for \"") + m_searchText + QLatin1Char('"'));
    m_body->setCurrentWidget(m_noMatchPage);
  } else {
    m_body->showContent();
  }
}

QCoro::Task<std::optional<QList<GrnSerialEntry>>> SelectSerialBottomSheet::show(QWidget* context,
                                                                                ProviderContainer& container,
                                                                                SerialUnitsRequest request) {
  OverlayOptions options;
  options.title = QStringLiteral("Assign Serial Numbers");
  options.heightFactor = 0.8;
  options.maxWidth = 720;
  // The constructor already starts the load, so it runs while the overlay is being opened.
  auto* sheet = new SelectSerialBottomSheet(container, std::move(request));
  QCoro::Task<std::optional<QList<GrnSerialEntry>>> shown =
      OverlayHost::showBottomSheet<QList<GrnSerialEntry>>(context, sheet, std::move(options));
  co_return co_await std::move(shown);
}

QCoro::Task<std::optional<QStringList>> SelectSerialBottomSheet::showSerials(QWidget* context,
                                                                             ProviderContainer& container,
                                                                             SerialTextsRequest request) {
  OverlayOptions options;
  options.title = QStringLiteral("Select Serials / IMEIs");
  options.heightFactor = 0.82;
  options.maxWidth = 720;
  auto* sheet = new SelectSerialBottomSheet(container, std::move(request));
  // The type argument is the one confirm() passes to pop() in the text mode.
  QCoro::Task<std::optional<QStringList>> shown =
      OverlayHost::showBottomSheet<QStringList>(context, sheet, std::move(options));
  co_return co_await std::move(shown);
}
