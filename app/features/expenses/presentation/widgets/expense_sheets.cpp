/*
 * Builds two bottom sheets as a column of labels, rows and buttons, and runs each one as a
 * coroutine. A static show makes the panel, hands it to OverlayHost and suspends; a button click
 * pops the overlay with a result, show resumes with it, and only then does the caller's callback
 * run. The result type has to agree at both ends: the details sheet pops and awaits a QString, the
 * delete sheet a bool.
 */
#include "features/expenses/presentation/widgets/expense_sheets.h"

#include "features/expenses/presentation/utils/expense_texts.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The stretch between caption and value takes the spare width, which pushes the value to the right
// edge. The returned row belongs to no layout until the caller adds it to one.
QHBoxLayout* expenseSheetRow(const QString& label, QWidget* value, bool isDark, QWidget* parent) {
  auto* row = new QHBoxLayout;
  row->addWidget(PanelParts::label(label, AppTextStyles::bodyMedium(isDark, true), parent));
  row->addStretch();
  row->addWidget(value);
  return row;
}

// Both buttons get stretch 1, so they share the width evenly whatever their texts are. The first
// argument is on the left and also comes first in the tab chain.
QHBoxLayout* expenseButtonPair(QPushButton* a, QPushButton* b) {
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  for (QPushButton* button : {a, b}) {
    button->setMinimumHeight(46);
    row->addWidget(button, 1);
  }
  PanelParts::setTabChain({a, b});
  return row;
}

}  // namespace

// A row goes into the column and its caption into m_rows in the same step, so rowLabels follows
// the order on screen; a new row has to do both. An expense with notes but no location gives
// "Amount", "Date", "Notes".
ExpenseDetailsBottomSheet::ExpenseDetailsBottomSheet(const ExpenseModel& e, const QString& symbol, bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), 20, true) {
  setObjectName(QStringLiteral("expenseDetailsSheet"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(24, 12, 24, 24);
  col->setSpacing(14);
  col->addWidget(new DragHandle(isDark, this), 0, Qt::AlignHCenter);
  auto* head = new QHBoxLayout;
  auto* title = PanelParts::label(e.title, AppTextStyles::h3(isDark), this, Qt::AlignLeft, true);
  title->setObjectName(QStringLiteral("expenseSheetTitle"));
  head->addWidget(title, 1);
  // The colour comes from the light tokens whatever isDark says, so the category has one brand
  // colour in both modes.
  auto* category =
      PanelParts::label(e.category, AppTextStyles::bodySmall(isDark).withColor(Tokens::light().brand), this);
  // Stretch 0 leaves the spare width to the title, and the top alignment keeps the category at the
  // upper edge when the title is the taller of the two.
  head->addWidget(category, 0, Qt::AlignTop);
  col->addLayout(head);
  col->addWidget(PanelParts::divider(isDark, this));

  auto* amount =
      PanelParts::label(amountText(e.amount, symbol),
                        AppTextStyles::bodyLarge(isDark).withColor(Tokens::light().danger).withWeight(700), this);
  amount->setObjectName(QStringLiteral("expenseSheetAmount"));
  col->addLayout(expenseSheetRow(QStringLiteral("Amount"), amount, isDark, this));
  m_rows << QStringLiteral("Amount");
  auto* day = PanelParts::label(ExpenseTexts::dayText(e.expenseDate), AppTextStyles::bodyMedium(isDark), this);
  day->setObjectName(QStringLiteral("expenseSheetDate"));
  col->addLayout(expenseSheetRow(QStringLiteral("Date"), day, isDark, this));
  m_rows << QStringLiteral("Date");
  // The name is optional and may also be empty text. Both cases drop the row, and the first test
  // has to come before the dereference.
  if (e.locationName && !e.locationName->isEmpty()) {
    auto* branch = PanelParts::label(*e.locationName, AppTextStyles::bodyMedium(isDark).withWeight(600), this);
    col->addLayout(expenseSheetRow(QStringLiteral("Branch"), branch, isDark, this));
    m_rows << QStringLiteral("Branch");
  }
  // Notes get a filled box under their caption instead of a caption and value row. The text label
  // is a child of the box, so it goes away with it.
  if (!e.notes.isEmpty()) {
    col->addWidget(PanelParts::label(QStringLiteral("Notes"), AppTextStyles::bodyMedium(isDark, true), this));
    auto* box = new SurfacePanel(PanelParts::fieldFill(isDark), 10, false, this);
    auto* boxCol = new QVBoxLayout(box);
    boxCol->setContentsMargins(12, 10, 12, 10);
    boxCol->addWidget(PanelParts::label(e.notes, AppTextStyles::bodyMedium(isDark), box, Qt::AlignLeft, true));
    col->addWidget(box);
    m_rows << QStringLiteral("Notes");
  }
  m_delete =
      PanelParts::outlinedButton(QStringLiteral("Delete"), TextColors::error(isDark), TextColors::error(isDark), this);
  m_delete->setIcon(LineIcons::icon(LineIcon::trash, TextColors::error(isDark), 16));
  m_edit = PanelParts::filledButton(QStringLiteral("Edit"), Tokens::light().brand, this);
  m_edit->setIcon(LineIcons::icon(LineIcon::pencil, ThemeColors::kOnAccent, 16));
  col->addLayout(expenseButtonPair(m_delete, m_edit));
  // The texts popped here are the ones show compares with. If one side is changed alone, the sheet
  // still closes but no action runs. Passing this as the context object ends the connection when
  // the sheet is destroyed.
  connect(m_delete, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, QStringLiteral("delete")); });
  connect(m_edit, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, QStringLiteral("edit")); });
  // Keyboard focus is asked for on Edit, although Delete comes first in the tab chain.
  m_edit->setFocus();
}

// Nothing is put between symbol and number, so a currency that needs a gap must bring it in its
// symbol.
QString ExpenseDetailsBottomSheet::amountText(double amount, const QString& symbol) {
  return symbol + ExpenseTexts::plainAmount(amount);
}

// The callbacks are taken by value, so the coroutine frame keeps its own copies while the sheet is
// open. As references they could be gone by the time the wait ends.
QCoro::Task<> ExpenseDetailsBottomSheet::show(QWidget* context, QString symbol, ExpenseModel expense, bool isDark,
                                              std::function<void()> onDelete, std::function<void()> onEdit) {
  OverlayOptions options;
  options.title = QStringLiteral("Expense Details");
  options.maxWidth = 640;
  QCoro::Task<std::optional<QString>> opening =
      OverlayHost::showBottomSheet<QString>(context, new ExpenseDetailsBottomSheet(expense, symbol, isDark), options);
  // No pointer to the panel is kept, so nothing after this wait depends on the panel still
  // existing.
  const std::optional<QString> chosen = co_await std::move(opening);
  // An empty optional equals neither text, so a sheet closed without a choice passes both tests
  // untouched. The callback is tested as well, because calling an empty std::function throws.
  if (chosen == QStringLiteral("delete") && onDelete) onDelete();
  if (chosen == QStringLiteral("edit") && onEdit) onEdit();
}

DeleteExpenseBottomSheet::DeleteExpenseBottomSheet(const ExpenseModel& e, bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), 20, true) {
  setObjectName(QStringLiteral("deleteExpenseSheet"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(24, 12, 24, 24);
  col->setSpacing(14);
  col->addWidget(new DragHandle(isDark, this), 0, Qt::AlignHCenter);
  col->addWidget(new IconView(LineIcon::trash, TextColors::error(isDark), 48, this), 0, Qt::AlignHCenter);
  col->addWidget(PanelParts::label(QStringLiteral("Delete Expense"), AppTextStyles::h3(isDark).withWeight(800), this,
                                   Qt::AlignCenter));
  auto* line = PanelParts::label(question(e), AppTextStyles::bodyMedium(isDark, true), this, Qt::AlignCenter, true);
  line->setObjectName(QStringLiteral("deleteExpenseQuestion"));
  col->addWidget(line);
  m_cancel = PanelParts::outlinedButton(QStringLiteral("Cancel"), PanelParts::neutralBorder(isDark),
                                        PanelParts::strongText(isDark), this);
  m_confirm = PanelParts::filledButton(QStringLiteral("Delete"), TextColors::error(isDark), this);
  col->addLayout(expenseButtonPair(m_cancel, m_confirm));
  // The results are plain bools because show awaits a bool; popping a text here, as the details
  // sheet does, would not match.
  connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
  connect(m_confirm, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
  // Focus is asked for on Cancel, so that a key press made at once dismisses the question and does
  // not confirm it.
  m_cancel->setFocus();
}

// The title goes in unchanged, with any quotes of its own. The amount has no currency, since this
// sheet is never given a symbol.
QString DeleteExpenseBottomSheet::question(const ExpenseModel& e) {
  return QStringLiteral("Are you sure you want to delete \"") + e.title + QStringLiteral("\" of ") +
         ExpenseTexts::plainAmount(e.amount) + QLatin1Char('?');
}

QCoro::Task<> DeleteExpenseBottomSheet::show(QWidget* context, ExpenseModel expense, bool isDark,
                                             std::function<void()> onConfirm) {
  OverlayOptions options;
  options.title = QStringLiteral("Delete Expense");
  options.maxWidth = 560;
  QCoro::Task<std::optional<bool>> opening =
      OverlayHost::showBottomSheet<bool>(context, new DeleteExpenseBottomSheet(expense, isDark), options);
  const std::optional<bool> yes = co_await std::move(opening);
  // Cancel gives false and closing without an answer gives no value; value_or folds both into "do
  // nothing".
  if (yes.value_or(false) && onConfirm) onConfirm();
}
