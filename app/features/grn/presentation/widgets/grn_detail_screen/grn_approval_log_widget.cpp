/*
 * Lays out a note's approval history as a card with one row for each event, built once in the
 * constructor from the entries passed in. Each row derives its icon and colour from the status the
 * note moved to, then adds the time, the person and an optional remark. Nothing updates the rows
 * later, so showing a changed log takes a new widget.
 */
#include "features/grn/presentation/widgets/grn_detail_screen/grn_approval_log_widget.h"

#include "features/grn/data/models/grn_model.h"
#include "features/grn/presentation/utils/grn_detail_rules.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_detail_parts.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/card.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace R = GrnDetailRules;

// Forwards to the shared rules, so the wording of roles is changed there and not here.
QString GrnApprovalLogWidget::formatRole(const QString& role) { return R::formatRole(role); }

GrnApprovalLogWidget::GrnApprovalLogWidget(const QList<GrnApprovalLogModel>& entries, bool isDark, QWidget* parent)
    : QWidget(parent) {
  using namespace GrnDetailParts;
  setObjectName(QStringLiteral("grnApprovalLog"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  CardFrame frame = card(isDark, "grnApprovalLogFrame", this);
  outer->addWidget(frame.card);
  if (entries.isEmpty()) {
    QLabel* none = PanelParts::label(QStringLiteral("No approval log events recorded yet."),
                                     AppTextStyles::bodyMedium(isDark, true), frame.card, Qt::AlignCenter);
    none->setObjectName(QStringLiteral("grnApprovalLogEmpty"));
    frame.column->addWidget(none);
    // Ends here so that an empty log shows only the sentence, without the heading and the wider
    // spacing.
    return;
  }
  frame.column->setSpacing(14);
  auto* head = new QHBoxLayout;
  head->setSpacing(Spacing::sm);
  head->addWidget(new IconView(LineIcon::history, PanelParts::strongText(isDark), 20, frame.card));
  head->addWidget(heading(QStringLiteral("Audit & Approval Timeline"), isDark, frame.card), 1);
  frame.column->addLayout(head);
  // Rows appear in the order of the list; there is no sorting here, so the caller decides whether
  // the oldest or the newest comes first.
  for (const GrnApprovalLogModel& entry : entries) {
    // Looks up the status text exactly as it was recorded. One lookup yields both icon and role,
    // which keeps the two matched.
    const ShownStatus step = StatusLooks::ofText<GrnApprovalStep>(entry.toStatus);
    const QColor color = StatusLooks::color(step.role, isDark);
    auto* row = new QWidget(frame.card);
    row->setObjectName(QStringLiteral("grnLogEntry"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(Spacing::md);
    // A copy, because the opaque colour is still needed for the icon and the status text.
    QColor tint = color;
    tint.setAlphaF(isDark ? 0.2 : 0.12);
    line->addWidget(new IconBadge(step.icon, color, tint, 36, 18, true, row), 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(Spacing::xs);
    auto* top = new QHBoxLayout;
    // Only this copy is made readable: "PENDING_APPROVAL" would become "PENDING APPROVAL". The
    // entry keeps its underscores, as the lookup above works on the recorded form.
    QString status = entry.toStatus;
    status.replace(QLatin1Char('_'), QLatin1Char(' '));
    // The stretch gives the status all the spare width and so pushes the time to the trailing end.
    top->addWidget(tinted(status, AppTextStyles::bodyMedium(isDark).withWeight(700), color, isDark, row), 1);
    top->addWidget(
        PanelParts::label(R::logTime(entry.performedAt), AppTextStyles::bodySmall(isDark, true), row, Qt::AlignRight));
    text->addLayout(top);
    QLabel* actor = PanelParts::label(R::logActor(entry), AppTextStyles::bodyMedium(isDark).withWeight(600), row,
                                      Qt::AlignLeft, true);
    actor->setObjectName(QStringLiteral("grnLogActor"));
    text->addWidget(actor);
    // Without a remark no inner box is made, which avoids an empty frame under the name.
    if (!entry.note.isEmpty()) {
      CardFrame box = card(isDark, "grnLogNote", row);
      box.column->setContentsMargins(Spacing::md, Spacing::sm, Spacing::md, Spacing::sm);
      QLabel* note =
          PanelParts::label(entry.note, AppTextStyles::bodySmall(isDark, true), box.card, Qt::AlignLeft, true);
      italic(note);
      box.column->addWidget(note);
      text->addWidget(box.card);
    }
    line->addLayout(text, 1);
    // Has to come after the status was made readable and the actor label was filled, as it joins
    // both: a screen reader gets "status, actor" for the row. Time and remark are not part of this
    // name.
    row->setAccessibleName(status + QStringLiteral(", ") + actor->text());
    frame.column->addWidget(row);
  }
}
