/*
 * Lays out a device's condition, accessories and three texts, and lets the two notes be edited
 * through a dialog. The constructor fills the section once from a copy of the device; there is no
 * setter, so new data needs a new section. Resizing only turns the row of three columns into a
 * stack and back. A tap on a notes column goes through editNotes() to a detached coroutine, which
 * opens the dialog and passes the saved text to the callback. The labels here are not changed by a
 * save.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_details_section.h"

#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/edit_notes_dialog.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/tap_frame.h"
#include "core/widgets/tint_panel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QResizeEvent>

namespace {

// The bound is inclusive: a width of 420 gives columns side by side, 419 stacks them.
constexpr int kSideBySideWidth = 420;

QString detailsValue(const QString& text) { return text.isEmpty() ? QStringLiteral("-") : text; }

// An invalid colour means "keep the style's own colour", which the accessories chip uses. The
// caption brings its own colon and space, so caption and value can be joined as they are for the
// accessible name.
QWidget* detailsChip(LineIcon icon, const QString& caption, const QString& value, const QColor& valueColor,
                     bool valueBold, bool isDark, QWidget* parent) {
  TintPanel::Look look;
  look.fill = ThemeColors::quietFill(isDark);
  look.radius = 8;
  auto* chip = new TintPanel(look, parent);
  auto* row = new QHBoxLayout(chip);
  row->setContentsMargins(8, 4, 10, 4);
  row->setSpacing(6);
  row->addWidget(new IconView(icon, PanelParts::mutedText(isDark), 14, chip));
  row->addWidget(PanelParts::label(caption, AppTextStyles::bodySmall(isDark, true), chip));
  TextStyle style = AppTextStyles::bodySmall(isDark);
  if (valueBold) style = style.withWeight(700);
  if (valueColor.isValid()) style = style.withColor(valueColor);
  row->addWidget(PanelParts::label(value, style, chip));
  chip->setAccessibleName(caption + value);
  return chip;
}

}  // namespace

RepairItemDetailsSection::RepairItemDetailsSection(const RepairItemModel& item, bool isDark,
                                                   OnNotesChanged onItemNotesChanged, QWidget* parent)
    : QWidget(parent), m_item(item), m_dark(isDark), m_onNotes(std::move(onItemNotesChanged)) {
  setObjectName(QStringLiteral("repairItemDetailsSection"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  // With neither condition nor accessories no chip area is created, so the column has no empty row
  // and no extra spacing above the divider.
  if (!item.condition.isEmpty() || !item.accessories.isEmpty()) {
    auto* chips = new QWidget(this);
    auto* flow = new FlowLayout(chips, 8, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    if (!item.condition.isEmpty()) {
      flow->addWidget(detailsChip(LineIcon::infoCircle, QStringLiteral("Condition: "), item.condition,
                                  ThemeColors::successText(isDark), true, isDark, chips));
      m_chipTexts << QStringLiteral("Condition: ") + item.condition;
    }
    if (!item.accessories.isEmpty()) {
      const QString joined = item.accessories.join(QStringLiteral(", "));
      flow->addWidget(
          detailsChip(LineIcon::desktop, QStringLiteral("Accessories: "), joined, QColor(), false, isDark, chips));
      m_chipTexts << QStringLiteral("Accessories: ") + joined;
    }
    col->addWidget(chips);
  }
  col->addWidget(PanelParts::divider(isDark, this));
  // The starting direction must agree with m_sideBySide, which starts as true. arrange() returns
  // early when the two states match, so a different start here would never be corrected on a wide
  // section.
  m_columns = new QBoxLayout(QBoxLayout::LeftToRight);
  m_columns->setSpacing(12);
  // The reported issue is never editable, so no tap frame is made and the null pointer for it is
  // not written to. The equal stretch of 1 shares the width evenly among the three columns.
  m_columns->addWidget(column(QStringLiteral("Reported Issues"), item.issueDescription, false, nullptr, &m_issue), 1);
  // The test uses m_onNotes because the constructor's own parameter has been moved from and can no
  // longer tell whether an operation was given.
  m_columns->addWidget(
      column(QStringLiteral("Resolution / Work Done"), item.resolutionNotes, bool(m_onNotes), &m_resTap, &m_resolution),
      1);
  m_columns->addWidget(
      column(QStringLiteral("Diagnostic Notes"), item.diagnosticNotes, bool(m_onNotes), &m_diagTap, &m_diagnostic), 1);
  col->addLayout(m_columns);
}

// Builds one captioned text. An editable column sits in a tap frame and hands that frame back
// through tap; otherwise tap is left untouched, so notesTap() returns null for it. The value label
// is handed back in both cases, because values() reads it.
QWidget* RepairItemDetailsSection::column(const QString& label, const QString& value, bool editable, TapFrame** tap,
                                          QLabel** valueLabel) {
  QWidget* holder = nullptr;
  if (editable) {
    // The caption decides which note a tap edits. It must stay equal to the one passed in the
    // constructor, or a tap on the diagnostic notes would open the resolution notes.
    const bool diagnostic = label == QLatin1String("Diagnostic Notes");
    auto* frame = new TapFrame([this, diagnostic] { editNotes(diagnostic); }, this);
    frame->setAccessibleName(QStringLiteral("Edit ") + label);
    frame->setCursor(Qt::PointingHandCursor);
    *tap = frame;
    holder = frame;
  } else {
    holder = new QWidget(this);
  }
  auto* col = new QVBoxLayout(holder);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  auto* head = new QHBoxLayout;
  head->setSpacing(4);
  head->addWidget(PanelParts::label(label, AppTextStyles::bodySmall(m_dark, true).withSize(11), holder));
  if (editable) head->addWidget(new IconView(LineIcon::pencil, PanelParts::mutedText(m_dark), 12, holder));
  head->addStretch();
  col->addLayout(head);
  *valueLabel = PanelParts::label(detailsValue(value), AppTextStyles::bodySmall(m_dark), holder, Qt::AlignLeft, true);
  col->addWidget(*valueLabel);
  // The stretch keeps caption and text at the top when a neighbouring column is taller.
  col->addStretch();
  return holder;
}

void RepairItemDetailsSection::arrange(int width) {
  const bool side = width >= kSideBySideWidth;
  // Resize events arrive for each new width, but the layout is touched only when the width crosses
  // the bound.
  if (side == m_sideBySide) return;
  m_sideBySide = side;
  m_columns->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void RepairItemDetailsSection::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange(event->size().width());
}

QStringList RepairItemDetailsSection::values() const {
  return {m_issue->text(), m_resolution->text(), m_diagnostic->text()};
}

void RepairItemDetailsSection::editNotes(bool diagnostic) {
  if (!m_onNotes) return;
  runDetached(editTask(QPointer<RepairItemDetailsSection>(this), diagnostic), "RepairItemDetailsSection.editNotes");
}

// Static, with a guarded pointer instead of "this", because the task runs detached and the section
// may be deleted while the dialog is open, for example when the card replaces it. All that a save
// needs is copied out before the first wait.
QCoro::Task<> RepairItemDetailsSection::editTask(QPointer<RepairItemDetailsSection> self, bool diagnostic) {
  if (!self) co_return;
  const RepairItemModel item = self->m_item;
  const OnNotesChanged onNotes = self->m_onNotes;
  const QString title = diagnostic ? QStringLiteral("Diagnostic Notes") : QStringLiteral("Resolution / Work Done");
  const QString initial = diagnostic ? item.diagnosticNotes : item.resolutionNotes;
  // The callback takes both notes, diagnostic first, so the one not edited is sent along as it was
  // when the dialog opened. Saving "Screen ok" as diagnostic note reports "Screen ok" and the old
  // resolution notes.
  EditNotesDialog::OnSave onSave = [item, onNotes, diagnostic](const QString& text) {
    onNotes(item, diagnostic ? text : item.diagnosticNotes, diagnostic ? item.resolutionNotes : text);
  };
  QCoro::Task<> dialog = EditNotesDialog::open(self, title, initial, self->m_dark, std::move(onSave));
  co_await std::move(dialog);
}
