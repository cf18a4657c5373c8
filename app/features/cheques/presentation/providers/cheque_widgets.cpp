#include "features/cheques/presentation/providers/cheque_widgets.h"

#include "features/cheques/presentation/widgets/cheque_bounce_warning_dialog.h"
#include "features/cheques/presentation/widgets/cheque_status_badge.h"

namespace {

QWidget* makeBadge(const QString& status, QWidget* parent) { return new ChequeStatusBadge(status, parent); }

}  // namespace

const Provider<ChequeWidgets> chequeWidgetsProvider("chequeWidgetsProvider", [](Ref&) {
  return std::make_shared<ChequeWidgets>(&ChequeBounceWarningDialog::show, &makeBadge);
});
