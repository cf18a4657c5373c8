/*
 * Keeps one sale in m_sale, with m_isLoading and m_error beside it, and turns those three fields
 * into a page and a set of app bar actions. load fills them, first from the local queue and then
 * from the repository, and render picks the page and calls rebuildBar. Edit, void, upload and
 * reprint run as static coroutines that take a guarded pointer to the screen, the container and
 * their own copy of the sale, so the screen may be destroyed while one waits. After a wait they
 * test that pointer before touching the screen again. Sync state changes come in through
 * onSyncChanged, which reloads a sale still waiting for upload.
 */
#include "features/pos/presentation/screens/pos_detail_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/locations/presentation/providers/locations_provider.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/repositories/pos_repository.h"
#include "features/pos/domain/services/pos_receipt_output.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/sync_provider.h"
#include "features/pos/presentation/widgets/pos_detail_screen/pos_receipt_card.h"
#include "features/pos/presentation/widgets/pos_history_screen/pos_choice_dialog.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/global_keys.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "session/providers/branch_context_provider.h"
#include "session/providers/feature_gates.h"

#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Without a current host the message is dropped silently, so nothing may depend on it having been
// shown.
void snackBar(const QString& text, const QColor& background) {
  if (SnackBarHost* host = scaffoldMessengerKey.currentState()) {
    SnackBar bar;
    bar.text = text;
    bar.background = background;
    host->showSnackBar(bar);
  }
}

// The queued copy of `id`: the entry under that key, else the first whose
// "localId" or "saleNumber" is it.
std::optional<PosSaleModel> queuedCopy(const PosHiveService& hive, const QString& id) {
  const LocalCollection& box = hive.unSyncedInvoicesBox();
  // The key lookup goes first, so an entry stored under the id wins over one that merely carries
  // it in a field. A value that is not an object falls through to the scan.
  if (const std::optional<QJsonValue> value = box.get(id); value && value->isObject()) {
    return PosSaleModel::fromUnsyncedQueue(value->toObject());
  }
  for (const QJsonValue& value : box.values()) {
    if (!value.isObject()) continue;
    const QJsonObject entry = value.toObject();
    if (entry.value(QStringLiteral("localId")).toString() == id ||
        entry.value(QStringLiteral("saleNumber")).toString() == id) {
      return PosSaleModel::fromUnsyncedQueue(entry);
    }
  }
  return std::nullopt;
}

// An absent text and one made of spaces count alike, so callers need one test before falling back
// to another source.
bool blank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

// The bar's edit and print actions: the round icon button of the kit with a
// pencil or a printer drawn in the same line style.
class GlyphButton final : public AppIconButton {
 public:
  enum class Glyph { pencil, printer };
  // The document icon passed to the base is just a filler: paintEvent replaces the base's painting
  // without calling it and draws the chosen glyph instead.
  GlyphButton(const QString& name, Glyph glyph, const QColor& color)
      : AppIconButton(name, LineIcon::document, color, 40, 22), m_glyph(glyph) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() && isEnabled()) {
      p.setPen(Qt::NoPen);
      QColor hover = iconColor();
      hover.setAlphaF(0.08);
      p.setBrush(hover);
      p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    }
    if (hasFocus()) {
      // The ring is inset by 1.5 because a pen 2 wide spreads 1 to either side of its path, which
      // leaves half a pixel inside the widget's edge and avoids clipping.
      p.setPen(QPen(Tokens::light().brand, 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
    QColor ink = iconColor();
    if (!isEnabled()) ink.setAlphaF(0.38);
    // Glyph points are given on a 24-unit grid, scaled to 22 pixels and centred. In a button 40
    // wide and high the offset is 9, so grid point (12, 12) becomes 11 + 9 = 20, the middle of the
    // button.
    const double u = 22.0 / 24.0;
    const QPointF o((width() - 22) / 2.0, (height() - 22) / 2.0);
    const auto g = [&](double x, double y) { return o + QPointF(x * u, y * u); };
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (m_glyph == Glyph::pencil) {
      QPainterPath body;
      body.moveTo(g(16.5, 3.5));
      body.lineTo(g(20.5, 7.5));
      body.lineTo(g(8, 20));
      body.lineTo(g(3.5, 20.5));
      body.lineTo(g(4, 16));
      body.closeSubpath();
      p.drawPath(body);
      p.drawLine(g(14, 6), g(18, 10));
    } else {
      p.drawRect(QRectF(g(7, 3), g(17, 8)));
      p.drawRoundedRect(QRectF(g(3, 8), g(21, 17)), 1.5 * u, 1.5 * u);
      // The paper is filled before it is outlined, to cover the printer body's lower edge at y 17,
      // which would otherwise run across the sheet between y 13 and 21. Light ink implies a dark
      // theme, so the ink's lightness selects the matching surface colour.
      p.fillRect(QRectF(g(7, 13), g(17, 21)), PanelParts::surface(ink.lightness() > 128));
      p.drawRect(QRectF(g(7, 13), g(17, 21)));
      p.drawLine(g(9.5, 16), g(14.5, 16));
      p.drawLine(g(9.5, 18.5), g(14.5, 18.5));
    }
  }

 private:
  Glyph m_glyph;
};

}  // namespace

// The pages must exist before the subscription and the first render, since both lead to code that
// uses them. m_isLoading starts as true, so that first render shows the loading page.
PosDetailScreen::PosDetailScreen(ProviderContainer& container, AppRouter& router, QString id, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_id(std::move(id)) {
  setObjectName(QStringLiteral("posDetailScreen"));
  // The theme is read once, and m_dark then styles the pages, the receipt card and the bar for as
  // long as the screen lives.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  setAttribute(Qt::WA_StyledBackground);
  // The id selector confines the background to this widget; a rule without a selector would be
  // inherited by the child widgets too.
  setStyleSheet(
      QStringLiteral("#posDetailScreen { background: %1; }")
          .arg((m_dark ? AppTheme::darkTheme(nullptr) : AppTheme::lightTheme(nullptr)).scaffoldBackground.name()));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_appBar = new CustomAppBar(container, {}, this);
  layout->addWidget(m_appBar);

  // The callbacks below can be held by other objects, so they capture this guarded pointer and do
  // nothing once the screen is gone.
  const QPointer<PosDetailScreen> self(this);
  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading sale");
  states.ringDiameter = 40;
  states.errorHeading = QStringLiteral("Failed to load details");
  states.errorStyle = AppTextStyles::bodyMedium(m_dark, true);
  states.onRetry = [self] {
    // With no sale held, a fetch that is not silent clears the error and returns to the loading
    // page before trying again.
    if (self) runDetached(self->fetchDetails(false), "PosDetailScreen.retry");
  };
  m_body = new AsyncView(std::move(states), this);
  m_loading = m_body->loadingPage();
  m_errorPanel = m_body->errorPage();
  m_errorLabel = m_body->errorLabel();
  m_retry = m_body->retryButton();
  m_missing = CentredColumn::build(
      m_body, {PanelParts::label(QStringLiteral("Sale detail not found."), AppTextStyles::bodyLarge(m_dark, true),
                                 nullptr, Qt::AlignCenter)});
  m_body->addWidget(m_missing);
  m_scroll = new QScrollArea(m_body);
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  m_body->setContentPage(m_scroll);
  layout->addWidget(m_body, 1);

  // The starting values are recorded before listening, so the first notification is compared with
  // the state at opening and not with the field defaults.
  const SyncState& sync = container.read(syncNotifierProvider).state();
  m_lastSyncing = sync.isSyncing;
  m_lastPending = sync.pendingCount;
  m_sync = container.listen(syncNotifierProvider, [self] {
    if (self) self->onSyncChanged();
  });
  render();
  // QCoro tasks start running when called, so a queued sale can already be on screen before the
  // constructor returns.
  runDetached(fetchDetails(false), "PosDetailScreen.fetch");
  // The branch records a reprint needs.
  QTimer::singleShot(0, this, [self] {
    if (self) runDetached(self->m_container.read(locationsProvider).loadLocations(false), "PosDetailScreen.locations");
  });
}

PosDetailScreen::~PosDetailScreen() = default;

// With branches disabled every sale passes, and so it does when no location is chosen in the
// multi-branch view. A chosen location must equal the sale's: with "b1" current, a sale of "b2" is
// rejected, and so is a sale without a location, which compares as an empty string. A location
// that is set but empty ends at the final false, even in the multi-branch view.
bool PosDetailScreen::visibleInBranch(const BranchContextState& branch, const PosSaleModel& sale) {
  if (!branch.isMultiBranchEnabled) return true;
  if (!branch.currentLocationId && branch.isMultiBranchView) return true;
  if (branch.currentLocationId && !branch.currentLocationId->isEmpty()) {
    return sale.locationId.value_or(QString()) == *branch.currentLocationId;
  }
  return false;
}

bool PosDetailScreen::offersEdit(const PosSaleModel& sale) { return sale.isSynced && !sale.isVoided; }

bool PosDetailScreen::offersVoid(const PosSaleModel& sale) { return sale.isSynced; }

QCoro::Task<> PosDetailScreen::fetchDetails(bool silent) {
  // Everything goes over as values or guarded pointers and no member is read after the wait,
  // because the load can outlast the screen.
  co_await load(QPointer<PosDetailScreen>(this), &m_container, m_id, silent);
}

QCoro::Task<> PosDetailScreen::load(QPointer<PosDetailScreen> self, ProviderContainer* container, QString id,
                                    bool silent) {
  if (!self) co_return;
  // The loading page appears only when there is nothing to show yet. A reload that is not silent
  // but already has a sale, as after an upload, keeps that sale on screen.
  if (!silent && !self->m_sale) {
    self->m_isLoading = true;
    self->m_error.reset();
    self->render();
  }
  // Nothing suspends inside this block, so the check of self above still holds. A failure to read
  // the queue is just logged, and the repository is asked regardless.
  try {
    const BranchContextState& branch = container->read(activeLocationProvider).state();
    std::optional<PosSaleModel> queued = queuedCopy(container->read(posHiveProvider), id);
    // The branch rule is applied to the queued copy alone; the repository's answer below is shown
    // without this test.
    if (queued && visibleInBranch(branch, *queued)) {
      self->m_sale = std::move(queued);
      self->m_isLoading = false;
      self->render();
    }
  } catch (const std::exception& e) {
    qWarning().noquote() << "[PosDetailScreen] queue unreadable:" << e.what();
  }
  try {
    PosSaleModel sale = co_await container->read(posRepositoryProvider).fetchPosSaleDetail(id);
    // The screen may have been destroyed during the request, so self is tested again on both the
    // success and the failure path before a field is written.
    if (!self) co_return;
    self->m_sale = std::move(sale);
    self->m_isLoading = false;
    self->m_error.reset();
  } catch (const std::exception& e) {
    if (!self) co_return;
    // An error is stored only when there is no sale to show. A queued sale opened offline
    // therefore stays on screen although the request fails.
    if (!self->m_sale) self->m_error = ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed();
    self->m_isLoading = false;
  }
  self->render();
}

// Compares the current page with the three known ones; whatever else is current is reported as the
// sale.
QString PosDetailScreen::shownBody() const {
  QWidget* current = m_body->currentWidget();
  if (current == m_loading) return QStringLiteral("loading");
  if (current == m_missing) return QStringLiteral("missing");
  if (current == m_errorPanel) return QStringLiteral("error");
  return QStringLiteral("sale");
}

QString PosDetailScreen::errorText() const { return m_errorLabel->text(); }

PosReceiptCard* PosDetailScreen::receiptCard() const { return m_card.data(); }

// Loading takes precedence over an error, and an error over a sale. The bar is rebuilt whichever
// page is chosen, because its title and actions depend on m_sale too.
void PosDetailScreen::render() {
  if (m_isLoading) {
    m_body->setCurrentWidget(m_loading);
  } else if (!m_error && !m_sale) {
    m_body->setCurrentWidget(m_missing);
  } else if (!m_error && m_sale) {
    const BusinessState& business = m_container.read(businessProvider).state();
    // Until a business record is loaded its currency code cannot be used, so this fixed code
    // stands in for it.
    const QString currency = business.business ? business.currencyCode() : QStringLiteral("LKR");
    const QPointer<PosDetailScreen> self(this);
    // A new card is built from the current sale at each such render; the existing one is not
    // updated in place.
    auto* card = new PosReceiptCard(
        m_container, m_router, *m_sale, currency,
        [self] {
          if (self) runDetached(self->fetchDetails(true), "PosDetailScreen.cardRefresh");
        },
        m_dark);
    ResponsiveContentOptions options;
    options.maxWidth = 720;
    auto* column = new QWidget;
    auto* inner = new QVBoxLayout(column);
    inner->setContentsMargins(0, 16, 0, 24);
    inner->addWidget(new ResponsiveContentWrapper(card, options), 0, Qt::AlignTop);
    inner->addStretch(1);
    // The old content is taken out first because QScrollArea::setWidget deletes the previous
    // widget immediately. This render can be running inside a callback of that very card, so its
    // deletion is left to the event loop.
    if (QWidget* old = m_scroll->takeWidget()) old->deleteLater();
    m_scroll->setWidget(column);
    m_card = card;
    m_body->setCurrentWidget(m_scroll);
  } else {
    // Reading m_error is valid here: the branches above have taken the loading case and both cases
    // without an error.
    m_errorLabel->setText(ErrorText::withoutTypePrefixes(*m_error));
    m_body->setCurrentWidget(m_errorPanel);
  }
  rebuildBar();
}

// Builds the whole set of options anew from m_sale, m_reprinting and the sync state. Whoever
// changes one of these has to call this again, since existing buttons do not follow the change.
void PosDetailScreen::rebuildBar() {
  const QPointer<PosDetailScreen> self(this);
  const QColor iconColor = PanelParts::strongText(m_dark);
  CustomAppBarOptions bar;
  bar.title = m_sale ? m_sale->saleNumber : QStringLiteral("POS Sale Detail");
  bar.automaticallyImplyLeading = true;
  // The builders below append their buttons as they run, so the list is emptied first to keep
  // action() from finding buttons of the previous bar.
  m_actions.clear();
  if (m_sale) {
    std::vector<AppBarWidgetBuilder> actions;
    // icon: a line icon, or none for the pencil (edit) and printer (print) glyphs.
    const auto add = [&](const QString& tip, std::optional<LineIcon> icon, QColor color, std::function<void()> act,
                         std::function<bool()> enabled) {
      // The builder is handed to the app bar and can run after this method has returned, hence the
      // captures by value.
      actions.emplace_back([self, tip, icon, color, act, enabled]() -> QWidget* {
        AppIconButton* button = nullptr;
        if (icon) {
          button = new AppIconButton(tip, *icon, color, 40, 22);
        } else {
          // The glyph is chosen by comparing the tooltip, so renaming "Print Receipt" in one place
          // only would turn the printer into a pencil.
          const bool print = tip == QLatin1String("Print Receipt");
          button = new GlyphButton(tip, print ? GlyphButton::Glyph::printer : GlyphButton::Glyph::pencil, color);
        }
        // Evaluated once, when the button is created; a later change of state reaches the button
        // only through another rebuild.
        button->setEnabled(enabled());
        QObject::connect(button, &QAbstractButton::clicked, button, act);
        if (self) self->m_actions.append(button);
        return button;
      });
    };
    // A snapshot for the sync button. onSyncChanged rebuilds the bar when a run starts or ends, so
    // that the button is disabled and enabled again.
    const bool syncing = m_container.read(syncNotifierProvider).state().isSyncing;
    if (!m_sale->isSynced) {
      add(
          QStringLiteral("Sync Bill to Server"), LineIcon::refresh, Tokens::light().warning,
          [self] {
            if (self) self->uploadNow();
          },
          [syncing] { return !syncing; });
    }
    if (offersEdit(*m_sale)) {
      add(
          QStringLiteral("Edit POS Bill"), std::nullopt, iconColor,
          [self] {
            if (self) self->showEditConfirmation();
          },
          [] { return true; });
    }
    if (offersVoid(*m_sale)) {
      add(
          QStringLiteral("Void / Delete POS Bill"), LineIcon::trash, TextColors::error(m_dark),
          [self] {
            if (self) self->showVoidConfirmation();
          },
          [] { return true; });
    }
    const bool reprinting = m_reprinting;
    add(
        QStringLiteral("Print Receipt"), std::nullopt, iconColor,
        [self] {
          if (self) self->reprint();
        },
        [reprinting] { return !reprinting; });
    bar.actions = makeAppBarActions(std::move(actions));
  }
  m_appBar->setOptions(bar);
}

AppIconButton* PosDetailScreen::action(const QString& tooltip) const {
  // The entries are guarded pointers, so a button that has since been deleted reads as null and is
  // skipped.
  for (const QPointer<AppIconButton>& b : m_actions) {
    if (b && b->accessibleName() == tooltip) return b;
  }
  return nullptr;
}

// Separates two effects. A run starting or ending rebuilds the bar, while a changed pending count
// or the end of a run reloads the sale. Going from 3 to 2 pending in the middle of a run therefore
// reloads without rebuilding the bar here, and a start with an unchanged count does the reverse.
void PosDetailScreen::onSyncChanged() {
  const SyncState& now = m_container.read(syncNotifierProvider).state();
  const bool changed = now.pendingCount != m_lastPending || (m_lastSyncing && !now.isSyncing);
  const bool runningChanged = now.isSyncing != m_lastSyncing;
  // Stored even when the sale shown is already synced and the change is ignored, so the next
  // comparison starts from the latest state.
  m_lastPending = now.pendingCount;
  m_lastSyncing = now.isSyncing;
  if (m_sale && !m_sale->isSynced) {
    if (runningChanged) rebuildBar();
    if (changed) runDetached(fetchDetails(true), "PosDetailScreen.queue");
  }
}

// ---------------------------------------------------------------- edit

void PosDetailScreen::showEditConfirmation() {
  if (!m_sale) return;
  // The flow gets its own copy of the sale, so a reload while the dialog is open cannot change
  // which bill is edited.
  runDetached(editFlow(QPointer<PosDetailScreen>(this), &m_container, *m_sale), "PosDetailScreen.edit");
}

QCoro::Task<> PosDetailScreen::editFlow(QPointer<PosDetailScreen> self, ProviderContainer* container,
                                        PosSaleModel sale) {
  QList<PosChoiceDialog::Choice> choices;
  choices.append(PosChoiceDialog::Choice{QString(), QStringLiteral("Cancel"), PosChoiceDialog::Look::plain});
  choices.append(
      PosChoiceDialog::Choice{QStringLiteral("edit"), QStringLiteral("Edit Bill"), PosChoiceDialog::Look::primary});
  QStringList lines;
  lines << QStringLiteral("This will load the bill items for #") + sale.saleNumber +
               QStringLiteral(
                   " into your POS cart so you can modify items, quantities, or prices.\n\n"
                   "Your user details will be recorded as the editor of this bill.");
  QCoro::Task<std::optional<QString>> asked =
      PosChoiceDialog::ask(self, QStringLiteral("Edit Bill #") + sale.saleNumber, lines, choices);
  const std::optional<QString> chosen = co_await std::move(asked);
  // An answer that is present counts as consent, whatever its id. A third choice in this dialog
  // would need its own comparison here.
  if (!self || !chosen) co_return;
  // The cart is filled before the route changes, so the cart page opens on the bill. Nothing
  // suspends from here to the end, which keeps self valid.
  container->read(cartNotifierProvider).loadSaleForEditing(sale);
  snackBar(QStringLiteral("Loaded #") + sale.saleNumber + QStringLiteral(" into POS cart for editing."),
           Tokens::light().brand);
  self->m_router.go(QStringLiteral("/pos/main"));
}

// ---------------------------------------------------------------- void

void PosDetailScreen::showVoidConfirmation() {
  if (!m_sale) return;
  runDetached(voidFlow(QPointer<PosDetailScreen>(this), &m_container, *m_sale), "PosDetailScreen.void");
}

QCoro::Task<> PosDetailScreen::voidFlow(QPointer<PosDetailScreen> self, ProviderContainer* container,
                                        PosSaleModel sale) {
  // The permission is read when the flow starts and decides which dialog appears. Without it the
  // dialog merely informs, and the flow ends before the deletion can be reached.
  const bool mayDelete = container->read(featureProvider(QStringLiteral("delete")));
  const QString title = QStringLiteral("Void Bill #") + sale.saleNumber;
  QList<PosChoiceDialog::Choice> choices;
  QStringList lines;
  if (!mayDelete) {
    // No operation delivers a void request: the user is told who can void.
    choices.append(PosChoiceDialog::Choice{QString(), QStringLiteral("OK"), PosChoiceDialog::Look::primary});
    lines << QStringLiteral("You do not have permission to void bills. Ask a manager to void POS Bill #") +
                 sale.saleNumber + QStringLiteral(".");
    QCoro::Task<std::optional<QString>> told = PosChoiceDialog::ask(self, title, lines, choices);
    (void)co_await std::move(told);
    co_return;
  }
  choices.append(PosChoiceDialog::Choice{QString(), QStringLiteral("Cancel"), PosChoiceDialog::Look::plain});
  choices.append(PosChoiceDialog::Choice{QStringLiteral("void"), QStringLiteral("Void / Cancel Bill"),
                                         PosChoiceDialog::Look::danger});
  lines << QStringLiteral("Are you sure you want to void/cancel POS Bill #") + sale.saleNumber +
               QStringLiteral("? This action will reverse stock deductions and record a cancellation log.");
  QCoro::Task<std::optional<QString>> asked = PosChoiceDialog::ask(self, title, lines, choices);
  const std::optional<QString> chosen = co_await std::move(asked);
  if (!self || !chosen) co_return;
  try {
    co_await container->read(posRepositoryProvider).deletePosSale(sale.id);
    // If the screen was closed during the request, the void still stands, but neither the message
    // nor the navigation follows.
    if (!self) co_return;
    snackBar(QStringLiteral("POS Bill #") + sale.saleNumber + QStringLiteral(" has been voided."),
             TextColors::error(false));
    self->m_router.go(QStringLiteral("/pos"));
  } catch (const std::exception& e) {
    if (!self) co_return;
    // After a failure the screen stays on the same sale with its fields untouched, so the user can
    // try again.
    snackBar(QStringLiteral("Failed to void bill: ") + ErrorText::of(e), TextColors::error(false));
  }
}

// ---------------------------------------------------------------- upload

void PosDetailScreen::uploadNow() {
  // The sync state is read afresh because the button's enabled state is a snapshot, and this
  // method can also be called directly.
  if (!m_sale || m_container.read(syncNotifierProvider).state().isSyncing) return;
  runDetached(uploadFlow(QPointer<PosDetailScreen>(this), &m_container, *m_sale), "PosDetailScreen.upload");
}

// Drains the whole queue, then works out what became of this one sale and reports that.
QCoro::Task<> PosDetailScreen::uploadFlow(QPointer<PosDetailScreen> self, ProviderContainer* container,
                                          PosSaleModel sale) {
  AppToast::show(QStringLiteral("Syncing offline bills with server..."));
  bool storeFailed = false;
  try {
    // A user's sync: a refused sale is sent again.
    co_await container->read(syncNotifierProvider).drainQueue(true);
  } catch (const std::exception& e) {
    qWarning().noquote() << "[PosDetailScreen] upload failed:" << e.what();
    // A thrown error marks the sale as still queued. The || below then stops at the flag, so the
    // queue is not consulted after a failure.
    storeFailed = true;
  }
  if (!self) co_return;
  // Judged by this sale, not by what else waits in the queue.
  const QString key = sale.localId && !sale.localId->isEmpty() ? *sale.localId : sale.id;
  const bool stillQueued = storeFailed || container->read(posHiveProvider).unSyncedInvoicesBox().containsKey(key);
  const PosReceiptCard::SyncVerdict verdict =
      PosReceiptCard::judgeSync(key, stillQueued, container->read(syncNotifierProvider).state());
  switch (verdict.outcome) {
    case PosReceiptCard::SyncOutcome::synced:
      AppToast::showSuccess(QStringLiteral("Bill synced to server successfully!"));
      runDetached(self->fetchDetails(false), "PosDetailScreen.afterUpload");
      break;
    case PosReceiptCard::SyncOutcome::refused:
      AppToast::showError(verdict.message);
      break;
    case PosReceiptCard::SyncOutcome::unreachable:
      AppToast::showError(QStringLiteral("Could not connect to server. Check your connection."));
      break;
  }
}

// ---------------------------------------------------------------- reprint

CartState PosDetailScreen::cartCopy(const PosSaleModel& sale) {
  CartState cart;
  for (const PosSaleItem& line : sale.items) {
    CartItem item;
    item.id = line.productId.value_or(QString());
    item.product.serverId = line.productId.value_or(QString());
    item.product.name = line.title;
    item.product.isWeighted = line.isWeighted;
    item.product.pluCode = line.pluCode;
    item.product.measurementUnit = line.measurementUnit;
    item.quantity = line.quantity;
    item.unitPrice = line.unitPrice;
    item.lineDiscount = line.lineDiscount;
    // The charge is left at zero per line because reprintFlow passes the sale's stored service
    // charge among the receipt figures.
    item.serviceChargePercent = 0;
    item.saleOptionCode = line.saleOptionCode;
    item.saleOptionLabel = line.saleOptionLabel;
    item.isWarrantyIncluded = line.isWarrantyIncluded;
    item.warrantyDurationDays = line.warrantyDurationDays;
    cart.items.append(item);
  }
  PosCustomer customer;
  customer.serverId = sale.customerId.value_or(QString());
  customer.name = sale.customerName;
  cart.customer = customer;
  // The discount is carried as the stored amount, so the percentage stays at 0.
  cart.discountPercent = 0;
  cart.discountAmount = sale.discountAmount;
  cart.taxRate = sale.taxRate;
  cart.discountsEnabled = true;
  cart.paymentMethod = sale.paymentMethod;
  cart.amountTendered = sale.amountTendered;
  return cart;
}

void PosDetailScreen::reprint() {
  if (!m_sale || m_reprinting) return;
  // The flag goes up before the bar is rebuilt, which copies it into the print button, and before
  // the flow starts. The flow can fail at once and clear the flag, and setting it afterwards would
  // leave printing blocked.
  m_reprinting = true;
  rebuildBar();
  runDetached(reprintFlow(QPointer<PosDetailScreen>(this), &m_container, *m_sale), "PosDetailScreen.reprint");
}

// Works from the container and the copied sale and looks at self only at the end, so closing the
// screen does not stop a receipt in progress.
QCoro::Task<> PosDetailScreen::reprintFlow(QPointer<PosDetailScreen> self, ProviderContainer* container,
                                           PosSaleModel sale) {
  try {
    // Holding a shared pointer keeps the output alive across both waits, even if the provider's
    // value is replaced meanwhile.
    std::shared_ptr<PosReceiptOutput> output = container->read(posReceiptOutputProvider).output;
    // Thrown so that a missing printer ends in the same warning and the same clean-up as a failed
    // print.
    if (!output) throw std::runtime_error("No receipt printer is set up.");
    const BusinessState& businessState = container->read(businessProvider).state();
    const BusinessModel* business = businessState.business ? &*businessState.business : nullptr;
    const QString symbol = CurrencyUtils::getSymbol(business ? businessState.currencyCode() : QStringLiteral("LKR"));
    std::optional<QString> cashier = sale.createdByName;
    // A sale without a usable creator name is printed with the signed-in user's name, or with none
    // when nobody is signed in.
    if (blank(cashier)) {
      const std::optional<UserModel>& user = container->read(authProvider).state().user;
      cashier = user ? std::optional<QString>(user->fullName) : std::nullopt;
    }
    // The sale's branch record, else the active branch.
    const BranchContextState& branch = container->read(branchContextProvider).state();
    std::optional<LocationModel> location;
    const QString branchId = sale.locationId.value_or(QString());
    // Searches the loaded locations first, then the available branches. A sale of "b2" reprinted
    // while "b1" is active gets the details of "b2" if either list has it, and otherwise falls
    // back to "b1".
    if (!branchId.isEmpty()) {
      for (const LocationModel& l : container->read(locationsProvider).state().locations) {
        if (l.id == branchId) {
          location = l;
          break;
        }
      }
      if (!location) {
        for (const LocationModel& l : branch.availableBranches) {
          if (l.id == branchId) {
            location = l;
            break;
          }
        }
      }
    }
    if (!location) location = branch.activeLocation();
    ReceiptArguments arguments = ReceiptArguments::forSale(business, location, branch.isMultiBranchEnabled, cashier,
                                                           cartCopy(sale), symbol, sale.saleNumber);
    // The name stored with the sale fills in only where the arguments came out without a branch
    // name, and only when branches are in use.
    if (branch.isMultiBranchEnabled && !arguments.branchName && !blank(sale.locationName)) {
      arguments.branchName = sale.locationName->trimmed();
    }
    arguments.dateTime = sale.createdAt;
    // The stored figures, not ones worked out again from the lines.
    ReceiptFigures figures;
    figures.subtotal = sale.subtotal;
    figures.orderDiscount = sale.discountAmount;
    figures.taxAmount = sale.taxAmount;
    figures.taxRate = sale.taxRate;
    figures.serviceCharge = sale.serviceCharge;
    figures.grandTotal = sale.grandTotal;
    figures.amountTendered = sale.amountTendered;
    figures.change = sale.change;
    arguments.figures = figures;
    QCoro::Task<QByteArray> building = output->buildReceipt(std::move(arguments));
    const QByteArray pdf = co_await std::move(building);
    QCoro::Task<> printing = output->printPdf(pdf, QStringLiteral("Receipt_") + sale.saleNumber);
    co_await std::move(printing);
  } catch (const std::exception& e) {
    AppToast::showWarning(QStringLiteral("Receipt could not be printed: ") + ErrorText::userMessage(e));
  }
  // Reached after success and after a caught failure alike, so the print button is released in
  // both cases.
  if (!self) co_return;
  self->m_reprinting = false;
  self->rebuildBar();
}
