/*
 * Shows the deleted records and turns clicks, keys and row buttons into opening, restoring or
 * purging one of them. The constructor builds the widgets once and then subscribes to
 * trashProvider; from there, state flows one way, through render() into the model, the filter
 * proxy and the view. Chips and the search bar change only the proxy, not the records. Restore and
 * purge take a shown row, map it to its source record and start a detached task, whose outcome
 * comes back as a new state. A user without permission gets a separate page, and the list's
 * widgets are not built at all.
 */
#include "features/trash/presentation/screens/trash_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/trash/presentation/providers/trash_provider.h"
#include "features/trash/presentation/widgets/trash_list.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/localization_notifier.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_card_table.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/card_list.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "session/providers/feature_gates.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kMaxContentWidth = 1920;

// Chip label and the kind it keeps ("" keeps every kind).
const QList<QPair<QString, QString>>& chipKinds() {
  // The labels double as lookup keys: selectKind() finds the kind by its label, so each label must
  // stay unique. The kinds must be the lower-case keys that TrashListModel::kindAt() returns,
  // because the proxy compares them exactly; "Invoice" here would match no row.
  static const QList<QPair<QString, QString>> kinds{
      {QStringLiteral("All"), QString()},
      {QStringLiteral("Invoices"), QStringLiteral("invoice")},
      {QStringLiteral("Quotations"), QStringLiteral("quotation")},
      {QStringLiteral("Products"), QStringLiteral("product")},
      {QStringLiteral("Customers"), QStringLiteral("customer")},
      {QStringLiteral("Vendors"), QStringLiteral("vendor")},
  };
  return kinds;
}

// The path is taken by value so that the coroutine owns it after the caller's string is gone. The
// pushed page's result is awaited and dropped.
QCoro::Task<> openPage(AppRouter* router, QString path) {
  QCoro::Task<std::any> page = router->push(std::move(path));
  co_await std::move(page);
}

// The purge confirmation; pops true for "Yes, Purge".
class TrashPurgeSheet : public SurfacePanel {
 public:
  // The item is read only while the sheet is built: its question becomes label text here and no
  // reference to the record is kept.
  TrashPurgeSheet(const TrashItemModel& item, const QString& cancelText, bool dark)
      : SurfacePanel(PanelParts::surface(dark), 24, true) {
    setObjectName(QStringLiteral("trashPurgeSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 12, 24, 24);
    column->setSpacing(12);
    column->addWidget(new DragHandle(dark, this), 0, Qt::AlignHCenter);
    column->addWidget(new IconView(LineIcon::warning, TextColors::error(dark), 48, this), 0, Qt::AlignHCenter);
    QLabel* heading =
        PanelParts::label(QStringLiteral("Delete Permanently?"), AppTextStyles::h3(dark), this, Qt::AlignCenter);
    column->addWidget(heading);
    m_question = PanelParts::label(TrashTexts::purgeQuestion(item), AppTextStyles::bodyMedium(dark, true), this,
                                   Qt::AlignCenter, true);
    m_question->setObjectName(QStringLiteral("purgeQuestion"));
    column->addWidget(m_question);
    column->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    QPushButton* cancel =
        PanelParts::outlinedButton(cancelText, PanelParts::neutralBorder(dark), PanelParts::strongText(dark), this);
    cancel->setObjectName(QStringLiteral("cancelPurge"));
    QPushButton* purge = PanelParts::filledButton(QStringLiteral("Yes, Purge"), TextColors::error(dark), this);
    purge->setObjectName(QStringLiteral("confirmPurge"));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(purge, 1);
    column->addLayout(buttons);
    // Both buttons end the sheet through OverlayHost::pop(), and the bool given here is the answer
    // confirmPurge() waits for.
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
    QObject::connect(purge, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
    PanelParts::setTabChain({cancel, purge});
    setAccessibleName(heading->text());
    setAccessibleDescription(m_question->text());
  }

 private:
  QLabel* m_question;
};

}  // namespace

// The order matters towards the end: the model, proxy, delegate, header and body must all exist
// before the subscriptions are made, because their callbacks call render(), and before applyForm()
// and render() run for the first time.
TrashBinScreen::TrashBinScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("trashBinScreen"));
  // The theme is read once, so the colours chosen below stay as they are for the life of this
  // screen.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  const std::optional<UserModel>& user = container.read(authProvider).state().user;
  // The menu offers the bin only to these users; a typed path opens no more.
  m_allowed =
      user && user->role != QLatin1String("employee") && container.read(featureProvider(QStringLiteral("delete")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Leaving here keeps the list, proxy, model and body pointers null and makes no subscription.
  // That is why showEvent(), resizeEvent(), render() and shownBody() test m_allowed before they
  // touch any of them.
  if (!m_allowed) {
    buildDenied();
    return;
  }

  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Workspace Trash Bin");
  layout->addWidget(new CustomAppBar(container, bar, this));

  auto* page = new QWidget(this);
  page->setMaximumWidth(kMaxContentWidth);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 12, 16, 0);
  column->setSpacing(10);

  AppSearchBarOptions search;
  search.hintText = QStringLiteral("Search deleted records...");
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = 3;
  search.isDark = m_dark;
  search.trailing = new QWidget;
  search.trailing->setFixedSize(0, 0);
  // The proxy is created further down, so this callback relies on no search being reported during
  // construction. Text of blanks alone clears the filter; any other text is passed on with its
  // spaces, so "inv " does not match a title ending in "inv".
  search.onSearch = [this](const QString& text) {
    m_proxy->setQuery(text.trimmed().isEmpty() ? QString() : text);
    render();
  };
  m_search = new AppSearchBar(std::move(search), page);
  m_search->lineEdit()->setAccessibleName(QStringLiteral("Search deleted records"));
  column->addWidget(m_search);

  auto* chips = new QWidget;
  auto* chipRow = new QHBoxLayout(chips);
  chipRow->setContentsMargins(0, 0, 0, 0);
  chipRow->setSpacing(8);
  for (const auto& [label, kind] : chipKinds()) {
    // The chip with the empty kind, "All", starts selected, which agrees with a proxy that has no
    // kind set yet. The label is copied into the callback because the loop variable is gone by the
    // time of a click.
    auto* chip = new AppFilterChip(
        label, kind.isEmpty(), m_dark, [this, l = label] { selectKind(l); }, chips);
    chip->setAccessibleName(label);
    // The two lists grow together: chip() and selectKind() use one index for both.
    m_chips.append(chip);
    m_chipLabels.append(label);
    chipRow->addWidget(chip);
  }
  chipRow->addStretch();
  auto* chipScroll = new MouseHorizontalScroll(chips, {}, page);
  // The wheel and a drag move the row; no bar of its own under the chips.
  chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(chipScroll);

  m_warning = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark), page, Qt::AlignLeft, true);
  m_warning->setObjectName(QStringLiteral("trashWarning"));
  m_warning->setAccessibleName(QStringLiteral("Warning"));
  m_warning->setContentsMargins(12, 8, 12, 8);
  // The background is the warning colour at alpha 40 of 255, about 16 percent. It is written as
  // #AARRGGBB, since a plain colour name would lose the alpha.
  m_warning->setStyleSheet(QStringLiteral("QLabel#trashWarning { background: %1; border-radius: 8px; color: %2; }")
                               .arg(QColor(Tokens::light().warning.red(), Tokens::light().warning.green(),
                                           Tokens::light().warning.blue(), 40)
                                        .name(QColor::HexArgb),
                                    PanelParts::strongText(m_dark).name()));
  m_warning->hide();
  column->addWidget(m_warning);

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading deleted records");
  states.onRetry = [this] { fetch(); };
  states.errorObjectName = QStringLiteral("trashError");
  states.retryObjectName = QStringLiteral("trashRetry");
  m_body = new AsyncView(std::move(states), page);
  m_errorText = m_body->errorLabel();

  QColor tint = Tokens::light().success;
  tint.setAlphaF(0.12);
  auto* emptyLine = PanelParts::label(QStringLiteral("No soft-deleted records were found in this workspace. Active "
                                                     "invoices, quotes, and catalog profiles are safe."),
                                      AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true);
  // The label is kept as part of one prebuilt page, so render() only has to switch to it.
  m_empty = CentredColumn::build(m_body, {new IconBadge(LineIcon::check, Tokens::light().success, tint, 88, 44, true),
                                          PanelParts::label(QStringLiteral("Trash is Clean!"),
                                                            AppTextStyles::h3(m_dark), nullptr, Qt::AlignCenter),
                                          emptyLine});
  m_body->setEmptyPage(m_empty);

  m_list = new QWidget(m_body);
  auto* listCol = new QVBoxLayout(m_list);
  listCol->setContentsMargins(0, 0, 0, 0);
  listCol->setSpacing(8);
  // The weights 4, 2, 3, 2 must equal kTableFlex in trash_list.cpp, where the delegate divides
  // each wide row by the same shares. Changing one side alone moves the headings off their
  // columns.
  QList<AppCardTableColumn> columns{{QStringLiteral("Item / Record"), 4},
                                    {QStringLiteral("Deleted Date"), 2},
                                    {QStringLiteral("Details"), 3},
                                    {QStringLiteral("Actions"), 2, Qt::AlignRight | Qt::AlignVCenter}};
  m_header = new AppCardTableHeader(std::move(columns), m_dark, 0, m_list);
  listCol->addWidget(m_header);
  // Records go from the model through the proxy to the view. Every index the view or the delegate
  // hands out is therefore a proxy index and needs mapToSource() before it can address m_model.
  m_model = new TrashListModel(this);
  m_proxy = new TrashFilterProxy(this);
  m_proxy->setSourceModel(m_model);
  m_delegate = new TrashRowDelegate(m_dark, this);
  m_view = new QListView(m_list);
  m_view->setObjectName(QStringLiteral("trashList"));
  m_view->setAccessibleName(QStringLiteral("Deleted records"));
  m_view->setModel(m_proxy);
  m_view->setItemDelegate(m_delegate);
  setUpCardList(m_view);
  // Every row of a form is one height: the view lays out only the rows it shows.
  m_view->setUniformItemSizes(true);
  m_view->setSelectionMode(QAbstractItemView::SingleSelection);
  // The filter catches Delete and Ctrl+R while the list has the focus, before the view handles the
  // key itself.
  m_view->installEventFilter(this);
  // The view reports a click on a row button as a row click too; openAt() sorts the two apart by
  // asking the delegate.
  connect(m_view, &QListView::clicked, this, &TrashBinScreen::openAt);
  connect(m_view, &QListView::activated, this, [this](const QModelIndex& index) {
    // Enter opens the row even right after a button was clicked.
    (void)m_delegate->takeButtonHit();
    openAt(index);
  });
  // The index comes from the view, so its row is a shown row, which is what restoreAt() and
  // purgeAt() expect.
  connect(m_delegate, &TrashRowDelegate::buttonClicked, this, [this](const QModelIndex& index, TrashButton button) {
    if (button == TrashButton::restore) restoreAt(index.row());
    if (button == TrashButton::purge) purgeAt(index.row());
  });
  listCol->addWidget(m_view, 1);
  m_body->setContentPage(m_list);
  column->addWidget(m_body, 1);

  auto* centre = new QHBoxLayout;
  centre->setContentsMargins(0, 0, 0, 0);
  // At most 1920 pixels wide, in the middle beyond that.
  centre->addStretch(0);
  centre->addWidget(page, 1);
  centre->addStretch(0);
  layout->addLayout(centre, 1);

  // Watching the holder keeps it alive while the screen shows; it reports each
  // outcome once, as the state that carries it arrives.
  m_trash = container.listenState(trashProvider, [this](const TrashState&, const TrashState& now) {
    if (now.status == TrashStatus::success && now.successMessage) AppToast::showSuccess(*now.successMessage);
    if (now.status == TrashStatus::error && now.errorMessage) AppToast::showError(*now.errorMessage);
    render();
  });
  // The business decides the currency, and the amounts in the subtitles are formatted with it. A
  // change must reach the model through render() or the old symbol would stay.
  m_business = container.listen(businessProvider, [this] { render(); });
  // The form is set and applied once by hand, since resizeEvent() acts only when the form differs
  // from m_wide.
  m_wide = ResponsiveUtils::getDeviceType(this) != DeviceType::mobile;
  applyForm();
  render();
}

TrashBinScreen::~TrashBinScreen() = default;

// Runs from the constructor after the outer layout is installed, because layout() must already
// return it.
void TrashBinScreen::buildDenied() {
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Access Denied");
  layout()->addWidget(new CustomAppBar(m_container, bar, this));
  m_denied = CentredColumn::build(
      this, {new IconView(LineIcon::warning, TextColors::error(m_dark), 64),
             PanelParts::label(QStringLiteral("Access Denied"), AppTextStyles::h2(m_dark), nullptr, Qt::AlignCenter),
             PanelParts::label(QStringLiteral("You do not have permission to view the workspace trash bin."),
                               AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true)});
  layout()->addWidget(m_denied);
}

// Translates the body's own state name: "content" becomes "list" and the others pass through
// unchanged.
QString TrashBinScreen::shownBody() const {
  if (!m_allowed) return QStringLiteral("denied");
  const QString state = m_body->stateName();
  return state == QLatin1String("content") ? QStringLiteral("list") : state;
}

QString TrashBinScreen::errorText() const { return m_errorText ? m_errorText->text() : QString(); }

// Asks isHidden() rather than isVisible(), so a warning counts as shown even while the screen
// itself is not on display yet.
QString TrashBinScreen::warningText() const {
  return m_warning && !m_warning->isHidden() ? m_warning->text() : QString();
}

// An unknown label gives null, and so does every label on the denied page, where the lists are
// empty.
AppFilterChip* TrashBinScreen::chip(const QString& label) const {
  const qsizetype i = m_chipLabels.indexOf(label);
  return i < 0 ? nullptr : m_chips.at(i);
}

QString TrashBinScreen::currencyCode() const { return m_container.read(businessProvider).state().currencyCode(); }

// A screen can be shown many times, for instance after being covered; m_started limits the
// automatic load to the first time. Later loads come from the retry button or from the provider's
// own reloads.
void TrashBinScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_started || !m_allowed) return;
  m_started = true;
  // The first load, once the screen is on screen.
  QTimer::singleShot(0, this, [this] { fetch(); });
}

// Only crossing the mobile boundary rebuilds the rows; a resize within one form leaves the
// selection and the layout alone.
void TrashBinScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!m_allowed) return;
  const bool wide = ResponsiveUtils::getDeviceType(this) != DeviceType::mobile;
  if (wide != m_wide) {
    m_wide = wide;
    applyForm();
  }
}

// Both shortcuts act on the current row and return true, so the view does not see the key. Without
// a current row the key goes on to the view as usual.
bool TrashBinScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_view && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid() && key->key() == Qt::Key_Delete) {
      purgeAt(current.row());
      return true;
    }
    // The modifiers must be exactly Ctrl: Ctrl+Shift+R is not taken as a restore.
    if (current.isValid() && key->key() == Qt::Key_R && key->modifiers() == Qt::ControlModifier) {
      restoreAt(current.row());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The two forms have different row heights and the view assumes one uniform size, so it has to
// drop its layout and measure again after the delegate has switched. The reset also clears the
// current row and the selection.
void TrashBinScreen::applyForm() {
  m_header->setVisible(m_wide);
  m_delegate->setWide(m_wide);
  m_view->reset();
  m_view->doItemsLayout();
}

// Moves the selection and the filter together: "Invoices" selects that chip alone and sets the
// kind "invoice", while "All" sets an empty kind. A label that is not in the table would deselect
// every chip and leave the filter as it was.
void TrashBinScreen::selectKind(const QString& label) {
  for (int i = 0; i < m_chips.size(); ++i) m_chips[i]->setSelected(m_chipLabels.at(i) == label);
  for (const auto& [chipLabel, kind] : chipKinds()) {
    if (chipLabel == label) m_proxy->setKind(kind);
  }
  render();
}

void TrashBinScreen::fetch() { runDetached(m_container.read(trashProvider).fetchTrashItems(), "TrashBinScreen.fetch"); }

// The button question comes first in the condition, so it is asked on every click, even one with
// an invalid index.
void TrashBinScreen::openAt(const QModelIndex& shownIndex) {
  if (m_delegate->takeButtonHit() || !shownIndex.isValid()) return;
  const TrashItemModel& item = m_model->itemAt(m_proxy->mapToSource(shownIndex).row());
  const QString path = TrashTexts::detailPath(item);
  // A record of an unknown kind has no page, so a click on it does nothing.
  if (path.isEmpty()) return;
  runDetached(openPage(&m_router, path), "TrashBinScreen.open");
}

// A row outside the shown range, or one with a request still out, is ignored; this keeps a double
// Ctrl+R from sending a second restore once the first has marked the record busy.
void TrashBinScreen::restoreAt(int shownRow) {
  const QModelIndex index = m_proxy->index(shownRow, 0);
  if (!index.isValid() || index.data(TrashListModel::BusyRole).toBool()) return;
  // A copy, not a reference: the restore changes the provider's state, render() may then replace
  // the model's items, and a reference into them would dangle.
  const TrashItemModel item = m_model->itemAt(m_proxy->mapToSource(index).row());
  runDetached(m_container.read(trashProvider).restoreItem(item.type, item.id), "TrashBinScreen.restore");
}

void TrashBinScreen::purgeAt(int shownRow) {
  const QModelIndex index = m_proxy->index(shownRow, 0);
  if (!index.isValid() || index.data(TrashListModel::BusyRole).toBool()) return;
  // The record is copied now: what the sheet confirms is this record, whatever
  // a reload or a filter does to the rows meanwhile.
  auto item = std::make_shared<TrashItemModel>(m_model->itemAt(m_proxy->mapToSource(index).row()));
  runDetached(confirmPurge(QPointer<TrashBinScreen>(this), &m_container, std::move(item)), "TrashBinScreen.purge");
}

// Static, with everything it needs passed in, because the screen may be destroyed while the sheet
// is open. The QPointer then reads as null, and the shared record lives on in the coroutine's
// frame.
QCoro::Task<> TrashBinScreen::confirmPurge(QPointer<TrashBinScreen> screen, ProviderContainer* container,
                                           std::shared_ptr<TrashItemModel> item) {
  // The screen is used without a test here because nothing has been awaited yet and purgeAt() has
  // just passed a live one.
  auto* sheet =
      new TrashPurgeSheet(*item, LocalizationRefExtension::tr(*container, QStringLiteral("cancel")), screen->m_dark);
  OverlayOptions options;
  options.title = QStringLiteral("Delete Permanently?");
  QCoro::Task<std::optional<bool>> shown = OverlayHost::showBottomSheet<bool>(screen, sheet, options);
  const std::optional<bool> confirmed = co_await std::move(shown);
  // The screen is tested before the container is touched again. A sheet that ends without an
  // answer gives an empty optional, which counts as "no", so only an explicit true goes on to the
  // purge.
  if (!screen || !confirmed.value_or(false)) co_return;
  TrashNotifier& notifier = container->read(trashProvider);
  // purgeAt() checked this before the sheet opened, but a restore or purge of the same record may
  // have started since.
  if (notifier.state().isBusy(item->type, item->id)) co_return;
  QCoro::Task<> purge = notifier.permanentlyDeleteItem(item->type, item->id);
  co_await std::move(purge);
}

// Brings the whole page in line with the current state and can be called at any time. The model is
// filled first, because the choice of page below counts the proxy's rows.
void TrashBinScreen::render() {
  if (!m_allowed) return;
  const TrashState& state = m_container.read(trashProvider).state();
  // Cheap when nothing has changed: setItems() compares first and resets the rows only for new
  // items or another currency.
  m_model->setItems(state.items, currencyCode(), state.busy);
  m_view->viewport()->update();
  PanelParts::showWhen(m_warning, state.warningMessage.has_value());
  if (state.warningMessage) m_warning->setText(*state.warningMessage);

  // Loading and error pages appear only when there are no items. With 12 records on screen, a
  // reload keeps the list in view, and if it fails the list still stays and the toast alone
  // reports it.
  if (state.items.isEmpty() && (state.status == TrashStatus::loading || state.status == TrashStatus::initial)) {
    m_body->showLoading();
  } else if (state.items.isEmpty() && state.status == TrashStatus::error) {
    // Nothing was read: the failure shows, never "Trash is Clean!".
    m_body->showError(state.errorMessage.value_or(QStringLiteral("Failed to load the trash bin")).trimmed());
  } else if (m_proxy->rowCount() == 0) {
    m_body->showEmpty();
  } else {
    m_body->showContent();
  }
}
