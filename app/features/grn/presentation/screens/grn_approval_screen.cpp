/*
 * Builds one card per pending note and carries each decision through to a snack bar. Changes in
 * the approval and business providers go through scheduleRender, which folds a burst into one
 * queued render. The render compares a text key with the last one shown, rebuilds the cards only
 * when it differs, then sets the button states and the visible page. Clicks and the public approve
 * and reject calls start detached coroutines. These hold the screen through a QPointer and test it
 * before touching it after a wait, because it may be destroyed meanwhile.
 */
#include "features/grn/presentation/screens/grn_approval_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/document_kit/presentation/screens/document_detail_screen.h"
#include "features/grn/presentation/providers/grn_approval_provider.h"
#include "features/grn/presentation/widgets/reject_grn_sheet.h"

#include "core/config/api_config.h"
#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/status_look.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/utils/global_keys.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pill.h"
#include "core/widgets/rounded_frame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A waiting note's card: the surface with an orange outline.
class GrnApprovalCard final : public QWidget {
 public:
  GrnApprovalCard(bool isDark, QWidget* parent) : QWidget(parent), m_dark(isDark) {
    setObjectName(QStringLiteral("grnApprovalCard"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset is half the border width (0.75 of 1.5). A pen stroke straddles its path, so
    // without the inset the outer half would fall outside the widget and be clipped.
    RoundedFrame::paint(p, rect(),
                        {.fill = PanelParts::surface(m_dark),
                         .border = m_dark ? ThemeColors::Palette::kOrange400 : ThemeColors::Palette::kOrange500,
                         .borderWidth = 1.5,
                         .radius = 14,
                         .inset = 0.75});
  }

 private:
  bool m_dark;
};

// An icon and a line of text.
QWidget* grnApprovalIconLine(LineIcon icon, const QString& text, bool isDark, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(8);
  l->addWidget(new IconView(icon, PanelParts::mutedText(isDark), 16, row));
  auto* label = PanelParts::label(text, AppTextStyles::bodyMedium(isDark), row);
  // With the Ignored policy the text's own width does not count in the layout, so a long supplier
  // name cannot force the card wider than the column. The stretch of 1 below hands the label
  // whatever width the icon leaves.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  l->addWidget(label, 1);
  return row;
}

// Goes through the global messenger key and not through this screen's widgets. With no host
// registered the message is dropped silently.
void grnApprovalSnack(const QString& text, const QColor& background) {
  if (SnackBarHost* host = scaffoldMessengerKey.currentState()) {
    SnackBar bar;
    bar.text = text;
    bar.background = background;
    host->showSnackBar(bar);
  }
}

// The refusal's words without the back end error's type name, else the fallback.
QString grnApprovalFailure(const GrnApprovalState& state, const char* fallback) {
  // A missing message becomes an empty string, and trimming makes a message of blanks count as
  // empty too, so both end in the fallback. The fallback is read as Latin-1, so keep it to plain
  // characters.
  const QString text = ErrorText::withoutApiPrefix(state.errorMessage.value_or(QString())).trimmed();
  return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

}  // namespace

GrnApprovalScreen::GrnApprovalScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  setObjectName(QStringLiteral("grnApprovalScreen"));
  // The theme is read once. The screen has no subscription to it, so m_dark and the colours
  // derived from it stay as they were at construction.
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  std::vector<AppBarWidgetBuilder> actions;
  const QColor color = PanelParts::strongText(m_dark);
  // The app bar receives a builder and not a finished button, so the colour is captured by value
  // for whenever the builder runs.
  actions.push_back([this, color]() -> QWidget* {
    auto* b = new AppIconButton(QStringLiteral("Refresh"), LineIcon::refresh, color, 40, 22);
    b->setObjectName(QStringLiteral("grnApprovalsRefresh"));
    connect(b, &QToolButton::clicked, this, [this] {
      runDetached(m_container.read(grnApprovalProvider).loadPendingApprovals(), "GrnApprovalScreen.refresh");
    });
    return b;
  });
  CustomAppBarOptions bar;
  bar.title = QStringLiteral("GRN Approvals");
  bar.actions = makeAppBarActions(std::move(actions));
  m_appBar = new CustomAppBar(container, bar, this);
  layout->addWidget(m_appBar);

  AsyncView::Options states;
  states.isDark = m_dark;
  states.loadingName = QStringLiteral("Loading pending approvals");
  states.ringDiameter = 40;
  m_body = new AsyncView(std::move(states), this);
  // lighter(100) returns the colour unchanged, so the dark theme keeps the muted tone, while 160
  // raises its brightness 1.6 times for a paler icon on the light theme.
  m_body->setEmptyPage(CentredColumn::build(
      m_body, {new IconView(LineIcon::checkCircle, PanelParts::mutedText(m_dark).lighter(m_dark ? 100 : 160), 64),
               PanelParts::label(QStringLiteral("All Caught Up!"), AppTextStyles::h3(m_dark), nullptr, Qt::AlignCenter),
               PanelParts::label(QStringLiteral("No goods received notes currently pending approval."),
                                 AppTextStyles::bodyMedium(m_dark, true), nullptr, Qt::AlignCenter, true)}));
  m_scroll = new QScrollArea(m_body);
  m_scroll->setObjectName(QStringLiteral("grnApprovalList"));
  m_scroll->setAccessibleName(QStringLiteral("Pending approvals"));
  // The content follows the viewport's width. Together with the disabled horizontal bar this means
  // cards must fit the width given, as there is no sideways scrolling.
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Created without a parent because setWidget below takes ownership of it.
  auto* content = new QWidget;
  auto* contentLayout = new QVBoxLayout(content);
  contentLayout->setContentsMargins(16, 16, 16, 24);
  m_column = new QWidget(content);
  m_cards = new QVBoxLayout(m_column);
  m_cards->setContentsMargins(0, 0, 0, 0);
  m_cards->setSpacing(14);
  contentLayout->addWidget(m_column);
  // Takes up the spare height, so a short queue stays at the top instead of being spread over the
  // page.
  contentLayout->addStretch(1);
  m_scroll->setWidget(content);
  // The page's own background shows through (setWidget fills the content).
  content->setAutoFillBackground(false);
  m_scroll->viewport()->setAutoFillBackground(false);
  // The viewport can change width without the screen being resized, for example when the vertical
  // scroll bar appears, so its resize events are watched separately.
  m_scroll->viewport()->installEventFilter(this);
  m_body->setContentPage(m_scroll);
  layout->addWidget(m_body, 1);

  // Both callbacks only queue a render. The cards are therefore never rebuilt from inside a
  // provider's notification, and several changes in a row cost one pass.
  m_approvals = container.listen(grnApprovalProvider, [this] { scheduleRender(); });
  m_business = container.listen(businessProvider, [this] { scheduleRender(); });
  // The queue is read again once the screen stands; the last one shows meanwhile.
  QTimer::singleShot(0, this, [this] {
    runDetached(m_container.read(grnApprovalProvider).loadPendingApprovals(), "GrnApprovalScreen.load");
  });
  // Runs directly, ahead of the zero timer above, so the page has its state before the new load
  // begins.
  render();
}

GrnApprovalScreen::~GrnApprovalScreen() = default;

// Renames the view's "content" state to "list" and passes its other state names through unchanged.
QString GrnApprovalScreen::shownBody() const {
  const QString state = m_body->stateName();
  return state == QLatin1String("content") ? QStringLiteral("list") : state;
}

QList<QWidget*> GrnApprovalScreen::cards() const { return m_cardWidgets; }

// Finds a button by its exact text, or gives null for an index out of range or an unknown text.
// render() uses this to lock the decision buttons, so a label changed in buildCard must be changed
// there as well.
QPushButton* GrnApprovalScreen::cardButton(int card, const QString& text) const {
  if (card < 0 || card >= m_cardWidgets.size()) return nullptr;
  for (QPushButton* b : m_cardWidgets.at(card)->findChildren<QPushButton*>()) {
    if (b->text() == text) return b;
  }
  return nullptr;
}

int GrnApprovalScreen::columnWidth() const { return m_column->width(); }

void GrnApprovalScreen::scheduleRender() {
  // While a render is waiting, further requests are dropped, as the waiting one will read the
  // latest state anyway. render() clears the flag. The timer has the screen as its context, so it
  // does not fire once the screen is destroyed.
  if (m_renderQueued) return;
  m_renderQueued = true;
  QTimer::singleShot(0, this, [this] { render(); });
}

void GrnApprovalScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeColumn();
}

// Before the first show the layout may not have its final width, so the column is placed again
// here.
void GrnApprovalScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  placeColumn();
}

void GrnApprovalScreen::placeColumn() {
  // A desktop window keeps the cards in a centred column; any other the full width.
  const int available = m_scroll->viewport()->width() - 32;
  const bool desktop = ResponsiveUtils::getDeviceType(this) == DeviceType::desktop;
  // The space beyond 900 is split between both sides, and the right side takes the odd pixel. On a
  // desktop with a viewport of 1301, available is 1269 and spare 369, so left is 16 + 184 = 200
  // and right is 16 + 185 = 201, which leaves exactly 900.
  const int spare = desktop ? std::max(0, available - kDesktopColumnWidth) : 0;
  const int left = 16 + spare / 2;
  const int right = 16 + spare - spare / 2;
  // The cast holds because the constructor puts m_column directly into a widget laid out by a
  // QVBoxLayout. Moving the column under another parent would break it.
  auto* outer = static_cast<QVBoxLayout*>(m_column->parentWidget()->layout());
  const QMargins now = outer->contentsMargins();
  // This also runs from the viewport's resize events, so margins that already fit are left alone.
  // The 16 above and 24 below repeat the constructor's values and have to change with them.
  if (now.left() != left || now.right() != right) outer->setContentsMargins(left, 16, right, 24);
}

// Only observes the resize. The event still goes on to the base class and to the viewport itself.
bool GrnApprovalScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) placeColumn();
  return QWidget::eventFilter(watched, event);
}

// Builds a card from the note as it is now and keeps no reference to it. The caller adds the card
// to the layout and to the lists.
QWidget* GrnApprovalScreen::buildCard(const GrnModel& note) {
  const bool dark = m_dark;
  // The same symbol opens the key in render(), which is how a change of business currency leads to
  // new cards.
  const QString symbol = CurrencyUtils::getSymbol(m_container.read(businessProvider).state().currencyCode());
  auto* card = new GrnApprovalCard(dark, m_column);
  card->setAccessibleName(QStringLiteral("GRN ") + note.grnNumber);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(18, 16, 18, 14);
  col->setSpacing(8);

  auto* top = new QHBoxLayout;
  top->setSpacing(6);
  const QColor orange = dark ? ThemeColors::Palette::kOrange400 : ThemeColors::Palette::kOrange600;
  top->addWidget(new IconView(LineIcon::hourglass, orange, 16, card));
  Pill::Look look;
  look.padding = QStringLiteral("3px 10px");
  look.fontWeight = 700;
  top->addWidget(new Pill(QStringLiteral("PENDING REVIEW"), orange, look, card));
  top->addStretch(1);
  auto* total = PanelParts::label(CurrencyNumExt::toCurrencyDisplay(note.totalAmount, symbol),
                                  AppTextStyles::h3(dark).withWeight(700), card, Qt::AlignRight);
  total->setObjectName(QStringLiteral("grnApprovalTotal"));
  top->addWidget(total);
  col->addLayout(top);

  col->addWidget(PanelParts::label(note.grnNumber, AppTextStyles::bodyLarge(dark).withWeight(700), card));
  col->addWidget(grnApprovalIconLine(
      LineIcon::building,
      QStringLiteral("Supplier: ") + (note.vendorName.isEmpty() ? QStringLiteral("N/A") : note.vendorName), dark,
      card));
  const std::optional<GrnApprovalWorkflowModel>& flow = note.approvalWorkflow;
  // The workflow and the fields in it are each optional, and each text falls back on its own. A
  // workflow with neither name nor date reads "Submitted by Cashier (Recently)".
  const QString who = flow && flow->submittedByName ? *flow->submittedByName : QStringLiteral("Cashier");
  // A fixed English locale keeps the month names in the language of the other texts, whatever the
  // system's locale. The fifth of March 2024 gives "Mar 5, 2024".
  const QString when = flow && flow->submittedAt
                           ? QLocale(QLocale::English).toString(*flow->submittedAt, QStringLiteral("MMM d, yyyy"))
                           : QStringLiteral("Recently");
  col->addWidget(grnApprovalIconLine(
      LineIcon::person, QStringLiteral("Submitted by ") + who + QStringLiteral(" (") + when + QLatin1Char(')'), dark,
      card));
  // The chip appears only for a payout above zero, so a note without one gets no empty row.
  if (note.drawerPayoutAmount > 0) {
    auto* chip = new QHBoxLayout;
    chip->setSpacing(6);
    const QColor brand = Tokens::light().brand;
    chip->addWidget(new IconView(LineIcon::desktop, brand, 14, card));
    Pill::Look payout;
    payout.padding = QStringLiteral("3px 10px");
    payout.fontWeight = 600;
    auto* pill = new Pill(
        QStringLiteral("Cash Drawer Payout: ") + CurrencyNumExt::toCurrencyDisplay(note.drawerPayoutAmount, symbol),
        brand, payout, card);
    pill->setObjectName(QStringLiteral("grnPayoutChip"));
    chip->addWidget(pill);
    chip->addStretch(1);
    col->addLayout(chip);
  }
  col->addWidget(PanelParts::divider(dark, card));

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  QPushButton* review = PanelParts::outlinedButton(QStringLiteral("Review Items"), PanelParts::neutralBorder(dark),
                                                   PanelParts::strongText(dark), card);
  review->setIcon(LineIcons::icon(LineIcon::eye, PanelParts::strongText(dark), 16));
  const QColor danger = StatusLooks::color(StatusRole::danger, dark);
  QPushButton* rejectButton = PanelParts::outlinedButton(QStringLiteral("Reject"), danger, danger, card);
  // The false asks for the light theme's green in both themes, unlike the danger colour above,
  // which follows the card's theme.
  const QColor green = StatusLooks::color(StatusRole::success, false);
  QPushButton* approveButton = PanelParts::filledButton(QStringLiteral("Approve"), green, card);
  approveButton->setIcon(LineIcons::icon(LineIcon::check, ThemeColors::kOnAccent, 16));
  buttons->addWidget(review);
  buttons->addStretch(1);
  buttons->addWidget(rejectButton);
  buttons->addWidget(approveButton);
  col->addLayout(buttons);
  // Copied because note refers to an element of the provider's queue, which may have been replaced
  // by the time a button is pressed.
  const QString id = note.id;
  const QString number = note.grnNumber;
  connect(review, &QPushButton::clicked, this,
          [this, id] { runDetached(openNote(QPointer<GrnApprovalScreen>(this), id), "GrnApprovalScreen.review"); });
  connect(rejectButton, &QPushButton::clicked, this, [this, id, number] {
    runDetached(rejectFlow(QPointer<GrnApprovalScreen>(this), id, number), "GrnApprovalScreen.reject");
  });
  connect(approveButton, &QPushButton::clicked, this, [this, id, number] {
    runDetached(approveFlow(QPointer<GrnApprovalScreen>(this), id, number), "GrnApprovalScreen.approve");
  });
  PanelParts::setTabChain({review, rejectButton, approveButton});
  return card;
}

// Replaces the whole set of cards and refills both lists in queue order, so an index means the
// same note in m_cardWidgets and m_cardIds.
void GrnApprovalScreen::rebuildCards() {
  for (QWidget* card : m_cardWidgets) {
    // Hiding takes the old card out of the layout at once, while deleteLater puts off its
    // destruction until control is back in the event loop. A card whose own event is still being
    // handled is thus not destroyed under it.
    card->hide();
    card->deleteLater();
  }
  m_cardWidgets.clear();
  m_cardIds.clear();
  for (const GrnModel& note : m_container.read(grnApprovalProvider).state().pendingGrns) {
    QWidget* card = buildCard(note);
    m_cards->addWidget(card);
    m_cardWidgets << card;
    m_cardIds << note.id;
  }
}

void GrnApprovalScreen::render() {
  // Cleared before any other work, so a change that arrives during this pass can queue another
  // one.
  m_renderQueued = false;
  const GrnApprovalState& state = m_container.read(grnApprovalProvider).state();
  // The cards are built again only when what they show changed (the queue, or
  // the business currency's symbol).
  QString key = CurrencyUtils::getSymbol(m_container.read(businessProvider).state().currencyCode()) + QChar(0x1D);
  for (const GrnModel& note : state.pendingGrns) {
    // The separators keep neighbouring fields apart: without them "A1" with "2" and "A" with "12"
    // would give the same key. Totals are compared at two decimals, so 12.5 and 12.50 count as
    // equal and cause no rebuild.
    key += note.id + QChar(0x1F) + note.grnNumber + QChar(0x1F) + QString::number(note.totalAmount, 'f', 2) +
           QChar(0x1F) + note.vendorName + QChar(0x1E);
  }
  // m_shownKey starts as "-", which no key can equal because each contains the 0x1D separator. The
  // first render therefore always takes this branch.
  if (key != m_shownKey) {
    m_shownKey = key;
    rebuildCards();
  }
  // One decision at a time: a second press cannot send a second request.
  for (int i = 0; i < m_cardWidgets.size(); ++i) {
    for (const char* text : {"Reject", "Approve"}) {
      // isSubmitting belongs to the whole queue, so a decision on one card locks these buttons on
      // every card. "Review Items" stays usable. This runs after the rebuild so that new cards are
      // locked too.
      if (QPushButton* b = cardButton(i, QString::fromLatin1(text))) b->setEnabled(!state.isSubmitting);
    }
  }
  // Loading is tested first, so a queue that is empty only because it is still being read does not
  // show "All Caught Up!".
  if (state.isLoading) {
    m_body->showLoading();
  } else if (state.pendingGrns.isEmpty()) {
    m_body->showEmpty();
  } else {
    m_body->showContent();
  }
  // New cards or another page can show or hide the scroll bar and so change the viewport's width.
  placeColumn();
}

// Starts the same flow as the card's "Approve" button. An index outside the cards is ignored.
void GrnApprovalScreen::approve(int card) {
  if (card < 0 || card >= m_cardIds.size()) return;
  const GrnModel& note = m_container.read(grnApprovalProvider).state().pendingGrns.at(card);
  runDetached(approveFlow(QPointer<GrnApprovalScreen>(this), note.id, note.grnNumber), "GrnApprovalScreen.approve");
}

// Starts the same flow as the card's "Reject" button, with the same check on the index.
void GrnApprovalScreen::reject(int card) {
  if (card < 0 || card >= m_cardIds.size()) return;
  const GrnModel& note = m_container.read(grnApprovalProvider).state().pendingGrns.at(card);
  runDetached(rejectFlow(QPointer<GrnApprovalScreen>(this), note.id, note.grnNumber), "GrnApprovalScreen.reject");
}

// The parameters are taken by value because a coroutine keeps its own copies of them. They stay
// valid while the dialog is open, even if the card that started the flow is rebuilt.
QCoro::Task<> GrnApprovalScreen::approveFlow(QPointer<GrnApprovalScreen> self, QString id, QString number) {
  // Keeps the question from opening while another decision is running.
  if (!self || self->m_container.read(grnApprovalProvider).state().isSubmitting) co_return;
  DocumentDetailScreen::Question question;
  question.title = QStringLiteral("Approve GRN");
  question.text = QStringLiteral("Are you sure you want to approve ") + number +
                  QStringLiteral("? This will commit stock to inventory and post the vendor ledger.");
  question.confirm = QStringLiteral("Approve & Commit");
  question.confirmColor = StatusLooks::color(StatusRole::success, false);
  question.objectName = QStringLiteral("approveGrnDialog");
  QCoro::Task<bool> asking = DocumentDetailScreen::ask(self, question, self->m_dark);
  const bool yes = co_await std::move(asking);
  // Covers both a declined question and a screen destroyed while the dialog was open.
  if (!self || !yes) co_return;
  // The shared pointer keeps the notifier alive through the request even if the screen goes away,
  // and its state can still be read afterwards.
  const std::shared_ptr<GrnApprovalNotifier> approvals = self->m_container.readShared(grnApprovalProvider);
  // Checked a second time because another decision may have started while the question was open.
  if (approvals->state().isSubmitting) co_return;
  QCoro::Task<bool> request = approvals->approveGRN(id);
  const bool approved = co_await std::move(request);
  // With the screen gone the request has still run its course, but no snack bar reports it.
  if (!self) co_return;
  if (approved) {
    grnApprovalSnack(QStringLiteral("GRN ") + number + QStringLiteral(" approved successfully!"),
                     StatusLooks::color(StatusRole::success, false));
  } else {
    grnApprovalSnack(grnApprovalFailure(approvals->state(), "Failed to approve GRN"),
                     StatusLooks::color(StatusRole::danger, false));
  }
}

// Ends when the sheet closes. It does not wait for the rejection, which runs as a separate
// detached task started by the send callback.
QCoro::Task<> GrnApprovalScreen::rejectFlow(QPointer<GrnApprovalScreen> self, QString id, QString number) {
  if (!self || self->m_container.read(grnApprovalProvider).state().isSubmitting) co_return;
  QPointer<GrnApprovalScreen> screen = self;
  const QString noteId = id;
  const QString noteNumber = number;
  // The sheet hands over the reason and closes; the rejection goes on here.
  auto send = [screen, noteId, noteNumber](const QString& reason) {
    runDetached(sendRejection(screen, noteId, noteNumber, reason), "GrnApprovalScreen.sendRejection");
  };
  QCoro::Task<> sheet = RejectGrnSheet::show(self, number, send, self->m_dark);
  co_await std::move(sheet);
}

QCoro::Task<> GrnApprovalScreen::sendRejection(QPointer<GrnApprovalScreen> self, QString id, QString number,
                                               QString reason) {
  // The callback holds only a QPointer, so the screen is tested here before its container is used.
  if (!self) co_return;
  const std::shared_ptr<GrnApprovalNotifier> approvals = self->m_container.readShared(grnApprovalProvider);
  // Another decision may have started while the reason was being typed, in which case this one is
  // not sent.
  if (approvals->state().isSubmitting) co_return;
  QCoro::Task<bool> request = approvals->rejectGRN(id, reason);
  const bool rejected = co_await std::move(request);
  if (!self) co_return;
  if (rejected) {
    // A rejection that went through uses the danger colour as well, so only the text tells it
    // apart from a failed one.
    grnApprovalSnack(QStringLiteral("GRN ") + number + QStringLiteral(" rejected."),
                     StatusLooks::color(StatusRole::danger, false));
  } else {
    grnApprovalSnack(grnApprovalFailure(approvals->state(), "Failed to reject GRN"),
                     StatusLooks::color(StatusRole::danger, false));
  }
}

QCoro::Task<> GrnApprovalScreen::openNote(QPointer<GrnApprovalScreen> self, QString id) {
  if (!self) co_return;
  // Waits until the pushed page is closed and ignores its result. Nothing after the wait touches
  // the screen, so self needs no second test.
  QCoro::Task<std::any> page = self->m_router.push(QStringLiteral("/grns/") + ApiConfig::segment(id));
  co_await std::move(page);
}
