#pragma once

// How the repair screens name a job status; its colour on every page is its
// row of the job status table (repair_model.h), grey outside it.

#include "features/repairs/data/models/repair_model.h"

#include <QString>

namespace RepairStatusUtils {

// The status's label: the list's label of a known status ("At Workshop");
// another status with its underscores as blanks and each word capitalised
// ("sent_to_handover" reads "Sent To Handover").
[[nodiscard]] QString label(const WireStatus<RepairJobStatus>& status);
[[nodiscard]] QString label(const QString& status);
// The customer page's repair tab: the table's label; a status outside it reads
// in upper case.
[[nodiscard]] QString ledgerLabel(const QString& status);

}  // namespace RepairStatusUtils
