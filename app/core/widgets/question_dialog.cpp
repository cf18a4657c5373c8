/*
 * Puts a question in a panel on the overlay host and waits for the answer. Each button closes the
 * panel with its own bool, which comes back to the awaiting coroutine as an optional.
 */
#include "core/widgets/question_dialog.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class QuestionDialogPanel : public SurfacePanel {
 public:
  QuestionDialogPanel(const YesNoQuestion& q, bool dark) : SurfacePanel(PanelParts::surface(dark), 18, false) {
    setObjectName(q.objectName);
    setMaximumWidth(460);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(12);
    TextStyle heading = AppTextStyles::h3(dark);
    // The question's own colour replaces only the heading's colour; its font stays.
    if (q.titleColor) heading = heading.withColor(*q.titleColor);
    col->addWidget(PanelParts::label(q.title, heading, this));
    col->addWidget(PanelParts::label(q.text, AppTextStyles::bodyMedium(dark, true), this, Qt::AlignLeft, true));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = PanelParts::textButton(q.cancel, PanelParts::mutedText(dark), this);
    auto* yes = PanelParts::filledButton(q.confirm, q.confirmColor, this);
    buttons->addWidget(cancel);
    buttons->addWidget(yes);
    col->addLayout(buttons);
    PanelParts::setTabChain({cancel, yes});
    connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, false); });
    connect(yes, &QPushButton::clicked, this, [this] { OverlayHost::pop(this, true); });
  }
};

}  // namespace

namespace QuestionDialog {

// The question is taken by value, so the coroutine owns it while suspended. The panel reads it
// only during construction, and the button handlers hold no reference to it.
QCoro::Task<bool> ask(QWidget* context, YesNoQuestion question, bool isDark) {
  OverlayOptions options;
  options.title = question.title;
  options.barrierDismissible = !question.buttonsOnly;
  const std::optional<bool> yes =
      co_await OverlayHost::showDialog<bool>(context, new QuestionDialogPanel(question, isDark), options);
  // Closing without a button leaves no value, which counts as no; only a value that is present and
  // true gives true.
  co_return yes&&* yes;
}

}  // namespace QuestionDialog
