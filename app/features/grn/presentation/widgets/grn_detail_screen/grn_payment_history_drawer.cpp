/*
 * Builds the side drawer that lists the payments made against a goods received note, with the paid
 * and remaining totals above the list and a record button below it. The constructor lays out the
 * frame once and leaves the data-dependent parts empty; rebuild() fills them, both at the start
 * and after each setData(). Every card carries its own copy of its payment into the edit and void
 * coroutines, which run detached and watch the drawer through a QPointer. Neither coroutine alters
 * the displayed figures itself: a success calls the refresh action, and new data has to come back
 * in through setData().
 */
#include "features/grn/presentation/widgets/grn_detail_screen/grn_payment_history_drawer.h"

#include "features/document_kit/presentation/screens/document_detail_screen.h"
#include "features/grn/domain/repositories/grn_repository.h"
#include "features/grn/presentation/utils/grn_detail_rules.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_detail_parts.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_payment_dialog.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/card.h"
#include "core/widgets/fitting_scroll.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/pill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace R = GrnDetailRules;

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a newly added
// tone. Until it gets a case, such a tone falls through to the grey used for "other".
QColor grnDrawerToneColor(R::MethodTone tone, bool isDark) {
  switch (tone) {
    case R::MethodTone::till:
      return GrnDetailParts::teal(isDark);
    case R::MethodTone::safe:
      return GrnDetailParts::amber(isDark);
    case R::MethodTone::bank:
      return GrnDetailParts::primary(isDark);
    case R::MethodTone::cheque:
      return GrnDetailParts::purple(isDark);
    case R::MethodTone::other:
      break;
  }
  return GrnDetailParts::grey(isDark);
}

// Follows the same pattern as the colour lookup, so a tone added to one needs its case in the
// other too. buildCard() asks for an icon only when the tone is not "other"; that tone gets its
// neutral tag there.
LineIcon grnDrawerToneIcon(R::MethodTone tone) {
  switch (tone) {
    case R::MethodTone::till:
      return LineIcon::desktop;
    case R::MethodTone::safe:
      return LineIcon::padlock;
    case R::MethodTone::bank:
      return LineIcon::building;
    case R::MethodTone::cheque:
      return LineIcon::document;
    case R::MethodTone::other:
      break;
  }
  return LineIcon::dollarCircle;
}

// A caption over its amount in the colour that tells its state.
QWidget* grnDrawerFigure(const QString& caption, double amount, const QColor& color, bool isDark, QWidget* parent,
                         QLabel** value) {
  // The box belongs to the given parent and the labels to the box. The amount label is also handed
  // out through value, which must not be null because it is written and then dereferenced.
  // rebuild() makes new figures every time, so a label pointer obtained earlier must not be kept
  // across it.
  auto* box = new QWidget(parent);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(Spacing::xs);
  col->addWidget(PanelParts::label(caption, AppTextStyles::bodySmall(isDark, true).withWeight(600), box));
  *value = GrnDetailParts::tinted(CurrencyNumExt::toCurrencyFormat(amount), AppTextStyles::h3(isDark).withWeight(800),
                                  color, isDark, box);
  (*value)->setAccessibleName(caption + QLatin1Char(' ') + (*value)->text());
  col->addWidget(*value);
  return box;
}

}  // namespace

GrnPaymentHistoryDrawer::GrnPaymentHistoryDrawer(ProviderContainer& container, const GrnModel& grn,
                                                 const QList<VendorPaymentModel>& payments, bool isDark,
                                                 bool mayManagePayments, Actions actions)
    : SurfacePanel(PanelParts::surface(isDark), 0, false),
      m_container(container),
      m_grn(grn),
      m_payments(payments),
      m_dark(isDark),
      m_mayManage(mayManagePayments),
      m_actions(std::move(actions)) {
  setObjectName(QStringLiteral("grnPaymentHistoryDrawer"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // 1. The header.
  auto* head = new QHBoxLayout;
  head->setContentsMargins(Spacing::lg, 18, Spacing::md, 14);
  head->setSpacing(Spacing::md);
  head->addWidget(new IconView(LineIcon::history, GrnDetailParts::primary(isDark), 24, this), 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(Spacing::sm);
  m_title = PanelParts::label(QStringLiteral("Payment History"), AppTextStyles::h3(isDark), this);
  titleRow->addWidget(m_title);
  Pill::Look badge;
  badge.padding = QStringLiteral("1px 8px");
  badge.radius = Radius::pill;
  badge.fontWeight = 700;
  // Created without text, as is the note number below; rebuild() sets both, so they follow the
  // data.
  m_badge = new Pill(QString(), GrnDetailParts::primary(isDark), badge, this);
  m_badge->setObjectName(QStringLiteral("grnPaymentCount"));
  titleRow->addWidget(m_badge);
  titleRow->addStretch(1);
  titles->addLayout(titleRow);
  m_number = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark, true), this);
  titles->addWidget(m_number);
  head->addLayout(titles, 1);
  m_close =
      PanelParts::iconButton(LineIcon::close, QStringLiteral("Close"), PanelParts::mutedText(isDark), 34, 18, this);
  head->addWidget(m_close, 0, Qt::AlignTop);
  connect(m_close, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  outer->addLayout(head);
  // 2. The divider.
  outer->addWidget(PanelParts::divider(isDark, this));

  // 3. What is paid and what remains.
  m_summary = new QHBoxLayout;
  // The row stays empty here. rebuild() clears it and adds the two figures with equal stretch, so
  // each gets half of the width.
  m_summary->setContentsMargins(Spacing::lg, 14, Spacing::lg, 14);
  m_summary->setSpacing(Spacing::lg);
  outer->addLayout(m_summary);

  // 4. The payment cards, or the empty state.
  m_scroll = new FittingScroll(this);
  m_scroll->setObjectName(QStringLiteral("grnPaymentCards"));
  // Created without a parent because the scroll area receives it through setContent(). The cards
  // and the empty state are later built as children of this widget, not of the drawer.
  m_listBody = new QWidget;
  m_list = new QVBoxLayout(m_listBody);
  m_list->setContentsMargins(Spacing::lg, Spacing::sm, Spacing::lg, Spacing::lg);
  m_list->setSpacing(10);
  m_scroll->setContent(m_listBody);
  // The stretch gives the list all spare height, which keeps the record bar at the bottom edge.
  outer->addWidget(m_scroll, 1);

  // 5. The bar while something remains due.
  m_bar = new QWidget(this);
  auto* bar = new QVBoxLayout(m_bar);
  bar->setContentsMargins(Spacing::lg, Spacing::md, Spacing::lg, Spacing::lg);
  bar->addWidget(PanelParts::divider(isDark, m_bar));
  m_record = PanelParts::filledButton(QStringLiteral("Record New Payment"), Tokens::light().brand, m_bar);
  m_record->setObjectName(QStringLiteral("grnRecordNewPayment"));
  m_record->setIcon(LineIcons::icon(LineIcon::creditCard, ThemeColors::kOnAccent, 18));
  m_record->setMinimumHeight(46);
  bar->addWidget(m_record);
  outer->addWidget(m_bar);
  connect(m_record, &QPushButton::clicked, this, [this] {
    // The drawer closes first; the record dialog opens over the page.
    const std::function<void()> record = m_actions.recordPayment;
    // The action was copied to a local first because closing may destroy the drawer and m_actions
    // with it. Nothing after this call may touch a member.
    OverlayHost::dismiss(this);
    if (record) record();
  });
  // Has to come last: it writes to the badge, the number, the summary row, the list, the bar and
  // both fixed buttons, all of which must exist by then.
  rebuild();
}

// Replaces all three inputs together and redraws everything. An edit or void already under way is
// not disturbed by the loss of its card, since its coroutine holds its own copy of the payment.
void GrnPaymentHistoryDrawer::setData(const GrnModel& grn, const QList<VendorPaymentModel>& payments,
                                      bool mayManagePayments) {
  m_grn = grn;
  m_payments = payments;
  m_mayManage = mayManagePayments;
  rebuild();
}

// Gives null in two cases: when the index is out of range, and when the card was built without the
// right to manage payments, because a null entry is stored for it.
QPushButton* GrnPaymentHistoryDrawer::editButton(int card) const { return m_edits.value(card, nullptr); }

QPushButton* GrnPaymentHistoryDrawer::voidButton(int card) const { return m_voids.value(card, nullptr); }

// Discards the figures and cards and builds them anew instead of updating them in place. Pointers
// to figures, cards or card buttons taken before a call are stale after it.
void GrnPaymentHistoryDrawer::rebuild() {
  using namespace GrnDetailParts;
  const bool dark = m_dark;
  const QString count = QString::number(m_payments.size());
  m_badge->setText(count);
  m_badge->setAccessibleName(count + QStringLiteral(" payments"));
  m_number->setText(QStringLiteral("GRN: ") + m_grn.grnNumber);
  // One answer drives two things: the colour of the remaining amount and whether the record bar is
  // shown, so they can't disagree.
  const bool owes = R::owes(m_grn.balanceAmount);
  LayoutClear::clear(m_summary, LayoutClear::Delete::detached);
  m_summary->addWidget(
      grnDrawerFigure(QStringLiteral("Total Paid"), m_grn.paidAmount, green(dark), dark, this, &m_paid), 1);
  m_summary->addWidget(grnDrawerFigure(QStringLiteral("Remaining Due"), m_grn.balanceAmount,
                                       owes ? amber(dark) : grey(dark), dark, this, &m_due),
                       1);
  // The names are set on each pass because the labels were just created anew.
  m_paid->setObjectName(QStringLiteral("grnDrawerPaid"));
  m_due->setObjectName(QStringLiteral("grnDrawerDue"));

  LayoutClear::clear(m_list, LayoutClear::Delete::detached);
  // These lists hold plain pointers to the widgets just cleared from the layout, so they are
  // emptied before the new cards are added.
  m_cards.clear();
  m_edits.clear();
  m_voids.clear();
  m_empty = nullptr;
  if (m_payments.isEmpty()) {
    m_empty = new QWidget(m_listBody);
    m_empty->setObjectName(QStringLiteral("grnNoPayments"));
    auto* col = new QVBoxLayout(m_empty);
    col->setContentsMargins(0, 48, 0, 0);
    col->setSpacing(Spacing::sm);
    col->addWidget(new IconView(LineIcon::creditCard, grey(dark), 48, m_empty), 0, Qt::AlignHCenter);
    col->addWidget(PanelParts::label(QStringLiteral("No Payments Recorded Yet"),
                                     AppTextStyles::bodyLarge(dark).withWeight(700), m_empty, Qt::AlignHCenter));
    col->addWidget(PanelParts::label(QStringLiteral("Installments paid towards this GRN will appear here."),
                                     AppTextStyles::bodySmall(dark, true), m_empty, Qt::AlignHCenter, true));
    m_list->addWidget(m_empty);
  } else {
    for (const VendorPaymentModel& payment : m_payments) {
      QWidget* card = buildCard(payment, m_mayManage);
      m_list->addWidget(card);
      // buildCard() has already appended this card's entries to m_edits and m_voids, so the three
      // lists stay parallel. With three payments each holds three entries, and index 1 means the
      // second payment in all of them.
      m_cards << card;
    }
  }
  // Takes up the space below short lists so that the cards stay at the top. It is added on each
  // pass because the layout was cleared.
  m_list->addStretch(1);
  PanelParts::showWhen(m_bar, owes);
  // The tab order is set again because the card buttons are new. With two manageable payments it
  // runs close, edit 0, void 0, edit 1, void 1, record; without the right to manage, the null
  // entries are skipped and only close and record remain.
  QList<QWidget*> chain{m_close};
  for (int i = 0; i < m_cards.size(); ++i) {
    if (QPushButton* e = editButton(i)) chain << e;
    if (QPushButton* v = voidButton(i)) chain << v;
  }
  chain << m_record;
  PanelParts::setTabChain(chain);
}

// Builds one card as a child of m_listBody and leaves placing it to the caller. As a side effect
// it appends exactly one entry each to m_edits and m_voids, so it must be called once per payment,
// in list order.
QWidget* GrnPaymentHistoryDrawer::buildCard(const VendorPaymentModel& payment, bool mayManage) {
  using namespace GrnDetailParts;
  const bool dark = m_dark;
  CardFrame frame = card(dark, "grnPaymentEntry", m_listBody);
  frame.column->setContentsMargins(14, 12, 14, 12);
  frame.column->setSpacing(Spacing::sm);
  auto* top = new QHBoxLayout;
  top->setSpacing(Spacing::md);
  QColor tint = green(dark);
  tint.setAlphaF(dark ? 0.2 : 0.12);
  top->addWidget(new IconBadge(LineIcon::check, green(dark), tint, 32, 16, true, frame.card), 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(Spacing::sm);
  QLabel* title =
      PanelParts::label(R::paymentTitle(payment), AppTextStyles::bodyMedium(dark).withWeight(700), frame.card);
  title->setObjectName(QStringLiteral("grnPaymentTitle"));
  titleRow->addWidget(title);
  // The tag is decided from the notes text alone, not from the payment's position in the list.
  if (R::isInitialPayment(payment.notes)) {
    Pill::Look look;
    look.padding = QStringLiteral("1px 6px");
    look.fontPixelSize = 10;
    look.fontWeight = 700;
    auto* initial = new Pill(QStringLiteral("INITIAL PAYMENT"), amber(dark), look, frame.card);
    initial->setObjectName(QStringLiteral("grnInitialPaymentTag"));
    titleRow->addWidget(initial);
  }
  titleRow->addStretch(1);
  titles->addLayout(titleRow);
  titles->addWidget(
      PanelParts::label(R::paymentTime(payment.paymentDate), AppTextStyles::bodySmall(dark, true), frame.card));
  top->addLayout(titles, 1);
  auto* right = new QVBoxLayout;
  right->setSpacing(Spacing::xs);
  QLabel* amount =
      tinted(CurrencyNumExt::toCurrencyFormat(payment.amount), AppTextStyles::bodyLarge(dark).withWeight(800),
             green(dark), dark, frame.card, Qt::AlignRight);
  amount->setObjectName(QStringLiteral("grnPaymentAmountText"));
  right->addWidget(amount);
  // Both stay null when payments may not be managed, and are still recorded further down.
  QPushButton* edit = nullptr;
  QPushButton* bin = nullptr;
  if (mayManage) {
    auto* actions = new QHBoxLayout;
    actions->setSpacing(2);
    actions->addStretch(1);
    edit = PanelParts::iconButton(LineIcon::pencil, QStringLiteral("Edit Payment"), primary(dark), 30, 16, frame.card);
    bin = PanelParts::iconButton(LineIcon::trash, QStringLiteral("Void Payment"), red(dark), 30, 16, frame.card);
    actions->addWidget(edit);
    actions->addWidget(bin);
    right->addLayout(actions);
    // The handlers capture the payment by value, so a click acts on the payment this card was
    // drawn from even if m_payments has been replaced. The QPointer lets the detached coroutine
    // notice that the drawer is gone.
    const QPointer<GrnPaymentHistoryDrawer> self(this);
    connect(edit, &QPushButton::clicked, this,
            [self, payment] { runDetached(editPayment(self, payment), "GrnPaymentHistoryDrawer.edit"); });
    connect(bin, &QPushButton::clicked, this,
            [self, payment] { runDetached(voidPayment(self, payment), "GrnPaymentHistoryDrawer.void"); });
  }
  // Appended even when null; skipping the entry would shift the index of every later card.
  m_edits << edit;
  m_voids << bin;
  top->addLayout(right);
  frame.column->addLayout(top);
  frame.column->addWidget(PanelParts::divider(dark, frame.card));

  auto* tagsBox = new QWidget(frame.card);
  auto* tags = new FlowLayout(tagsBox, 6, 6);
  tags->setContentsMargins(0, 0, 0, 0);
  const R::MethodTag method = R::methodTag(payment);
  if (method.tone == R::MethodTone::other) {
    tags->addWidget(neutralTag(LineIcon::dollarCircle, method.text, dark, tagsBox));
  } else {
    tags->addWidget(
        tag(grnDrawerToneIcon(method.tone), method.text, grnDrawerToneColor(method.tone, dark), dark, tagsBox));
  }
  if (!payment.transactionReference.isEmpty()) {
    tags->addWidget(
        neutralTag(LineIcon::document, QStringLiteral("Ref: ") + payment.transactionReference, dark, tagsBox));
  }
  if (!payment.chequeNumber.isEmpty()) {
    tags->addWidget(neutralTag(LineIcon::document, QStringLiteral("Cheque: ") + payment.chequeNumber, dark, tagsBox));
  }
  if (!payment.createdByName.isEmpty()) {
    tags->addWidget(neutralTag(LineIcon::person, payment.createdByName, dark, tagsBox));
  }
  frame.column->addWidget(tagsBox);
  if (!payment.notes.isEmpty()) {
    CardFrame box = card(dark, "grnPaymentNotes", frame.card);
    box.column->setContentsMargins(Spacing::md, Spacing::sm, Spacing::md, Spacing::sm);
    QLabel* notes =
        PanelParts::label(payment.notes, AppTextStyles::bodySmall(dark, true), box.card, Qt::AlignLeft, true);
    italic(notes);
    box.column->addWidget(notes);
    frame.column->addWidget(box.card);
  }
  // Joins title, amount and method into one name, so assistive tools can announce the payment
  // without going through the card's labels.
  frame.card->setAccessibleName(title->text() + QStringLiteral(", ") + amount->text() + QStringLiteral(", ") +
                                method.text);
  return frame.card;
}

// The parameters are taken by value so that the coroutine keeps its own copies while suspended.
// The drawer is read only before the wait, so it may close while the dialog is open.
QCoro::Task<> GrnPaymentHistoryDrawer::editPayment(QPointer<GrnPaymentHistoryDrawer> self, VendorPaymentModel payment) {
  if (!self) co_return;
  // The dialog reloads the page on success; the drawer stays open under it.
  const std::function<void()> refresh = self->m_actions.refresh;
  QCoro::Task<> dialog = showEditGrnPaymentDialog(self, self->m_container, self->m_grn, payment, refresh);
  co_await std::move(dialog);
}

// Asks first, then sends the deletion, and calls refresh only after it succeeded. Runs detached,
// so the outcome reaches the user through toasts.
QCoro::Task<> GrnPaymentHistoryDrawer::voidPayment(QPointer<GrnPaymentHistoryDrawer> self, VendorPaymentModel payment) {
  if (!self) co_return;
  DocumentDetailScreen::Question question;
  question.title = QStringLiteral("Void / Delete Payment");
  question.titleColor = TextColors::error(self->m_dark);
  question.text = R::voidQuestion(payment);
  question.confirm = QStringLiteral("Void Payment");
  question.confirmColor = Tokens::light().danger;
  question.objectName = QStringLiteral("grnVoidPaymentDialog");
  QCoro::Task<bool> asking = DocumentDetailScreen::ask(self, question, self->m_dark);
  const bool yes = co_await std::move(asking);
  // The drawer may have been destroyed while the question was open, so the pointer is tested again
  // before its members are read. A "no" ends here without any request.
  if (!self || !yes) co_return;
  // The repository and the refresh action are fetched before the request is awaited. The shared
  // pointer keeps the repository alive meanwhile, and as the drawer is not read afterwards, the
  // result is still reported if it has closed.
  const std::shared_ptr<GrnRepository> repository = self->m_container.readShared(grnRepositoryProvider);
  const std::function<void()> refresh = self->m_actions.refresh;
  try {
    QCoro::Task<QJsonValue> request = repository->deleteGRNPayment(self->m_grn.id, payment.id);
    (void)co_await std::move(request);
  } catch (const std::exception& e) {
    // A refusal shows the error text without its API prefix and skips the refresh, so the card
    // stays in the list.
    AppToast::showError(ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed());
    co_return;
  }
  AppToast::showSuccess(QStringLiteral("Payment ") + payment.paymentNumber + QStringLiteral(" voided successfully"));
  // The action is optional, and calling an empty std::function would throw.
  if (refresh) refresh();
}

// The overlay's bool result is dropped, because what the user does in the drawer is passed on
// through its actions.
QCoro::Task<> GrnPaymentHistoryDrawer::show(QWidget* context, GrnPaymentHistoryDrawer* drawer) {
  OverlayOptions options;
  options.title = QStringLiteral("Payment History");
  co_await OverlayHost::showEndDrawer<bool>(context, drawer, options);
}
