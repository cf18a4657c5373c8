#pragma once

// The repair note (job slip) printed: the page-size chooser preset to the
// business's general PDF page size (closed without a choice: nothing), the
// note built for that size, then the print dialog with the job name
// "RepairNote_<number>.pdf". A failure is told as "Error generating PDF: …".
// The intake's preview and the job detail print through this one routine.

#include "features/repairs/data/models/repair_model.h"

#include <QCoroTask>

class ProviderContainer;
class QWidget;

namespace RepairSlipPrint {

// Nothing while no business profile is loaded. The print dialog opens also
// when the context closes meanwhile.
QCoro::Task<> print(QWidget* context, ProviderContainer& container, RepairModel job);

}  // namespace RepairSlipPrint
