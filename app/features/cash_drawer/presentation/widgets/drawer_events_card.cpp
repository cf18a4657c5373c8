/*
 * Lists the day's cash movements, one row each, and lets the user record a new one or reverse an
 * existing one. Both actions run as detached coroutines that call the drawer notifier read from
 * the provider container, which has to outlive them. Rows change only when setData brings a new
 * day and render rebuilds them. The card may be gone while a reversal is still waiting, so that
 * coroutine holds a QPointer to it and checks it after each wait. The confirmation dialog is a
 * general yes-or-no question that the reversal awaits.
 */
#include "features/cash_drawer/presentation/widgets/drawer_events_card.h"

#include "features/cash_drawer/presentation/providers/drawer_provider.h"
#include "features/cash_drawer/presentation/widgets/add_event_bottom_sheet.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/overlay_host.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

struct TypeLook {
  LineIcon icon;
  QColor color;
};

// Any type other than the two named ones looks like a cash out. badgeFor falls back the same way,
// so a new type has to be added to both.
TypeLook lookOf(const QString& type) {
  if (type == QLatin1String("safe_drop")) return {LineIcon::chevronUp, ThemeColors::Palette::kOrange500};
  if (type == QLatin1String("float_topup")) return {LineIcon::chevronDown, Tokens::light().success};
  return {LineIcon::clearCircle, Tokens::light().danger};
}

// Takes its strings by value because the coroutine may suspend, and references to the caller's
// arguments could then dangle. The container is a bare pointer and must stay alive until the call
// finishes. The result goes back to the sheet as the outcome of its submit.
QCoro::Task<bool> recordEvent(ProviderContainer* container, QString type, double amount, QString reason,
                              QString category) {
  DrawerNotifier& drawer = container->read(drawerProvider);
  const bool recorded = co_await drawer.recordDrawerEvent(type, amount, reason, category);
  co_return recorded;
}

QCoro::Task<> openRecordSheet(QPointer<QWidget> context, QString currencySymbol, AddEventBottomSheet::OnSubmit submit) {
  (void)co_await AddEventBottomSheet::show(context.data(), std::move(currencySymbol), std::move(submit));
}

}  // namespace

// ---------------------------------------------------------------------------

DrawerConfirmDialog::DrawerConfirmDialog(const QString& title, const QString& message, const QString& action,
                                         bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), 20, false) {
  setObjectName(QStringLiteral("drawerConfirmDialog"));
  setMaximumWidth(460);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 22, 24, 20);
  column->setSpacing(12);
  column->addWidget(PanelParts::label(title, AppTextStyles::h3(isDark), this));
  auto* text = PanelParts::label(message, AppTextStyles::bodyMedium(isDark), this, Qt::AlignLeft, true);
  text->setObjectName(QStringLiteral("drawerConfirmMessage"));
  column->addWidget(text);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  m_cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::strongText(isDark), this);
  m_action = PanelParts::filledButton(action, Tokens::light().danger, this);
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_action);
  column->addLayout(buttons);
  connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
  connect(m_action, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
  PanelParts::setTabChain({m_cancel, m_action});
}

// The result can be empty as well as true or false, so a caller has to treat empty as no, as
// deleteEvent does with value_or(false). The texts are taken by value so that they last through
// the wait.
QCoro::Task<std::optional<bool>> DrawerConfirmDialog::ask(QWidget* context, QString title, QString message,
                                                          QString action) {
  OverlayOptions options;
  options.title = title;
  auto* dialog = new DrawerConfirmDialog(title, message, action, PanelParts::isDark(context));
  co_return co_await OverlayHost::showDialog<bool>(context, dialog, options);
}

// ---------------------------------------------------------------------------

DrawerEventsCard::DrawerEventsCard(ProviderContainer& container, TodayDrawerModel data, QString currencySymbol,
                                   bool isOwnerOrAdmin, bool isDark, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_data(std::move(data)),
      m_symbol(std::move(currencySymbol)),
      m_ownerOrAdmin(isOwnerOrAdmin),
      m_dark(isDark) {
  setObjectName(QStringLiteral("drawerEventsCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new QFrame(this);
  card->setObjectName(QStringLiteral("drawerEventsFrame"));
  // The object name in the selector keeps border and background to this one frame. QLabel derives
  // from QFrame, so a plain QFrame rule would also draw a box around the labels inside.
  card->setStyleSheet(
      QStringLiteral("QFrame#drawerEventsFrame { background: %1; border: 1px solid %2; border-radius: 16px; }")
          .arg(PanelParts::surface(isDark).name(), PanelParts::neutralBorder(isDark).name()));
  outer->addWidget(card);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(18, 16, 18, 16);
  column->setSpacing(10);

  auto* header = new QHBoxLayout;
  QColor tint = ThemeColors::Palette::kOrange500;
  tint.setAlphaF(0.14);
  header->addWidget(new IconBadge(LineIcon::swapArrows, ThemeColors::Palette::kOrange500, tint, 36, 20, false, card));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(PanelParts::label(QStringLiteral("Cash Out & Drawer Movements"),
                                      AppTextStyles::bodyLarge(isDark).withWeight(700), card, Qt::AlignLeft, true));
  titles->addWidget(PanelParts::label(QStringLiteral("Payouts, expenses, float top-ups & safe drops"),
                                      AppTextStyles::bodySmall(isDark, true), card, Qt::AlignLeft, true));
  header->addLayout(titles, 1);
  m_add = PanelParts::filledButton(QStringLiteral("Add Cash Out"), ThemeColors::Palette::kOrange500, card);
  m_add->setObjectName(QStringLiteral("drawerEventsAdd"));
  connect(m_add, &QPushButton::clicked, this, [this] { showRecordDialog(this, m_container, m_symbol); });
  header->addWidget(m_add, 0, Qt::AlignTop);
  m_header = header;
  column->addLayout(header);
  // On a phone the button has a row of its own below the titles.
  m_addRow = new QHBoxLayout;
  column->addLayout(m_addRow);

  m_empty = PanelParts::label(QStringLiteral("No cash payouts or float movements recorded today."),
                              AppTextStyles::bodyMedium(isDark, true), card, Qt::AlignCenter, true);
  m_empty->setObjectName(QStringLiteral("drawerEventsEmpty"));
  m_empty->setContentsMargins(0, 18, 0, 18);
  column->addWidget(m_empty);
  m_list = new QWidget(card);
  m_listLayout = new QVBoxLayout(m_list);
  m_listLayout->setContentsMargins(0, 0, 0, 0);
  m_listLayout->setSpacing(0);
  column->addWidget(m_list);
  // Needs m_add, m_empty, m_list and m_listLayout, so it runs once they all exist.
  render();
}

void DrawerEventsCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeAddButton();
}

// Moves the one button between the header and the row beneath it according to the card's width. It
// is the same widget in both places, so its click handler and visibility carry over.
void DrawerEventsCard::placeAddButton() {
  if (!m_header || !m_addRow) return;
  // The badge, the titles at their narrowest sensible width, the button and the card's padding.
  constexpr int kTitlesRoom = 160;
  // The first 36 is the badge and the last one the card's 18 px margins on both sides. With a
  // button 140 wide and a spacing of 10 the sum is 36 + 160 + 140 + 20 + 36 = 392, so at 392 the
  // button sits beside the titles and at 391 below them. A layout can report a negative spacing,
  // which std::max keeps from shrinking the sum.
  const bool beside =
      width() >= 36 + kTitlesRoom + m_add->sizeHint().width() + 2 * std::max(0, m_header->spacing()) + 36;
  QBoxLayout* want = beside ? m_header : m_addRow;
  // Already in the right layout: stopping here avoids needless layout work on each resize.
  if (want->indexOf(m_add) >= 0) return;
  (beside ? m_addRow : m_header)->removeWidget(m_add);
  if (beside) {
    m_header->addWidget(m_add, 0, Qt::AlignTop);
  } else {
    m_addRow->addWidget(m_add, 1);
  }
}

void DrawerEventsCard::setData(TodayDrawerModel data) {
  m_data = std::move(data);
  render();
}

// A day without an end-of-day record counts as not approved, which leaves its movements open to
// change.
bool DrawerEventsCard::isApproved() const { return m_data.eodRecord && m_data.eodRecord->isApproved; }

QString DrawerEventsCard::badgeFor(const QString& type) {
  if (type == QLatin1String("safe_drop")) return QStringLiteral("SAFE DROP");
  if (type == QLatin1String("float_topup")) return QStringLiteral("TOP-UP");
  return QStringLiteral("CASH OUT");
}

QString DrawerEventsCard::signFor(const QString& type) {
  return type == QLatin1String("float_topup") ? QStringLiteral("+") : QStringLiteral("-");
}

// Only a local copy of the type is changed, so "float_topup" reads "float topup" in the question
// while the event keeps its own type.
QString DrawerEventsCard::reversalQuestion(const DrawerEventModel& event, const QString& currencySymbol) {
  QString type = event.type;
  type.replace(QLatin1Char('_'), QLatin1Char(' '));
  return QStringLiteral("Are you sure you want to reverse the ") + type + QStringLiteral(" of ") +
         CurrencyUtils::formatCurrency(event.amount, currencySymbol) + QLatin1Char('?');
}

// Finds the buttons by the object name render gives them. The list is empty once the day is
// approved or when the user is neither owner nor admin; otherwise it follows the row order.
QList<QPushButton*> DrawerEventsCard::reverseButtons() const {
  QList<QPushButton*> out;
  for (QWidget* row : m_rows) {
    if (auto* b = row->findChild<QPushButton*>(QStringLiteral("drawerEventReverse"))) out.append(b);
  }
  return out;
}

void DrawerEventsCard::render() {
  const bool approved = isApproved();
  PanelParts::showWhen(m_add, !approved);
  const QList<DrawerEventModel>& events = m_data.drawerEvents;
  PanelParts::showWhen(m_empty, events.isEmpty());
  PanelParts::showWhen(m_list, !events.isEmpty());
  // A day holds a handful of movements: the rows are rebuilt with the day.
  for (QWidget* row : std::as_const(m_rows)) row->deleteLater();
  for (QWidget* rule : std::as_const(m_dividers)) rule->deleteLater();
  // deleteLater takes effect only when control is back in the event loop. The lists are emptied
  // right away so that rowCount, row and reverseButtons don't hand out widgets due for deletion.
  m_rows.clear();
  m_dividers.clear();
  const bool dark = m_dark;
  for (int i = 0; i < events.size(); ++i) {
    const DrawerEventModel& event = events.at(i);
    auto* row = new QWidget(m_list);
    row->setObjectName(QStringLiteral("drawerEventRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 10, 0, 10);
    line->setSpacing(12);
    const TypeLook look = lookOf(event.type);
    QColor tint = look.color;
    tint.setAlphaF(0.14);
    line->addWidget(new IconBadge(look.icon, look.color, tint, 34, 18, true, row), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* badge = PanelParts::label(
        badgeFor(event.type), AppTextStyles::bodySmall(dark).withColor(look.color).withWeight(700).withSize(11), row);
    badge->setObjectName(QStringLiteral("drawerEventBadge"));
    head->addWidget(badge);
    head->addWidget(
        PanelParts::label(QStringLiteral("By: ") + event.recordedBy, AppTextStyles::bodySmall(dark, true), row));
    head->addStretch(1);
    texts->addLayout(head);
    auto* reason = PanelParts::label(event.reason.isEmpty() ? QStringLiteral("No details provided") : event.reason,
                                     AppTextStyles::bodyMedium(dark), row, Qt::AlignLeft, true);
    reason->setObjectName(QStringLiteral("drawerEventReason"));
    texts->addWidget(reason);
    texts->addWidget(PanelParts::label(
        AppDateUtils::formatWith(TimeSyncService::toSriLanka(event.createdAt), QStringLiteral("hh:mm a")),
        AppTextStyles::bodySmall(dark, true), row));
    line->addLayout(texts, 1);
    // Top-ups get green to go with the plus from signFor; the other types keep the normal text
    // colour with a minus.
    const bool topUp = event.type == QLatin1String("float_topup");
    auto* amount = PanelParts::label(signFor(event.type) + CurrencyUtils::formatCurrency(event.amount, m_symbol),
                                     AppTextStyles::bodyMedium(dark).withWeight(700).withColor(
                                         topUp ? Tokens::light().success : PanelParts::strongText(dark)),
                                     row, Qt::AlignRight);
    amount->setObjectName(QStringLiteral("drawerEventAmount"));
    line->addWidget(amount, 0, Qt::AlignTop);
    // Approval arrives with a new day through setData, and the rebuild that follows leaves these
    // buttons out.
    if (!approved && m_ownerOrAdmin) {
      auto* reverse = PanelParts::iconButton(LineIcon::refresh, QStringLiteral("Reverse ") + badgeFor(event.type),
                                             Tokens::light().danger, 32, 16, row);
      reverse->setObjectName(QStringLiteral("drawerEventReverse"));
      // Captures the event by value, because the reference points into m_data and setData may
      // replace that list before the click. The task gets a QPointer instead of this, since the
      // card may be destroyed while the dialog is open.
      connect(reverse, &QPushButton::clicked, this, [this, event] {
        runDetached(deleteEvent(QPointer<DrawerEventsCard>(this), &m_container, event), "[DrawerEventsCard] reverse");
      });
      line->addWidget(reverse, 0, Qt::AlignTop);
    }
    // The rule goes in ahead of each row but the first, so 3 rows get 2 dividers and none trails
    // the last.
    if (i > 0) {
      auto* rule = PanelParts::divider(dark, m_list);
      m_listLayout->addWidget(rule);
      m_dividers.append(rule);
    }
    m_listLayout->addWidget(row);
    m_rows.append(row);
  }
}

void DrawerEventsCard::showRecordDialog(QWidget* context, ProviderContainer& container, const QString& currencySymbol) {
  // The submit callback may run long after this function has returned, so it captures the
  // container's address and nothing of a card; the container has to outlive the sheet.
  ProviderContainer* c = &container;
  AddEventBottomSheet::OnSubmit submit = [c](QString type, double amount, QString reason, QString category) {
    return recordEvent(c, std::move(type), amount, std::move(reason), std::move(category));
  };
  runDetached(openRecordSheet(QPointer<QWidget>(context), currencySymbol, std::move(submit)),
              "[DrawerEventsCard] record");
}

// Asks, reverses, then reports. Parameters are by value for the same reason as in recordEvent. On
// success no row is removed here; the row goes when the new day reaches setData.
QCoro::Task<> DrawerEventsCard::deleteEvent(QPointer<DrawerEventsCard> self, ProviderContainer* container,
                                            DrawerEventModel event) {
  if (!self) co_return;
  const std::optional<bool> yes =
      co_await DrawerConfirmDialog::ask(self, QStringLiteral("Reverse Cash Movement"),
                                        reversalQuestion(event, self->m_symbol), QStringLiteral("Reverse"));
  // A dismissed dialog and a Cancel both end here without a change, and so does a card that
  // vanished during the question.
  if (!yes.value_or(false) || !self) co_return;
  DrawerNotifier& drawer = container->read(drawerProvider);
  const bool reversed = co_await drawer.deleteDrawerEvent(event.id);
  // The reversal has already been attempted by now; with the card gone only the toast is dropped.
  if (!self) co_return;
  if (reversed) {
    AppToast::showSuccess(QStringLiteral("Cash movement reversed successfully"));
    co_return;
  }
  const auto& message = container->read(drawerProvider).state().errorMessage;
  // A missing message and one that is empty after its type prefixes are stripped both lead to the
  // general failure text.
  const QString shown = message ? ErrorText::withoutTypePrefixes(*message) : QString();
  AppToast::showError(shown.isEmpty() ? QStringLiteral("Failed to reverse cash movement") : shown);
}
