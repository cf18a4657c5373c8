/*
 * Lets the incoming cashier look over a waiting handover and accept it, which starts their shift.
 * The constructor builds the empty page and the handover page once; render() then only chooses a
 * page and fills the labels from the handoverProvider state. The first show event starts a check
 * whose outcome reaches render() through the subscription. The button leads to acknowledge(),
 * which starts a detached coroutine: it sends the request, reloads the drawer and moves to the
 * cash drawer page, testing after each wait whether the screen still exists.
 */
#include "features/cash_drawer/presentation/screens/handover_acknowledge_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/providers/drawer_provider.h"
#include "features/cash_drawer/presentation/providers/handover_provider.h"
#include "features/cash_drawer/presentation/widgets/handover_parts.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_layout.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One label and amount row of the card.
QLabel* amountRow(QVBoxLayout* into, const QString& label, const TextStyle& valueStyle, bool dark, QWidget* parent) {
  auto* row = new QHBoxLayout;
  row->addWidget(PanelParts::label(label, AppTextStyles::bodyMedium(dark, true), parent), 1);
  // Starts empty and is returned to the caller, so that render() can fill it later. The stretch on
  // the caption keeps it at the right edge.
  QLabel* value = PanelParts::label(QString(), valueStyle, parent, Qt::AlignRight);
  row->addWidget(value);
  into->addLayout(row);
  return value;
}

// Puts the column in a scroll area that moves only vertically, with the content at most 720 wide.
// The content is resized with the viewport, because text running off the side could not be reached
// without a horizontal bar.
QWidget* scrolled(QWidget* column, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The page's own background (the theme's) shows through.
  ResponsiveContentOptions wrap;
  wrap.maxWidth = 720;
  scroll->setWidget(new ResponsiveContentWrapper(column, wrap));
  PanelParts::seeThrough(scroll);
  return scroll;
}

}  // namespace

// Holds the coroutine as a static function, so there is no implicit this that could dangle after a
// wait. The screen befriends the struct to let it use m_router.
struct HandoverAcknowledgeTasks {
  // The id and the notes are values, so the coroutine keeps them after the button's handler has
  // returned. The container is used again after the first wait and therefore has to outlive the
  // task.
  static QCoro::Task<> acknowledge(QPointer<HandoverAcknowledgeScreen> self, ProviderContainer* container,
                                   QString handoverId, QString notes) {
    // Keeps hold of the notifier across the wait, even if the screen and its subscription go away
    // meanwhile; the error text is read from it afterwards.
    const auto handover = container->readShared(handoverProvider);
    auto request = handover->acknowledgeHandover(std::move(handoverId), std::move(notes));
    const std::optional<HandoverAcknowledgeResultModel> result = co_await std::move(request);
    // The cashier may have left the page during the request. The request has been sent all the
    // same, but no message or navigation follows.
    if (!self) co_return;
    // No result means the request failed. The message in the notifier's state is preferred, and
    // the fixed text is used only when there is none.
    if (!result) {
      AppToast::showError(
          handover->state().errorMessage.value_or(QStringLiteral("Failed to acknowledge shift handover.")));
      co_return;
    }
    // Awaited before the navigation, so the cash drawer page opens after the fetch has ended and
    // not in the middle of it.
    auto reload = container->read(drawerProvider).fetchDrawer(TimeSyncService::instance().nowSriLanka());
    co_await std::move(reload);
    // The second wait needs its own test, as the screen can have been destroyed during the reload.
    if (!self) co_return;
    // Leaving may destroy the screen, so nothing after this line uses self; the shift number comes
    // from the coroutine's own result.
    self->m_router.go(QStringLiteral("/cash-drawer"));
    AppToast::showSuccess(QStringLiteral("Shift #") + QString::number(result->shiftNumber) +
                          QStringLiteral(" started successfully!"));
  }
};

// Builds the widgets with empty labels, and subscribes only at the end. The theme and the currency
// symbol are read once here, so later changes to either do not reach this page.
HandoverAcknowledgeScreen::HandoverAcknowledgeScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("handoverAcknowledgeScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  m_symbol = CurrencyUtils::getSymbol(container.read(businessProvider).state().currencyCode());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The theme's page colour behind everything below the app bar.
  setAttribute(Qt::WA_StyledBackground);
  // The selector by object name keeps the colour off the child widgets, which a bare background
  // rule would also paint.
  setStyleSheet(
      QStringLiteral("#handoverAcknowledgeScreen { background: %1; }")
          .arg((m_dark ? AppTheme::darkTheme(nullptr) : AppTheme::lightTheme(nullptr)).scaffoldBackground.name()));
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Acknowledge Handover");
  layout->addWidget(new CustomAppBar(container, bar, this));
  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading");
  m_stack = new AsyncView(std::move(states), this);
  layout->addWidget(m_stack, 1);

  // No pending handover.
  m_empty = new QWidget(m_stack);
  auto* emptyCol = new QVBoxLayout(m_empty);
  emptyCol->setContentsMargins(24, 24, 24, 24);
  emptyCol->setSpacing(12);
  emptyCol->addStretch();
  QColor tint = Tokens::light().success;
  tint.setAlphaF(0.12);
  emptyCol->addWidget(new IconBadge(LineIcon::check, Tokens::light().success, tint, 72, 36, true, m_empty), 0,
                      Qt::AlignHCenter);
  // The heading of the handover card further down uses this same style.
  TextStyle title = AppTextStyles::h3(m_dark);
  title.weight = 700;
  emptyCol->addWidget(PanelParts::label(QStringLiteral("No Pending Handover"), title, m_empty, Qt::AlignHCenter));
  emptyCol->addWidget(
      PanelParts::label(QStringLiteral("There are no pending shift handovers waiting for your acknowledgment."),
                        AppTextStyles::bodyMedium(m_dark, true), m_empty, Qt::AlignHCenter, true));
  AppButtonOptions go;
  go.label = QStringLiteral("Go to Cash Drawer");
  go.isDark = m_dark;
  go.onPressed = [this] { m_router.go(QStringLiteral("/cash-drawer")); };
  m_goToDrawer = new AppButton(std::move(go), m_empty);
  emptyCol->addWidget(m_goToDrawer, 0, Qt::AlignHCenter);
  emptyCol->addStretch();
  m_stack->setEmptyPage(m_empty);

  // The pending handover.
  auto* column = new QWidget;
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 20, 0, 28);
  col->setSpacing(14);
  QFrame* card = HandoverParts::card(m_dark, column);
  auto* cardCol = new QVBoxLayout(card);
  cardCol->setContentsMargins(18, 16, 18, 16);
  cardCol->setSpacing(10);
  auto* head = new QHBoxLayout;
  // Empty for now, like the amounts and the notes below: render() writes them when a handover is
  // there.
  m_title = PanelParts::label(QString(), title, card, Qt::AlignLeft, true);
  head->addWidget(m_title, 1);
  head->addWidget(HandoverParts::badge(QStringLiteral("PENDING ACKNOWLEDGEMENT"), Tokens::light().warning, card), 0,
                  Qt::AlignTop);
  cardCol->addLayout(head);
  m_handedBy = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark, true), card, Qt::AlignLeft, true);
  cardCol->addWidget(m_handedBy);
  cardCol->addWidget(PanelParts::divider(m_dark, card));
  TextStyle big = AppTextStyles::h3(m_dark);
  big.weight = 700;
  big.color = Tokens::light().success;
  m_float = amountRow(cardCol, QStringLiteral("Float Left in Drawer:"), big, m_dark, card);
  TextStyle plain = AppTextStyles::bodyLarge(m_dark);
  plain.weight = 600;
  m_drop = amountRow(cardCol, QStringLiteral("Cash Dropped to Safe:"), plain, m_dark, card);
  m_counted = amountRow(cardCol, QStringLiteral("Total Counted:"), plain, m_dark, card);
  // The divider, the caption and the notes share one widget, so hiding it removes all three when
  // the outgoing cashier wrote nothing.
  m_notesSection = new QWidget(card);
  auto* notesCol = new QVBoxLayout(m_notesSection);
  notesCol->setContentsMargins(0, 0, 0, 0);
  notesCol->setSpacing(6);
  notesCol->addWidget(PanelParts::divider(m_dark, m_notesSection));
  TextStyle caption = AppTextStyles::bodySmall(m_dark, true);
  caption.weight = 700;
  notesCol->addWidget(PanelParts::label(QStringLiteral("Outgoing Cashier Notes:"), caption, m_notesSection));
  m_outgoingNotes =
      PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark), m_notesSection, Qt::AlignLeft, true);
  notesCol->addWidget(m_outgoingNotes);
  cardCol->addWidget(m_notesSection);
  col->addWidget(card);

  col->addWidget(HandoverParts::sectionTitle(QStringLiteral("Acknowledgment Notes (Optional)"), m_dark, column));
  CustomTextFieldOptions notes;
  notes.hintText = QStringLiteral("e.g. Verified float count in drawer");
  notes.maxLines = 3;
  notes.minLines = 3;
  notes.keyboardType = KeyboardKind::multiline;
  notes.isDark = m_dark;
  m_notes = new CustomTextField(std::move(notes), column);
  m_notes->setAccessibleName(QStringLiteral("Acknowledgment Notes (Optional)"));
  // Three lines high; the room left over stays below the button.
  m_notes->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  col->addWidget(m_notes);
  AppButtonOptions ack;
  ack.label = QStringLiteral("Acknowledge Float & Start My Shift");
  ack.fullWidth = true;
  ack.isDark = m_dark;
  ack.onPressed = [this] { acknowledge(); };
  m_acknowledge = new AppButton(std::move(ack), column);
  col->addWidget(m_acknowledge);
  col->addStretch();
  m_pending = scrolled(column, m_stack);
  m_stack->setContentPage(m_pending);

  // Has to come after the widgets are built, since a notification runs render(), which writes to
  // the labels and the button.
  m_handover = container.listen(handoverProvider, [this] { render(); });
  // Shows what the provider already holds, before any change is reported.
  render();
}

HandoverAcknowledgeScreen::~HandoverAcknowledgeScreen() = default;

// The header only forward-declares AsyncView, so the conversion to its base class has to be
// compiled here.
QStackedWidget* HandoverAcknowledgeScreen::pages() const { return m_stack; }

QWidget* HandoverAcknowledgeScreen::loadingPage() const { return m_stack->loadingPage(); }

// Qt sends a show event each time the widget becomes visible again; m_checked limits the check to
// the first one.
void HandoverAcknowledgeScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_checked) return;
  m_checked = true;
  // After the first frame: until the check starts, what the holder already has shows.
  QTimer::singleShot(0, this, [this] {
    // The screen is the timer's context object, so this does not run if the screen is destroyed
    // first. The outcome is not awaited here but arrives as a change of the provider's state.
    runDetached(m_container.read(handoverProvider).checkPendingHandover(), "HandoverAcknowledge.check");
  });
}

// Loading wins over a handover that is already held, and a state without one leads to the empty
// page. Past these two tests pendingHandover is known to be set, so it can be dereferenced.
void HandoverAcknowledgeScreen::render() {
  const HandoverState& state = m_container.read(handoverProvider).state();
  if (state.isLoading) {
    m_stack->showLoading();
    return;
  }
  if (!state.pendingHandover) {
    m_stack->showEmpty();
    return;
  }
  const PendingHandoverModel& h = *state.pendingHandover;
  m_title->setText(QStringLiteral("Shift #") + QString::number(h.shiftNumber) + QStringLiteral(" Handover"));
  m_handedBy->setText(QStringLiteral("Handed over by ") + h.outgoingCashierName);
  m_float->setText(CurrencyNumExt::toCurrencyDisplay(h.floatRetainedInDrawer, m_symbol));
  m_drop->setText(CurrencyNumExt::toCurrencyDisplay(h.cashDropToSafe, m_symbol));
  m_counted->setText(CurrencyNumExt::toCurrencyDisplay(h.actualCashCounted, m_symbol));
  m_outgoingNotes->setText(h.handoverNotes);
  PanelParts::showWhen(m_notesSection, !h.handoverNotes.isEmpty());
  // While the request runs the card stays in place and only the button changes, so the typed notes
  // remain visible.
  m_acknowledge->setLoading(state.isSubmitting);
  m_stack->showContent();
}

// Gives five texts, or six when there are outgoing notes. isVisibleTo() asks whether the section
// would show if the page did, so the answer does not depend on which page is in front.
QStringList HandoverAcknowledgeScreen::cardTexts() const {
  QStringList out{m_title->text(), m_handedBy->text(), m_float->text(), m_drop->text(), m_counted->text()};
  if (m_notesSection->isVisibleTo(m_pending)) out << m_outgoingNotes->text();
  return out;
}

// Can also be called from outside, so it does its own checks: without a handover there is no id to
// send, and during a running request a second call is dropped.
void HandoverAcknowledgeScreen::acknowledge() {
  const HandoverState& state = m_container.read(handoverProvider).state();
  if (!state.pendingHandover || state.isSubmitting) return;
  // The id and the trimmed notes are copied before the coroutine starts, because the provider's
  // state may change while the request runs.
  runDetached(
      HandoverAcknowledgeTasks::acknowledge(this, &m_container, state.pendingHandover->id, m_notes->text().trimmed()),
      "HandoverAcknowledge.acknowledge");
}
