/*
 * Supplies a back button for the app bar and a date range picker that translates between text
 * bounds and calendar days. Both are free functions that keep no state between calls.
 */
#include "features/pos/presentation/widgets/pos_history_screen/pos_page_parts.h"

#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/line_icons.h"

namespace PosPageParts {

AppBarElement backButton(AppRouter* router, QString fallback, const QColor& color) {
  // The factory may run after backButton has returned, so it captures copies, the colour included.
  // The router is a raw pointer and must outlive the button.
  return makeAppBarElement([router, fallback, color]() -> QWidget* {
    auto* back = new AppIconButton(QStringLiteral("Back"), LineIcon::chevronLeft, color, 40, 22);
    // Named as the bars' own back button: Escape, Alt+Left and the mouse's back
    // button press it.
    back->setObjectName(QStringLiteral("appBarBack"));
    QObject::connect(back, &QAbstractButton::clicked, back, [router, fallback] {
      if (router->canPop()) {
        router->pop();
      } else {
        router->go(fallback);
      }
    });
    return back;
  });
}

QCoro::Task<std::optional<std::pair<QDate, QDate>>> pickDays(QWidget* context, QString dateFrom, QString dateTo) {
  std::optional<DateTimeRange> initial;
  // The first ten characters are the day: "2024-03-05T18:30:00" gives 2024-03-05. Empty or
  // unreadable text gives an invalid date, and the calendar then opens without a range.
  const QDate from = QDate::fromString(dateFrom.left(10), Qt::ISODate);
  const QDate to = QDate::fromString(dateTo.left(10), Qt::ISODate);
  if (from.isValid() && to.isValid()) {
    DateTimeRange range;
    range.start = QDateTime(from, QTime(0, 0));
    range.end = QDateTime(to, QTime(0, 0));
    initial = range;
  }
  const QDate last = TimeSyncService::instance().nowLocal().addDays(365).date();
  QCoro::Task<std::optional<DateTimeRange>> dialog =
      AppCalendarDialog::pick(context, initial, QDate(2020, 1, 1), last, true);
  const std::optional<DateTimeRange> picked = co_await std::move(dialog);
  if (!picked) co_return std::nullopt;
  // The times are dropped; the second date is the last chosen day itself, not the day after it.
  co_return std::make_pair(picked->start.date(), picked->end.date());
}

}  // namespace PosPageParts
