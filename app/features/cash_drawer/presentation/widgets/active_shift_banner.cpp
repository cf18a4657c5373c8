/*
 * Builds the alarm and the three drawer cards once, then changes just their texts and visibility.
 * The constructor lays everything out before it listens to the drawer and auth providers; each
 * change runs render, which reads the state afresh and lets the static choosers pick the card. The
 * handlers for petty cash, closing and starting read the state again at the click and hand copies
 * of the figures to dialogs, run as detached coroutines that hold the widget by QPointer. Those
 * coroutines also keep a pointer to the container, so it has to outlive them as well as the
 * banner.
 */
#include "features/cash_drawer/presentation/widgets/active_shift_banner.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/cash_drawer/presentation/providers/drawer_provider.h"
#include "features/cash_drawer/presentation/widgets/drawer_events_card.h"
#include "features/cash_drawer/presentation/widgets/petty_cash_dialog.h"
#include "features/cash_drawer/presentation/widgets/shift_close_dialog.h"
#include "features/cash_drawer/presentation/widgets/shift_start_dialog.h"

#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"
#include "core/utils/json_reader.h"
#include "core/widgets/chip_flow.h"
#include "core/widgets/panel_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The tint is twice as strong on a dark page, 0.16 against 0.08. Both card and inkOn take it from
// here, so a text's shade is worked out against the very fill it stands on.
QColor cardFill(QColor color, bool dark) {
  color.setAlphaF(dark ? 0.16 : 0.08);
  return color;
}

// A text in an accent on a card tinted with the card's colour, in the shade of
// the accent's hue that reads there.
QColor inkOn(const QColor& accent, const QColor& cardColor, bool dark) {
  return TextColors::onTint(accent, cardFill(cardColor, dark), dark);
}

// The name serves as object name and as style selector, so it has to be a plain identifier. The
// selector matters: QLabel derives from QFrame, and a bare "QFrame" rule would draw the border and
// fill around the labels inside the card too.
QFrame* card(QWidget* parent, const char* name, const QColor& color, bool dark) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QLatin1String(name));
  // Fill and edge are translucent, hence HexArgb below: the default QColor::name() leaves the
  // alpha out, and the card would come out in the full colour.
  const QColor fill = cardFill(color, dark);
  QColor edge = color;
  edge.setAlphaF(0.45);
  frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 16px; }")
                           .arg(QLatin1String(name), fill.name(QColor::HexArgb), edge.name(QColor::HexArgb)));
  return frame;
}

QLabel* badge(const QString& text, const QColor& color, QWidget* parent, bool dark) {
  auto* label = PanelParts::label(
      text, AppTextStyles::bodySmall(dark).withColor(ThemeColors::kOnAccent).withWeight(700).withSize(11), parent,
      Qt::AlignCenter);
  // The white text needs a fill deep enough for it: green and the day's blue deepen.
  label->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px; padding: 2px 8px;")
                           .arg(TextColors::fillUnderWhite(color).name()));
  return label;
}

// Reads from loose JSON, where a value need not be a string: otherCashierShift itself stores
// shiftNumber as a number. The fallback stands in when the reader yields nothing for the key.
QString mapText(const QJsonObject& map, const QString& key, const QString& fallback) {
  return JsonReader::lenient(map).optAnyText(key).value_or(fallback);
}

// Opened without waiting: the dialogs report their own outcome.
QCoro::Task<> openClose(QPointer<QWidget> context, ProviderContainer* container, ShiftCloseDialogArgs args) {
  // The widget may be gone by the time the body runs, so the QPointer is tested before it serves
  // as the dialog's parent. The args come by value because the coroutine's frame has to keep them
  // after the click handler has returned.
  if (!context) co_return;
  (void)co_await ShiftCloseDialog::show(context.data(), *container, std::move(args));
}
QCoro::Task<> openPetty(QPointer<QWidget> context, ProviderContainer* container, PettyCashArgs args) {
  if (!context) co_return;
  (void)co_await PettyCashDialog::show(context.data(), *container, std::move(args));
}
QCoro::Task<> openStartDialog(QPointer<QWidget> context, ProviderContainer* container, ShiftStartDialogArgs args) {
  if (!context) co_return;
  (void)co_await ShiftStartDialog::show(context.data(), *container, std::move(args));
}

}  // namespace

// The order in the body matters: render writes into labels that build creates, so build comes
// first, and the closing render fills the cards without waiting for a change. The dark flag is
// baked into the styles by build, so another theme needs a new banner.
ActiveShiftBanner::ActiveShiftBanner(ProviderContainer& container, QString currencySymbol, QString locationId,
                                     bool isDark, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_symbol(std::move(currencySymbol)),
      m_locationId(std::move(locationId)),
      m_dark(isDark) {
  setObjectName(QStringLiteral("activeShiftBanner"));
  build();
  // The callbacks capture the bare this, so the subscriptions are members and last no longer than
  // the banner. The session is followed too because the user's id decides whose shift counts as
  // one's own.
  m_drawerSubscription = container.listen(drawerProvider, [this] { render(); });
  m_authSubscription = container.listen(authProvider, [this] { render(); });
  render();
}

ActiveShiftBanner::~ActiveShiftBanner() = default;

// An empty id counts as nobody signed in. Passed on as it is, it would equal the empty userId of a
// shift without an owner and make that shift look like the user's.
std::optional<QString> ActiveShiftBanner::userId() const {
  const auto& user = m_container.read(authProvider).state().user;
  if (!user || user->id.isEmpty()) return std::nullopt;
  return user->id;
}

// Goes from the surest source to the weakest and returns a copy, so callers may keep the result
// after the state changes. With #4 of cashier A and #5 of cashier B open and no current shift, B
// gets #5 from the second step; a cashier C matches neither, and two open shifts are no lone one,
// so C gets none.
std::optional<DrawerShiftModel> ActiveShiftBanner::shownShift(const DrawerState& drawer,
                                                              const std::optional<QString>& userId) {
  const auto& current = drawer.currentShift;
  // Both the flag and the shift itself have to be there; an answer with just one of them falls
  // through to the day's list. The owner is not compared here.
  if (current && current->hasActiveShift && current->shift) return current->shift;
  QList<DrawerShiftModel> open;
  if (drawer.data) {
    for (const DrawerShiftModel& s : drawer.data->shiftsToday) {
      if (s.status == ShiftStatus::open) open.append(s);
    }
  }
  // Without a user id this step is skipped, as there is nothing to match; a shift without an owner
  // is passed over too.
  if (userId) {
    for (const DrawerShiftModel& s : open) {
      if (s.userId && *s.userId == *userId) return s;
    }
  }
  if (open.size() == 1) {
    // The shift is withheld only when both ids are known and differ. With no one signed in, or
    // with a missing or empty owner on the shift, it is shown as the user's.
    const DrawerShiftModel& lone = open.first();
    // A shift known to be another cashier's is theirs, not the user's to work.
    const bool othersKnown = userId && lone.userId && !lone.userId->isEmpty() && *lone.userId != *userId;
    if (!othersKnown) return lone;
  }
  return std::nullopt;
}

// render asks this only after shownShift has found nothing. The current-shift answer's own object
// wins; otherwise the first open shift of the day that is not the user's is turned into an object
// with the same two keys, so render reads both sources alike.
std::optional<QJsonObject> ActiveShiftBanner::otherCashierShift(const DrawerState& drawer,
                                                                const std::optional<QString>& userId) {
  if (drawer.currentShift && drawer.currentShift->otherActiveShift) return drawer.currentShift->otherActiveShift;
  if (!drawer.data) return std::nullopt;
  for (const DrawerShiftModel& s : drawer.data->shiftsToday) {
    if (s.status != ShiftStatus::open) continue;
    // An open shift without an owner is not skipped, nor is one seen with nobody signed in: it
    // then counts as another's.
    if (userId && s.userId && *s.userId == *userId) continue;
    return QJsonObject{{"shiftNumber", s.shiftNumber}, {"userName", s.cashierName}};
  }
  return std::nullopt;
}

// Adds in whole cents so that the fractions of doubles cannot pile up. With opening 5000.00, cash
// sales 12000.50, top-ups 1000.00, safe drops 8000.00 and expenses 450.25 it is 500000 + 1200050 +
// 100000 − 800000 − 45025 = 955025 cents, so 9550.25. Running totals, where present, replace this
// sum altogether.
double ActiveShiftBanner::runningCash(const DrawerShiftModel& shift,
                                      const std::optional<ActiveShiftRunningTotals>& totals) {
  if (totals) return totals->expectedCash;
  const qint64 cents = CurrencyUtils::toCents(shift.openingBalance) + CurrencyUtils::toCents(shift.cashSalesTotal) +
                       CurrencyUtils::toCents(shift.floatTopupTotal) - CurrencyUtils::toCents(shift.safeDropTotal) -
                       CurrencyUtils::toCents(shift.cashExpenseTotal);
  return CurrencyUtils::fromCents(cents);
}

// Runs once, from the constructor. Every card is created here, whichever one will be seen; texts
// that depend on the state start empty and are filled by render.
void ActiveShiftBanner::build() {
  const bool dark = m_dark;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);

  // The overdue day.
  auto* alert = card(this, "shiftBannerOverdue", Tokens::light().danger, dark);
  m_alert = alert;
  auto* alertRow = new QHBoxLayout(alert);
  alertRow->setContentsMargins(16, 12, 16, 12);
  // The danger colour with alpha 0 serves as the badge's background, so the icon sits straight on
  // the card's tint.
  QColor clear = Tokens::light().danger;
  clear.setAlphaF(0.0);
  alertRow->addWidget(new IconBadge(LineIcon::warning, Tokens::light().danger, clear, 28, 24, true, alert), 0,
                      Qt::AlignTop);
  auto* alertTexts = new QVBoxLayout;
  m_alertTitle = PanelParts::label({},
                                   AppTextStyles::bodyMedium(dark)
                                       .withColor(inkOn(Tokens::light().danger, Tokens::light().danger, dark))
                                       .withWeight(700),
                                   alert, Qt::AlignLeft, true);
  m_alertTitle->setObjectName(QStringLiteral("shiftBannerOverdueTitle"));
  alertTexts->addWidget(m_alertTitle);
  alertTexts->addWidget(PanelParts::label(
      QStringLiteral("Exceeded allowable window. Please close yesterday's shifts or force-close to initialize today's "
                     "business books."),
      AppTextStyles::bodySmall(dark, true), alert, Qt::AlignLeft, true));
  alertRow->addLayout(alertTexts, 1);
  m_forceClose = PanelParts::filledButton(QStringLiteral("Force Close"), Tokens::light().danger, alert);
  m_forceClose->setObjectName(QStringLiteral("shiftBannerForceClose"));
  alertRow->addWidget(m_forceClose, 0, Qt::AlignVCenter);
  column->addWidget(alert);

  // The user's shift.
  auto* active = card(this, "shiftBannerActive", Tokens::light().success, dark);
  m_active = active;
  auto* activeColumn = new QVBoxLayout(active);
  activeColumn->setContentsMargins(16, 14, 16, 14);
  // A plain QBoxLayout, since arrangeActions turns its direction when the buttons no longer fit in
  // a row. The pointer is kept in m_activeTop for that.
  auto* activeTop = new QBoxLayout(QBoxLayout::LeftToRight);
  m_activeTop = activeTop;
  auto* activeTexts = new QVBoxLayout;
  // The heading and its badges wrap on a phone.
  auto* headingRow = new ChipFlow(8);
  m_activeHeading = PanelParts::label({},
                                      AppTextStyles::bodyLarge(dark)
                                          .withColor(inkOn(Tokens::light().success, Tokens::light().success, dark))
                                          .withWeight(700),
                                      active);
  m_activeHeading->setObjectName(QStringLiteral("shiftBannerActiveHeading"));
  headingRow->addWidget(m_activeHeading);
  headingRow->addWidget(badge(QStringLiteral("ON DUTY"), Tokens::light().success, active, dark));
  m_dayBadge = badge({}, ThemeColors::Palette::kBlue500, active, dark);
  m_dayBadge->setObjectName(QStringLiteral("shiftBannerDay"));
  headingRow->addWidget(m_dayBadge);
  activeTexts->addLayout(headingRow);
  m_started = PanelParts::label({}, AppTextStyles::bodySmall(dark, true), active, Qt::AlignLeft, true);
  m_started->setObjectName(QStringLiteral("shiftBannerStarted"));
  activeTexts->addWidget(m_started);
  activeTop->addLayout(activeTexts, 1);
  auto* runningColumn = new QVBoxLayout;
  runningColumn->addWidget(
      PanelParts::label(QStringLiteral("Running Cash"), AppTextStyles::bodySmall(dark, true), active, Qt::AlignRight));
  m_running = PanelParts::label(
      {}, AppTextStyles::h3(dark).withColor(inkOn(Tokens::light().success, Tokens::light().success, dark)), active,
      Qt::AlignRight);
  m_running->setObjectName(QStringLiteral("shiftBannerRunningCash"));
  runningColumn->addWidget(m_running);
  activeTop->addLayout(runningColumn);
  activeColumn->addLayout(activeTop);
  auto* actions = new QHBoxLayout;
  m_actions = actions;
  // The stretch stands before the buttons, so in a row it takes up the spare width and pushes them
  // to the right edge.
  actions->addStretch(1);
  // The outlines take their text's shade: where the page cuts a button, its
  // outline is what shows of it.
  const QColor pettyInk = inkOn(ThemeColors::Palette::kOrange500, Tokens::light().success, dark);
  // The accent and the card differ here: the text is in the brand colour but lies on the green
  // tint, so inkOn needs both.
  const QColor cashOutInk = inkOn(Tokens::light().brand, Tokens::light().success, dark);
  m_petty = PanelParts::outlinedButton(QStringLiteral("Petty Cash"), pettyInk, pettyInk, active);
  m_cashOut = PanelParts::outlinedButton(QStringLiteral("Add Cash Out / Payout"), cashOutInk, cashOutInk, active);
  m_endShift = PanelParts::filledButton(QStringLiteral("End Shift / Handover"), Tokens::light().success, active);
  m_petty->setObjectName(QStringLiteral("shiftBannerPettyCash"));
  m_cashOut->setObjectName(QStringLiteral("shiftBannerCashOut"));
  m_endShift->setObjectName(QStringLiteral("shiftBannerEndShift"));
  actions->addWidget(m_petty);
  actions->addWidget(m_cashOut);
  actions->addWidget(m_endShift);
  activeColumn->addLayout(actions);
  column->addWidget(active);

  // Another cashier's shift.
  auto* other = card(this, "shiftBannerOther", Tokens::light().warning, dark);
  m_other = other;
  auto* otherColumn = new QVBoxLayout(other);
  otherColumn->setContentsMargins(16, 14, 16, 14);
  // darker(120) divides the colour's brightness by 1.2 before inkOn picks the shade, while the
  // tint it is measured against stays the plain warning colour.
  m_otherLine =
      PanelParts::label({},
                        AppTextStyles::bodyLarge(dark)
                            .withColor(inkOn(Tokens::light().warning.darker(120), Tokens::light().warning, dark))
                            .withWeight(700),
                        other, Qt::AlignLeft, true);
  m_otherLine->setObjectName(QStringLiteral("shiftBannerOtherLine"));
  otherColumn->addWidget(m_otherLine);
  otherColumn->addWidget(PanelParts::label(
      QStringLiteral("When they finish their shift or lunch relief, they must close and handover the drawer to you."),
      AppTextStyles::bodySmall(dark, true), other, Qt::AlignLeft, true));
  column->addWidget(other);

  // No shift.
  auto* idle = card(this, "shiftBannerIdle", Tokens::light().brand, dark);
  m_idle = idle;
  auto* idleRow = new QHBoxLayout(idle);
  idleRow->setContentsMargins(16, 14, 16, 14);
  auto* idleTexts = new QVBoxLayout;
  idleTexts->addWidget(PanelParts::label(QStringLiteral("No Active Drawer Shift"),
                                         AppTextStyles::bodyLarge(dark).withWeight(700), idle));
  m_idleLine = PanelParts::label({}, AppTextStyles::bodySmall(dark, true), idle, Qt::AlignLeft, true);
  m_idleLine->setObjectName(QStringLiteral("shiftBannerIdleLine"));
  idleTexts->addWidget(m_idleLine);
  idleRow->addLayout(idleTexts, 1);
  m_start = PanelParts::filledButton(QStringLiteral("Start Shift"), Tokens::light().brand, idle);
  m_start->setObjectName(QStringLiteral("shiftBannerStart"));
  idleRow->addWidget(m_start, 0, Qt::AlignVCenter);
  column->addWidget(idle);

  connect(m_petty, &QPushButton::clicked, this, [this] { openPettyCash(); });
  // No shift is looked up here, unlike in openPettyCash and openClose; the button sits in the
  // active card, which render shows only while there is a shift.
  connect(m_cashOut, &QPushButton::clicked, this,
          [this] { DrawerEventsCard::showRecordDialog(this, m_container, m_symbol); });
  connect(m_endShift, &QPushButton::clicked, this, [this] { openClose(); });
  connect(m_start, &QPushButton::clicked, this, [this] { openStart(); });
  // The date is read at the click and not when the button is built, so the question names the day
  // that is open now. It stays empty when the state holds no business day.
  connect(m_forceClose, &QPushButton::clicked, this, [this] {
    const auto& current = m_container.read(drawerProvider).state().currentShift;
    const QString date = current && current->activeBusinessDay ? current->activeBusinessDay->logicalDate : QString();
    runDetached(forceClose(QPointer<ActiveShiftBanner>(this), &m_container, m_locationId, date),
                "[ActiveShiftBanner] force close");
  });
}

// Safe to run any number of times, as it derives everything from the state and sets each card's
// visibility on every pass. Texts of a hidden card may be stale, but they are rewritten before
// that card shows again.
void ActiveShiftBanner::render() {
  const DrawerState& drawer = m_container.read(drawerProvider).state();
  const std::optional<QString> user = userId();
  const auto& current = drawer.currentShift;

  // The alarm is decided apart from the three cards, so it can stand above any of them.
  const bool overdue = current && current->activeBusinessDay && current->activeBusinessDay->isOverdue;
  PanelParts::showWhen(m_alert, overdue);
  if (overdue) {
    const BusinessDayModel& day = *current->activeBusinessDay;
    m_alertTitle->setText(QStringLiteral("Forgotten EOD Alert: Day ") + day.logicalDate + QStringLiteral(" Open for ") +
                          NumberText::keepingPointZero(day.durationHours) + QStringLiteral("h"));
  }

  const std::optional<DrawerShiftModel> shift = shownShift(drawer, user);
  // Looked up only when there is no shift of the user's own. That keeps the three conditions below
  // exclusive: exactly one of the cards is visible.
  const std::optional<QJsonObject> other = shift ? std::nullopt : otherCashierShift(drawer, user);
  PanelParts::showWhen(m_active, shift.has_value());
  PanelParts::showWhen(m_other, !shift && other.has_value());
  PanelParts::showWhen(m_idle, !shift && !other);
  if (shift) {
    m_activeHeading->setText(QStringLiteral("Your Shift is Active (#") + QString::number(shift->shiftNumber) +
                             QLatin1Char(')'));
    std::optional<QString> date = shift->logicalDate;
    // The shift's own date wins, as it may belong to another day than the one now open. The
    // business day's date is the stand-by, and with neither the badge is hidden instead of showing
    // an empty pill.
    if (!date && current && current->activeBusinessDay) date = current->activeBusinessDay->logicalDate;
    m_dayBadge->setText(date ? QStringLiteral("DAY: ") + *date : QString());
    PanelParts::showWhen(m_dayBadge, date.has_value());
    const QString opened = shift->openedAt ? AppDateUtils::formatWith(TimeSyncService::toSriLanka(*shift->openedAt),
                                                                      QStringLiteral("h:mm a"))
                                           : QStringLiteral("--");
    m_started->setText(QStringLiteral("Started at ") + opened + QStringLiteral(" • Float: ") +
                       CurrencyUtils::formatCurrency(shift->openingBalance, m_symbol));
    const auto totals = current ? current->runningTotals : std::nullopt;
    m_running->setText(CurrencyUtils::formatCurrency(runningCash(*shift, totals), m_symbol));
  } else if (other) {
    m_otherLine->setText(QStringLiteral("Shift #") + mapText(*other, QStringLiteral("shiftNumber"), QString()) +
                         QStringLiteral(" in progress by ") +
                         mapText(*other, QStringLiteral("userName"), QStringLiteral("Another Cashier")));
  } else {
    // With a closed shift on record the line names who closed it and the float suggested for the
    // next cashier; otherwise it is a plain invitation to count and start.
    const auto last = current ? current->lastClosedShift : std::nullopt;
    if (last) {
      const double suggested =
          current ? current->suggestedOpeningBalance : (drawer.data ? drawer.data->suggestedOpeningBalance : 0);
      m_idleLine->setText(QStringLiteral("Handover available from ") +
                          mapText(*last, QStringLiteral("closedBy"), QStringLiteral("Previous Cashier")) +
                          QStringLiteral(" (") + CurrencyUtils::formatCurrency(suggested, m_symbol) + QLatin1Char(')'));
    } else {
      m_idleLine->setText(QStringLiteral("Count drawer cash and start your shift to begin cashier duty."));
    }
  }
}

// Chooses the shift again from the state at the click, since it may have been closed elsewhere
// since the last render; then nothing opens. The args are copies, so the dialog does not depend on
// the provider's state staying put.
void ActiveShiftBanner::openClose() {
  const DrawerState& drawer = m_container.read(drawerProvider).state();
  const std::optional<DrawerShiftModel> shift = shownShift(drawer, userId());
  if (!shift) return;
  ShiftCloseDialogArgs args;
  args.shift = *shift;
  args.runningTotals = drawer.currentShift ? drawer.currentShift->runningTotals : std::nullopt;
  args.currencySymbol = m_symbol;
  args.locationId = m_locationId;
  // The leading :: is needed: inside the class the member openClose hides the free coroutine of
  // the same name, and the call would not compile. The other two coroutines have names of their
  // own.
  runDetached(::openClose(QPointer<QWidget>(this), &m_container, std::move(args)), "[ActiveShiftBanner] close");
}

void ActiveShiftBanner::openPettyCash() {
  const DrawerState& drawer = m_container.read(drawerProvider).state();
  const std::optional<DrawerShiftModel> shift = shownShift(drawer, userId());
  if (!shift) return;
  PettyCashArgs args;
  args.currencySymbol = m_symbol;
  args.locationId = m_locationId;
  args.shiftId = shift->id;
  args.shiftNumber = shift->shiftNumber;
  // The same call as for the Running Cash label, so the dialog's available cash agrees with the
  // card's figure for the same state.
  args.availableTillCash = runningCash(*shift, drawer.currentShift ? drawer.currentShift->runningTotals : std::nullopt);
  runDetached(openPetty(QPointer<QWidget>(this), &m_container, std::move(args)), "[ActiveShiftBanner] petty cash");
}

// Needs no shift, unlike the other two openers. The suggested float comes from the current-shift
// answer, else from the day's data, else it is 0.
void ActiveShiftBanner::openStart() {
  const DrawerState& drawer = m_container.read(drawerProvider).state();
  ShiftStartDialogArgs args;
  args.currencySymbol = m_symbol;
  args.lastClosedShift = drawer.currentShift ? drawer.currentShift->lastClosedShift : std::nullopt;
  // An empty location is left unset rather than passed on as an empty text.
  if (!m_locationId.isEmpty()) args.locationId = m_locationId;
  args.suggestedFloat = drawer.currentShift ? drawer.currentShift->suggestedOpeningBalance
                                            : (drawer.data ? drawer.data->suggestedOpeningBalance : 0);
  runDetached(openStartDialog(QPointer<QWidget>(this), &m_container, std::move(args)), "[ActiveShiftBanner] start");
}

// Static, with everything passed by value, because the question can stay open longer than the
// banner lives. After the wait it touches just the container and its own copies, so a confirmed
// close still goes out when the banner has been destroyed meanwhile.
QCoro::Task<> ActiveShiftBanner::forceClose(QPointer<ActiveShiftBanner> self, ProviderContainer* container,
                                            QString locationId, QString logicalDate) {
  if (!self) co_return;
  const std::optional<bool> yes = co_await DrawerConfirmDialog::ask(
      self, QStringLiteral("Force-Close Business Day?"),
      QStringLiteral("Are you sure you want to force-close Business Day ") + logicalDate +
          QStringLiteral("? Any hanging shifts will be automatically closed and today's business books will be "
                         "initialized."),
      QStringLiteral("Force Close"));
  // A dialog dismissed without an answer gives no value, which counts as no.
  if (!yes.value_or(false)) co_return;
  // The notifier is fetched after the answer, so no reference to it is held across the wait. The
  // call's result is dropped here; the banner changes when the drawer state does.
  DrawerNotifier& drawer = container->read(drawerProvider);
  (void)co_await drawer.forceCloseBusinessDay(locationId);
}

void ActiveShiftBanner::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrangeActions();
}

// Compares the banner's width with what the row needs. With a spacing of 6 and buttons 110, 190
// and 200 wide that is 12 + 48 + 500 = 560: at 560 they stand in a row, at 559 they stack. The
// size hints are taken anew each time, so longer captions or a larger font move the limit by
// themselves.
void ActiveShiftBanner::arrangeActions() {
  if (!m_actions) return;
  int needed = 2 * m_actions->spacing() + 48;  // the card's padding and the gaps
  for (const QPushButton* b : {m_petty, m_cashOut, m_endShift}) needed += b->sizeHint().width();
  const QBoxLayout::Direction direction = width() >= needed ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
  if (m_actions->direction() != direction) m_actions->setDirection(direction);
  // Where the buttons stack, the running cash goes below the shift's texts too.
  if (m_activeTop && m_activeTop->direction() != direction) m_activeTop->setDirection(direction);
}
