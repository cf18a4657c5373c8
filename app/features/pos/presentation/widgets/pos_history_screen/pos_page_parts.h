#pragma once

// What the sales history and the analytics pages share: the app bar's back
// button and the range calendar of their custom-range chips (their scrolling
// areas refresh through the kit's PullToRefresh).

#include "core/widgets/app_bar_config.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class AppRouter;
class QAbstractScrollArea;
class QColor;
class QWidget;

namespace PosPageParts {

// Goes back when the page can, else to `fallback`.
[[nodiscard]] AppBarElement backButton(AppRouter* router, QString fallback, const QColor& color);

// The range calendar, opened on the days of the two bounds when both are set,
// with days from 1 January 2020 to a year past the server-corrected clock; the
// first and last day chosen, none when dismissed.
QCoro::Task<std::optional<std::pair<QDate, QDate>>> pickDays(QWidget* context, QString dateFrom, QString dateTo);

}  // namespace PosPageParts
