/*
 * Puts two existing pieces behind one provider: the bounce warning dialog and a bold status pill
 * built here. A form that reads the provider gets both as plain function pointers and needs
 * neither widget's header.
 */
#include "features/cheques/presentation/providers/cheque_widgets.h"

#include "features/cheques/data/models/cheque_status.h"
#include "features/cheques/presentation/widgets/cheque_bounce_warning_dialog.h"

#include "core/widgets/status_pill.h"

namespace {

// The status upper-cased in bold on the pale fill of its look, with a thin
// border in the text colour.
QWidget* makeChequeStatusPill(const QString& status, QWidget* parent) {
  StatusPill::Options options;
  options.pale = true;
  options.look.outline = 0.2;
  options.look.radius = 11;
  options.look.padding = QStringLiteral("3px 10px");
  options.accessiblePrefix = QStringLiteral("Cheque status ");
  auto* pill = new StatusPill(StatusLooks::ofText<ChequeStatus>(status), options, parent);
  pill->setObjectName(QStringLiteral("chequeStatusPill"));
  pill->setAlignment(Qt::AlignCenter);
  QFont f = pill->font();
  f.setPointSize(11);
  f.setBold(true);
  // Absolute spacing adds half a pixel between letters, whatever the font size.
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
  pill->setFont(f);
  return pill;
}

}  // namespace

// Both functions must match the pointer types in ChequeWidgets exactly, parameter for parameter,
// or this line does not compile.
const Provider<ChequeWidgets> chequeWidgetsProvider("chequeWidgetsProvider", [](Ref&) {
  return std::make_shared<ChequeWidgets>(&ChequeBounceWarningDialog::show, &makeChequeStatusPill);
});
