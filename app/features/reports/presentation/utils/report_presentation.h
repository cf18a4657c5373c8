#pragma once

// What both reports screens show of the back end's report keys and values:
// labels made from keys, each report's icon, status choices and table columns,
// the text of a cell, the record screen a row opens, the catalogue's sections
// and the name a saved file is given. Tables keyed by report key; a key
// outside a table falls back as each function says.

#include "features/reports/domain/entities/report_entities.h"

#include "core/widgets/line_icon.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace reports {

// "cashSales" -> "Cash Sales", "IN_TRANSIT" -> "In Transit", "no_show" -> "No Show".
QString reportLabel(const QString& text);
// The report's icon (a document with a chart for a key outside the table).
LineIcon reportIcon(const QString& reportKey);
// The status filter's values; none for a key outside the table.
QStringList reportStatuses(const QString& reportKey);
// The table's columns: the listed keys the report has, in the table's order
// (the later of two columns of one key); a key outside the table: the first five.
QList<ReportColumn> compactReportColumns(const QString& reportKey, const QList<ReportColumn>& columns);
// The text of a cell: "—" for nothing; "date" as "dd MMM yyyy, HH:mm" (an
// instant in Sri Lanka time, a time without a zone or a date alone as it
// stands), else the text unchanged; "currency" with the code ("LKR 1,234.50")
// and "number" grouped with at most two decimals ("1,234.5"), else the text
// unchanged; any other type the value's text.
QString formatReportCell(const QJsonValue& value, const QString& type, const QString& currencyCode);
// The record screen of a row: the entity's path and the id as one encoded
// component; none without a navigation, with an empty id or an unknown entity.
std::optional<QString> reportRouteFor(const std::optional<ReportNavigation>& navigation);

// The fixed categories' labels ("sales" -> "Sales", "financial" -> "Finance");
// none for another category.
std::optional<QString> reportCategoryLabel(const QString& category);

struct ReportSection {
  QString category;
  QString label;
  QList<ReportDefinition> reports;
};
// The catalogue as shown: the reports the user may see whose title,
// description and category label (the raw key for another category) hold the
// search text (trimmed, in any case), grouped by category: the five fixed ones
// in their order, then the others in the order of their first report.
QList<ReportSection> reportSections(const QList<ReportDefinition>& catalog,
                                    const std::function<bool(const QString& permission)>& allowed,
                                    const QString& searchText);

// The saved file's name: the report key (only its letters, digits, "_" and "-";
// anything else becomes "_"), "_", the time as "yyyyMMdd_HHmmss" and ".pdf" for
// "pdf", else ".xlsx".
QString reportFileName(const QString& reportKey, const QString& format, const QDateTime& localTime);

}  // namespace reports
