/*
 * Offers two date pickers written as coroutines and three cards that show a document's issue, due
 * and expiry dates. The pickers convert the given instant to Sri Lanka time before a dialog opens
 * and convert the choice back at the end; an empty result means there is no new date to apply. The
 * cards do not change a date themselves: clicks go to the callbacks given to the constructor, and
 * the owner calls the card's setter to show the outcome.
 */
#include "shared/widgets/document_date_cards.h"

#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/time_picker_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The name serves as object name and as selector, which ties the border and background to the card
// and keeps them off the QLabel children, themselves QFrames.
void styleCard(QFrame* card, const QString& name, bool dark) {
  card->setObjectName(name);
  card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }")
                          .arg(name, PanelParts::surface(dark).name(), PanelParts::neutralBorder(dark).name()));
}

// The spacing is set on a copy of the label's font, so it takes effect only through setFont().
QLabel* spacedHeading(const QString& text, bool dark, QWidget* parent) {
  QLabel* l = PanelParts::label(text, AppTextStyles::bodySmall(dark, true).withWeight(700), parent);
  QFont f = l->font();
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  l->setFont(f);
  return l;
}

}  // namespace

namespace DocumentDates {
QString day(const QDateTime& value) { return AppDateUtils::formatInstant(value, QStringLiteral("MMMM dd, yyyy")); }
QString dayAndTime(const QDateTime& value) {
  return AppDateUtils::formatInstant(value, QStringLiteral("MMMM dd, yyyy, hh:mm a"));
}

// The context is a QPointer because the widget may be destroyed while a dialog is open; it is
// tested again after each co_await before further use. Leaving the calendar without a day ends the
// pick with no result, but leaving the clock without a time does not: the chosen day is then
// returned at 00:00.
QCoro::Task<std::optional<QDateTime>> pickDayAndTime(QPointer<QWidget> context, QDateTime start) {
  if (!context) co_return std::nullopt;
  start = TimeSyncService::sriLankaOfInstant(start);
  std::optional<DateTimeRange> initial = DateTimeRange{start, start};
  QCoro::Task<std::optional<DateTimeRange>> calendar =
      AppCalendarDialog::pick(context, initial, QDate(2000, 1, 1), QDate(2100, 1, 1), false);
  const std::optional<DateTimeRange> day = co_await std::move(calendar);
  if (!context || !day) co_return std::nullopt;
  QCoro::Task<std::optional<QTime>> clock = TimePickerDialog::pick(context, start.time());
  const std::optional<QTime> time = co_await std::move(clock);
  if (!context) co_return std::nullopt;
  // The time is rebuilt from hour and minute, which drops any seconds.
  co_return TimeSyncService::instantOfSriLanka(
      QDateTime(day->start.date(), time ? QTime(time->hour(), time->minute()) : QTime(0, 0)));
}

// Changes the day and keeps the time of day, so no clock is asked for. The range runs from 30 days
// before today to 730 days after, and stretches to include the current date. With today at
// 2025-03-05 it is 2025-02-03 to 2027-03-05; a current date of 2025-01-10 moves the start back to
// that day, so the initial selection stays within the range.
QCoro::Task<std::optional<QDateTime>> pickDayAround(QPointer<QWidget> context, QDateTime current, QDate today) {
  if (!context) co_return std::nullopt;
  current = TimeSyncService::sriLankaOfInstant(current);
  const QDate first = std::min(today.addDays(-30), current.date());
  const QDate last = std::max(today.addDays(730), current.date());
  std::optional<DateTimeRange> initial = DateTimeRange{current, current};
  QCoro::Task<std::optional<DateTimeRange>> calendar = AppCalendarDialog::pick(context, initial, first, last, false);
  const std::optional<DateTimeRange> day = co_await std::move(calendar);
  if (!context || !day) co_return std::nullopt;
  co_return TimeSyncService::instantOfSriLanka(QDateTime(day->start.date(), current.time()));
}
}  // namespace DocumentDates

// The date label stays empty until setIssueDate() is called.
IssueDateCard::IssueDateCard(std::function<void()> onPick, std::function<void()> onReset, bool isDark, QWidget* parent)
    : QFrame(parent), m_dark(isDark) {
  styleCard(this, QStringLiteral("issueDateCard"), isDark);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(12);
  row->addWidget(new IconView(LineIcon::calendar, Tokens::light().brand, 22, this));
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  text->addWidget(spacedHeading(QStringLiteral("DOCUMENT DATE"), isDark, this));
  m_date = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark).withWeight(600), this, Qt::AlignLeft, true);
  text->addWidget(m_date);
  row->addLayout(text, 1);
  m_reset = PanelParts::textButton(QStringLiteral("Reset"), TextColors::error(isDark), this);
  m_reset->setAccessibleName(QStringLiteral("Reset document date"));
  m_pick = PanelParts::textButton(QStringLiteral("Set Custom"), Tokens::light().brand, this);
  row->addWidget(m_reset);
  row->addWidget(m_pick);
  // The callback is copied into the connection, so it outlives the constructor's parameter. It is
  // tested first because calling an empty std::function throws.
  connect(m_pick, &QPushButton::clicked, this, [onPick] {
    if (onPick) onPick();
  });
  connect(m_reset, &QPushButton::clicked, this, [onReset] {
    if (onReset) onReset();
  });
}

// Without an issue date the card shows today marked "(Now)" and hides Reset, as there is nothing
// to undo. Here today is a plain calendar day, given midnight just to be formatted, so it goes
// through formatWith() and not the instant formatting used for a set date.
void IssueDateCard::setIssueDate(const std::optional<QDateTime>& issueDate, QDate today) {
  if (issueDate) {
    m_date->setText(DocumentDates::dayAndTime(*issueDate));
    m_date->setStyleSheet(QStringLiteral("color: %1;").arg(Tokens::light().brand.name()));
    m_pick->setText(QStringLiteral("Change"));
  } else {
    m_date->setText(AppDateUtils::formatWith(QDateTime(today, QTime(0, 0)), QStringLiteral("MMMM dd, yyyy")) +
                    QStringLiteral(" (Now)"));
    // Takes off the brand colour set in the other branch, which would otherwise remain after a
    // reset.
    m_date->setStyleSheet(QString());
    m_pick->setText(QStringLiteral("Set Custom"));
  }
  // Built after the text is set, so it follows the button: "Change document date" or "Set Custom
  // document date".
  m_pick->setAccessibleName(m_pick->text() + QStringLiteral(" document date"));
  PanelParts::showWhen(m_reset, issueDate.has_value());
}

DueDateCard::DueDateCard(std::function<void(bool)> onSwitch, std::function<void()> onPick, bool isDark, QWidget* parent)
    : QFrame(parent), m_dark(isDark) {
  styleCard(this, QStringLiteral("dueDateCard"), isDark);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 14, 16, 14);
  col->setSpacing(10);
  auto* top = new QHBoxLayout;
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  text->addWidget(
      PanelParts::label(QStringLiteral("Set Due Date"), AppTextStyles::bodyMedium(isDark).withWeight(700), this));
  m_subtitle = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark, true), this);
  text->addWidget(m_subtitle);
  top->addLayout(text, 1);
  auto* sw = new AppSwitch(this);
  sw->setCheckable(true);
  sw->setAccessibleName(QStringLiteral("Set Due Date"));
  m_switch = sw;
  top->addWidget(sw);
  col->addLayout(top);
  // Divider, heading, date and button share this one container, so setDueDate() can hide or show
  // them together.
  m_dateRow = new QWidget(this);
  auto* dateCol = new QVBoxLayout(m_dateRow);
  dateCol->setContentsMargins(0, 0, 0, 0);
  dateCol->addWidget(PanelParts::divider(isDark, m_dateRow));
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  row->addWidget(new IconView(LineIcon::calendar, Tokens::light().brand, 22, m_dateRow));
  auto* dateText = new QVBoxLayout;
  dateText->setSpacing(2);
  dateText->addWidget(spacedHeading(QStringLiteral("DUE DATE"), isDark, m_dateRow));
  m_date = PanelParts::label(
      QString(), AppTextStyles::bodyMedium(isDark).withWeight(700).withColor(Tokens::light().brand), m_dateRow);
  dateText->addWidget(m_date);
  row->addLayout(dateText, 1);
  m_pick = PanelParts::textButton(QStringLiteral("Change"), Tokens::light().brand, m_dateRow);
  m_pick->setAccessibleName(QStringLiteral("Change due date"));
  row->addWidget(m_pick);
  dateCol->addLayout(row);
  col->addWidget(m_dateRow);
  // toggled fires for clicks and for setChecked() alike; m_filling separates them so that onSwitch
  // hears only of changes not made by setDueDate().
  connect(sw, &QAbstractButton::toggled, this, [this, onSwitch](bool on) {
    if (!m_filling && onSwitch) onSwitch(on);
  });
  connect(m_pick, &QPushButton::clicked, this, [onPick] {
    if (onPick) onPick();
  });
}

// setChecked() emits toggled before it returns, so the flag needs to cover just that call. Without
// it the owner would be told of a value it had just set. The date is written even when there is
// none to show; its row is hidden then.
void DueDateCard::setDueDate(bool hasDueDate, const QDateTime& dueDate) {
  m_filling = true;
  m_switch->setChecked(hasDueDate);
  m_filling = false;
  m_subtitle->setText(hasDueDate ? QStringLiteral("Invoice has a due date")
                                 : QStringLiteral("No due date set (Optional)"));
  m_date->setText(DocumentDates::day(dueDate));
  PanelParts::showWhen(m_dateRow, hasDueDate);
}

// This card has neither a switch nor a reset: the date can be changed but not removed from here.
ExpiryDateCard::ExpiryDateCard(std::function<void()> onPick, bool isDark, QWidget* parent) : QFrame(parent) {
  styleCard(this, QStringLiteral("expiryDateCard"), isDark);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(12);
  row->addWidget(new IconView(LineIcon::calendar, Tokens::light().brand, 22, this));
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  text->addWidget(spacedHeading(QStringLiteral("EXPIRY DATE"), isDark, this));
  m_date =
      PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark).withWeight(700).withColor(Tokens::light().brand),
                        this, Qt::AlignLeft, true);
  text->addWidget(m_date);
  row->addLayout(text, 1);
  m_pick = PanelParts::textButton(QStringLiteral("Change"), Tokens::light().brand, this);
  m_pick->setAccessibleName(QStringLiteral("Change expiry date"));
  row->addWidget(m_pick);
  connect(m_pick, &QPushButton::clicked, this, [onPick] {
    if (onPick) onPick();
  });
}

// Shows the day without its time, whereas a set issue date is shown with both.
void ExpiryDateCard::setExpiryDate(const QDateTime& expiryDate) { m_date->setText(DocumentDates::day(expiryDate)); }
