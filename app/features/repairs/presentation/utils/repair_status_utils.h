#pragma once

// How the repair screens show a job status: its label and the colours of the
// three places that show it. The job list's cards and rows match the status
// exactly; the detail screen's status chip (getStatusColor) and the customer
// page's repair tab read it in lower case, each with its own colour table.
// Every colour is a shade of the vivid palette; a status outside a table is grey.

#include "features/repairs/data/models/repair_model.h"

#include <QColor>
#include <QString>

namespace RepairStatusUtils {

// The status's label: the list's label of a known status ("At Workshop");
// another status with its underscores as blanks and each word capitalised
// ("sent_to_handover" reads "Sent To Handover").
[[nodiscard]] QString label(const WireStatus<RepairJobStatus>& status);
[[nodiscard]] QString label(const QString& status);
// The colour of the job list's cards and rows (exact, case-sensitive).
[[nodiscard]] QColor listColor(const QString& status);
// The colour of the detail screen's status chip (the status in lower case).
[[nodiscard]] QColor getStatusColor(const QString& status);
// The customer page's repair tab: label and colour (the status in lower
// case); a status outside its table reads in upper case.
[[nodiscard]] QString ledgerLabel(const QString& status);
[[nodiscard]] QColor ledgerColor(const QString& status);

}  // namespace RepairStatusUtils
