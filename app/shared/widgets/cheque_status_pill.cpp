/*
 * Sets up the shared status pill for a cheque, with the look taken from the status text through
 * ChequeStatus.
 */
#include "shared/widgets/cheque_status_pill.h"

#include "core/widgets/status_pill.h"
#include "shared/models/cheque_status.h"

// A thin border in the text colour around the pale fill.
StatusPill* ChequeStatusPill::make(const QString& status, QWidget* parent) {
  StatusPill::Options options;
  options.pale = true;
  options.look.outline = 0.2;
  options.look.radius = 11;
  options.look.padding = QStringLiteral("3px 10px");
  options.accessiblePrefix = QStringLiteral("Cheque status ");
  auto* pill = new StatusPill(StatusLooks::ofText<ChequeStatus>(status), options, parent);
  pill->setObjectName(QStringLiteral("chequeStatusPill"));
  pill->setAlignment(Qt::AlignCenter);
  // Starts from the pill's own font, so its family is kept while size, weight and letter spacing
  // change.
  QFont f = pill->font();
  f.setPointSize(11);
  f.setBold(true);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
  pill->setFont(f);
  return pill;
}
