/*
 * Builds a question as a panel of text with a row of buttons and returns the answer to a waiting
 * coroutine. ask creates the dialog and hands it to the overlay host; a click then closes it with
 * the choice's value, or with none, and ask resumes with that result.
 */
#include "features/pos/presentation/widgets/pos_history_screen/pos_choice_dialog.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/overlay_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PosChoiceDialog::PosChoiceDialog(const QString& title, const QStringList& lines, const QList<Choice>& choices,
                                 bool warning, bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), 20, false), m_title(title), m_lines(lines) {
  setObjectName(QStringLiteral("posChoiceDialog"));
  setMaximumWidth(480);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 22, 24, 20);
  column->setSpacing(12);
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  if (warning) head->addWidget(new IconView(LineIcon::warning, Tokens::light().warning, 24, this));
  head->addWidget(PanelParts::label(title, AppTextStyles::h3(isDark), this, Qt::AlignLeft, true), 1);
  column->addLayout(head);
  for (const QString& line : lines) {
    column->addWidget(PanelParts::label(line, AppTextStyles::bodyMedium(isDark), this, Qt::AlignLeft, true));
  }
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addStretch(1);
  QList<QWidget*> chain;
  for (const Choice& choice : choices) {
    QPushButton* b = nullptr;
    // Each look must set b, since the code after the switch uses it without a check; a new look
    // needs its own case here.
    switch (choice.look) {
      case Look::plain:
        b = PanelParts::textButton(choice.label, PanelParts::strongText(isDark), this);
        break;
      case Look::primary:
        b = PanelParts::filledButton(choice.label, Tokens::light().brand, this);
        break;
      case Look::danger:
        b = PanelParts::filledButton(choice.label, TextColors::error(false), this);
        break;
    }
    // This name is also the key that button() searches by.
    b->setAccessibleName(choice.label);
    // Copied because the click comes long after the loop's reference to the choice has ended.
    const QString value = choice.value;
    connect(b, &QPushButton::clicked, this, [this, value] {
      // An empty value closes without a result, so a choice cannot answer with an empty string.
      if (value.isEmpty()) {
        OverlayHost::dismiss(this);
      } else {
        OverlayHost::pop(this, value);
      }
    });
    row->addWidget(b);
    m_buttons << b;
    chain << b;
  }
  column->addLayout(row);
  PanelParts::setTabChain(chain);
}

// With two equal labels the first button is returned; an unknown label gives null.
QPushButton* PosChoiceDialog::button(const QString& label) const {
  for (QPushButton* b : m_buttons) {
    if (b->accessibleName() == label) return b;
  }
  return nullptr;
}

// The texts and choices are taken by value, so the coroutine's own frame holds them and the
// caller's may go away during the wait.
QCoro::Task<std::optional<QString>> PosChoiceDialog::ask(QWidget* context, QString title, QStringList lines,
                                                         QList<Choice> choices, bool warning) {
  OverlayOptions options;
  options.title = title;
  auto* dialog = new PosChoiceDialog(title, lines, choices, warning, PanelParts::isDark(context));
  co_return co_await OverlayHost::showDialog<QString>(context, dialog, options);
}
