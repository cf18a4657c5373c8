/*
 * Puts up a modal progress card without making the caller wait: show() starts the dialog's
 * coroutine detached and keeps just a guarded pointer to the card, through which dismiss() closes
 * it later.
 */
#include "shared/widgets/loading_dialog.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

class LoadingCard : public SurfacePanel {
 public:
  explicit LoadingCard(bool dark) : SurfacePanel(PanelParts::surface(dark), 16, false) {
    setObjectName(QStringLiteral("loadingDialog"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 20, 28, 20);
    row->setSpacing(16);
    row->addWidget(new ProgressRing(QStringLiteral("Generating PDF..."), 24, Tokens::light().brand, this));
    row->addWidget(PanelParts::label(QStringLiteral("Generating PDF..."), AppTextStyles::bodyLarge(dark), this));
  }
};

// Drops the dialog's bool result, as nobody waits for an answer. The options come by value, so the
// coroutine holds its own copy.
QCoro::Task<> openCard(QWidget* context, QWidget* card, OverlayOptions options) {
  co_await OverlayHost::showDialog<bool>(context, card, std::move(options));
}

}  // namespace

void LoadingDialog::show(QWidget* context) {
  // Closes the card of an earlier show() first; once m_content is overwritten, this object could
  // no longer reach it.
  dismiss();
  m_showing = true;
  auto* card = new LoadingCard(PanelParts::isDark(context));
  m_content = card;
  OverlayOptions options;
  options.title = QStringLiteral("Generating PDF...");
  options.barrierDismissible = false;
  options.escapeDismissible = false;
  runDetached(openCard(context, card, options), "LoadingDialog.show");
}

void LoadingDialog::dismiss() {
  m_showing = false;
  // The QPointer is null if the card has already been destroyed, so only a live card is passed on.
  if (QWidget* content = m_content.data()) OverlayHost::dismiss(content);
  m_content = nullptr;
}
