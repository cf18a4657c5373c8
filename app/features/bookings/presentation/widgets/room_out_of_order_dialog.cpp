/*
 * Asks for a reason and a period of two days and answers with them as one value. The panel edits
 * its own copy of the starting values: each date row opens a calendar through pickTask, which
 * hands the chosen day to setFrom or setTo, and both end in showDates so the rows match the stored
 * days. The reason stays in its text field until save, which validates it, puts it in the answer
 * and closes the overlay. ask joins building, showing and awaiting the dialog in one coroutine.
 */
#include "features/bookings/presentation/widgets/room_out_of_order_dialog.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/tap_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

// An invalid date formats to an empty string, so an unset end shows as a blank value.
QString roomOooDay(const QDateTime& at) { return at.toString(QStringLiteral("yyyy-MM-dd")); }

// Builds one clickable row. The name takes the spare width, which pushes the value and the icon to
// the right; the value label starts empty and goes back through `value` for showDates to fill.
TapRow* roomOooDateRow(const QString& name, QLabel** value, bool dark, QWidget* parent) {
  auto* row = new TapRow(QStringLiteral("roomOooDateRow"), parent);
  row->setText(name);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(4, 10, 4, 10);
  line->addWidget(PanelParts::label(name, AppTextStyles::bodyMedium(dark, true), row), 1);
  *value = PanelParts::label(QString(), AppTextStyles::bodyMedium(dark).withWeight(600), row);
  line->addWidget(*value);
  line->addWidget(new IconView(LineIcon::calendar, Tokens::of(dark).brand, 18, row));
  row->finishRow();
  return row;
}

}  // namespace

RoomOutOfOrderDialog::RoomOutOfOrderDialog(RoomOutOfOrderValues start, QDateTime now, bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), 16, false), m_values(std::move(start)), m_now(std::move(now)) {
  setObjectName(QStringLiteral("roomOutOfOrderDialog"));
  setAccessibleName(QStringLiteral("Mark Out of Order"));
  setMinimumWidth(380);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(24, 22, 24, 20);
  col->setSpacing(12);
  col->addWidget(PanelParts::label(QStringLiteral("Mark Out of Order"), AppTextStyles::h3(isDark), this));
  CustomTextFieldOptions reason;
  reason.label = QStringLiteral("OOO Reason");
  reason.initialText = m_values.reason;
  reason.isDark = isDark;
  // A returned text is the error for the field; nullopt means the reason passes.
  reason.validator = [](const QString& text) -> std::optional<QString> {
    if (text.isEmpty()) return QStringLiteral("Reason is required");
    return std::nullopt;
  };
  m_reason = new CustomTextField(reason, this);
  col->addWidget(m_reason);
  m_fromRow = roomOooDateRow(QStringLiteral("From Date"), &m_fromText, isDark, this);
  m_toRow = roomOooDateRow(QStringLiteral("To Date"), &m_toText, isDark, this);
  col->addWidget(m_fromRow);
  col->addWidget(PanelParts::divider(isDark, this));
  col->addWidget(m_toRow);
  // The calendar stays open long after this handler returns, so the pick runs as a detached task.
  // `this` turns into a QPointer there, which lets the task notice that the dialog has gone.
  connect(m_fromRow, &QAbstractButton::clicked, this,
          [this] { runDetached(pickTask(this, true), "RoomOutOfOrderDialog.from"); });
  connect(m_toRow, &QAbstractButton::clicked, this,
          [this] { runDetached(pickTask(this, false), "RoomOutOfOrderDialog.to"); });

  AppButtonOptions cancel;
  cancel.label = QStringLiteral("Cancel");
  cancel.variant = AppButtonVariant::outline;
  cancel.height = 44;
  cancel.isDark = isDark;
  cancel.onPressed = [this] { OverlayHost::dismiss(this); };
  m_cancel = new AppButton(cancel, this);
  AppButtonOptions save;
  save.label = QStringLiteral("Save");
  save.height = 44;
  save.isDark = isDark;
  // The local options object is also called `save` and hides the method, so the call needs
  // `this->`.
  save.onPressed = [this] { this->save(); };
  m_save = new AppButton(save, this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_save);
  col->addLayout(buttons);
  PanelParts::setTabChain({m_reason->input(), m_fromRow, m_toRow, m_cancel, m_save});
  // showDates writes to both rows and both value labels, so it has to come after roomOooDateRow
  // has created them.
  showDates();
}

QCoro::Task<std::optional<RoomOutOfOrderValues>> RoomOutOfOrderDialog::ask(QWidget* context, RoomOutOfOrderValues start,
                                                                           QDateTime now, bool isDark) {
  auto* dialog = new RoomOutOfOrderDialog(std::move(start), std::move(now), isDark);
  OverlayOptions options;
  options.title = QStringLiteral("Mark Out of Order");
  co_return co_await OverlayHost::showDialog<RoomOutOfOrderValues>(context, dialog, options);
}

// With a period of 5 to 8 May, a new start of 10 May gives 10 to 10 May, while a start of 8 May
// leaves the end alone. An unset end stays unset.
void RoomOutOfOrderDialog::setFrom(const QDateTime& day) {
  m_values.from = day;
  if (m_values.to.isValid() && m_values.from > m_values.to) m_values.to = m_values.from;
  showDates();
}

// Does not compare the day with the start; the order is kept by pickTask, whose calendar for this
// end begins at the start day.
void RoomOutOfOrderDialog::setTo(const QDateTime& day) {
  m_values.to = day;
  showDates();
}

void RoomOutOfOrderDialog::showDates() {
  m_fromText->setText(roomOooDay(m_values.from));
  m_toText->setText(roomOooDay(m_values.to));
  // The accessible name carries the day as well, so it must be renewed with each change of the
  // label.
  m_fromRow->setAccessibleName(QStringLiteral("From Date, ") + m_fromText->text());
  m_toRow->setAccessibleName(QStringLiteral("To Date, ") + m_toText->text());
}

// A failed check leaves the dialog open. The reason is added to a copy, so m_values keeps the
// reason the dialog was opened with.
void RoomOutOfOrderDialog::save() {
  if (!m_reason->validate()) return;
  RoomOutOfOrderValues answer = m_values;
  answer.reason = m_reason->text();
  OverlayHost::pop(this, answer);
}

QCoro::Task<> RoomOutOfOrderDialog::pickTask(QPointer<RoomOutOfOrderDialog> self, bool from) {
  const QDate today = self->m_now.date();
  // Counted from the `now` given at construction, not the clock: with 15 June the start can be
  // picked from 16 May. The end's lower limit is read at the time of the click, so it follows an
  // earlier change of the start.
  const QDate first = from ? today.addDays(-30) : self->m_values.from.date();
  const QDate last = today.addDays(365);
  const QDateTime shown = from ? self->m_values.from : self->m_values.to;
  std::optional<DateTimeRange> initial;
  // The calendar works with ranges, so a single day goes in as a range that starts and ends on it;
  // only the start of the answer is read below.
  if (shown.isValid()) initial = DateTimeRange{shown, shown};
  QCoro::Task<std::optional<DateTimeRange>> picking = AppCalendarDialog::pick(self, initial, first, last, false);
  const std::optional<DateTimeRange> picked = co_await std::move(picking);
  // The dialog may have been destroyed during the wait, so `self` is tested before anything is
  // read through it. Closing the calendar without a choice changes nothing.
  if (!self || !picked) co_return;
  // Rebuilds the day as midnight in the time zone of `now`, whatever time or zone the calendar's
  // answer carries.
  const QDateTime day(picked->start.date(), QTime(0, 0), self->m_now.timeZone());
  if (from) {
    self->setFrom(day);
  } else {
    self->setTo(day);
  }
}
