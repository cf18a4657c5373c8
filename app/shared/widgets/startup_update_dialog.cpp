/*
 * Builds every label, bar and button of the update dialog once, then shows, hides and refills them
 * from the update service's state. The constructor reads the service, wires the buttons,
 * subscribes to the provider and ends with a first colour pass and render, so the content is
 * complete before it is shown. Clicks only call the service or close the dialog; what changes on
 * screen comes back through the subscription and render(). Colours take a separate path through
 * applyColors(), which is also handed to the theme follower. open() puts the widget into an
 * overlay and waits there until it closes.
 */
#include "shared/widgets/startup_update_dialog.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/services/update_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/overlay_host.h"
#include "shared/widgets/update_texts.h"
#include "shared/widgets/update_widgets_p.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPushButton* makeButton(const QString& text, const QString& name, bool secondary, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  // The style sheet set in applyColors() selects on this property: true gives the transparent text
  // look, false leaves the button with the style it inherits.
  button->setProperty("secondary", secondary);
  return button;
}

}  // namespace

StartupUpdateDialog::StartupUpdateDialog(ProviderContainer& container, QWidget* parent)
    : QFrame(parent), m_service(container.readShared(updateServiceProvider)) {
  setObjectName(QStringLiteral("startupUpdateDialog"));
  setProperty("card", true);
  setMaximumWidth(kMaxWidth);
  // With kMaxWidth at 440 this gives 360; qMin keeps the minimum from passing the maximum if
  // kMaxWidth is ever set below 360.
  setMinimumWidth(qMin(kMaxWidth, 360));
  // The Maximum policy makes the size hint the upper limit for the height, so a layout does not
  // stretch the card beyond its content.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 20);
  column->setSpacing(10);

  m_title = new QLabel(this);
  m_title->setObjectName(QStringLiteral("dialogTitle"));
  m_version = new QLabel(this);
  m_version->setObjectName(QStringLiteral("dialogVersion"));
  m_size = new QLabel(this);
  m_size->setObjectName(QStringLiteral("dialogSize"));
  m_notes = new QLabel(this);
  m_notes->setObjectName(QStringLiteral("dialogNotes"));
  m_notes->setWordWrap(true);
  m_progress = new QProgressBar(this);
  m_progress->setObjectName(QStringLiteral("dialogProgress"));
  m_progress->setTextVisible(false);
  m_progress->setFixedHeight(6);
  m_progressText = new QLabel(this);
  m_progressText->setObjectName(QStringLiteral("dialogProgressText"));
  m_ready = new QLabel(QStringLiteral("The update is verified. Install it now, or install it automatically "
                                      "before the app opens next time."),
                       this);
  m_ready->setObjectName(QStringLiteral("dialogReady"));
  m_ready->setWordWrap(true);
  m_error = new QLabel(this);
  m_error->setObjectName(QStringLiteral("dialogError"));
  m_error->setWordWrap(true);
  column->addWidget(m_title);
  column->addWidget(m_version);
  column->addWidget(m_size);
  column->addWidget(m_notes);
  column->addWidget(m_progress);
  column->addWidget(m_progressText);
  column->addWidget(m_ready);
  column->addWidget(m_error);
  column->addSpacing(8);

  auto* actions = new QHBoxLayout;
  actions->setSpacing(8);
  actions->addStretch(1);
  m_later = makeButton(QStringLiteral("Later"), QStringLiteral("later"), true, this);
  m_installLater = makeButton(QStringLiteral("Install Later"), QStringLiteral("installLater"), true, this);
  m_tryAgain = makeButton(QStringLiteral("Try Again"), QStringLiteral("tryAgain"), false, this);
  m_download = makeButton(QStringLiteral("Download Update"), QStringLiteral("downloadUpdate"), false, this);
  m_openDownload = makeButton(QStringLiteral("Open Download"), QStringLiteral("openDownload"), false, this);
  m_installNow = makeButton(QStringLiteral("Install Now"), QStringLiteral("installNow"), false, this);
  // All six buttons stay in the row for good and render() picks the visible ones. A hidden widget
  // takes no space in a Qt layout, so the remaining ones close up at the right, behind the
  // stretch.
  for (QPushButton* button : {m_later, m_installLater, m_tryAgain, m_download, m_openDownload, m_installNow}) {
    actions->addWidget(button);
  }
  column->addLayout(actions);

  // The handlers hold the service weakly and lock it for each click, so a connection alone does
  // not prolong its life; m_service is the dialog's owning reference.
  const std::weak_ptr<UpdateService> service = m_service;
  connect(m_later, &QPushButton::clicked, this, [this] { close(); });
  connect(m_installLater, &QPushButton::clicked, this, [this, service] {
    if (auto s = service.lock()) s->installLater();
    close();
  });
  // Shared by "Download Update" and "Try Again": a retry is simply another downloadUpdate() call.
  // A click handler cannot await the task, so it runs detached.
  const auto download = [service] {
    if (auto s = service.lock()) runDetached(s->downloadUpdate(), "StartupUpdateDialog");
  };
  connect(m_tryAgain, &QPushButton::clicked, this, download);
  connect(m_download, &QPushButton::clicked, this, download);
  connect(m_openDownload, &QPushButton::clicked, this, [service] {
    if (auto s = service.lock()) s->openMajorDownload();
  });
  connect(m_installNow, &QPushButton::clicked, this, [service] {
    if (auto s = service.lock()) runDetached(s->installUpdate(), "StartupUpdateDialog");
  });

  // Listening starts after all widgets exist, because render() writes to them without null checks.
  m_subscription = container.listen(updateServiceProvider, [this] { render(); });
  new update_widgets::ThemeFollower(this, [this] { applyColors(); });
  applyColors();
  render();
}

StartupUpdateDialog::~StartupUpdateDialog() = default;

// The title and the dismissal rules are taken from the state once, at opening; later changes reach
// only the dialog's own widgets. The constructor has already rendered, so m_title holds its text
// here. For an optional release with outsideTapDismisses false, Escape closes the dialog and an
// outside click does not; for a mandatory one both are off, whatever the caller passes.
QCoro::Task<> StartupUpdateDialog::open(QWidget* context, ProviderContainer& container, bool outsideTapDismisses) {
  auto* dialog = new StartupUpdateDialog(container);
  const bool mandatory = dialog->m_service->state().mandatory;
  OverlayOptions options;
  options.title = dialog->m_title->text();
  options.barrierDismissible = outsideTapDismisses && !mandatory;
  options.escapeDismissible = !mandatory;
  co_await OverlayHost::showDialog<bool>(context, dialog, options);
}

void StartupUpdateDialog::close() {
  // Closing while not in an overlay (a dialog shown on its own) hides it.
  if (!OverlayHost::dismiss(this)) hide();
}

// Depends on the theme alone and not on the update state, which keeps the styling out of render()
// and its frequent progress updates.
void StartupUpdateDialog::applyColors() {
  const bool dark = Tokens::of(this).isDark;
  update_widgets::applyTextStyle(m_title, AppTextStyles::h2(dark));
  update_widgets::applyTextStyle(m_version,
                                 AppTextStyles::bodyMedium(dark).withColor(Tokens::light().brand).withWeight(700));
  update_widgets::applyTextStyle(m_size, AppTextStyles::bodySmall(dark, true));
  update_widgets::applyTextStyle(m_notes, AppTextStyles::bodyMedium(dark));
  update_widgets::applyTextStyle(m_progressText, AppTextStyles::bodySmall(dark));
  update_widgets::applyTextStyle(m_ready, AppTextStyles::bodyMedium(dark));
  update_widgets::applyTextStyle(m_error, AppTextStyles::bodyMedium(dark).withColor(Tokens::light().danger));
  const QString track = (Tokens::of(dark).border).name();
  // The radius of 3px is half the bar's fixed height of 6, which rounds its ends fully; change the
  // two together.
  update_widgets::setStyleSheetIfChanged(
      m_progress, QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                 " QProgressBar::chunk { background: %2; border-radius: 3px; }")
                      .arg(track, Tokens::light().brand.name()));
  // Secondary actions read as text buttons beside the filled ones.
  update_widgets::setStyleSheetIfChanged(
      this, QStringLiteral("QPushButton[secondary=\"true\"] { background: transparent; color: %1;"
                           " padding: 10px 16px; }"
                           " QPushButton[secondary=\"true\"]:hover { background: %2; }")
                .arg(Tokens::light().brand.name(), Tokens::rgba(Tokens::of(dark).brand, 0.10)));
}

// Derives everything from the current state and remembers no earlier phase, so it can run at any
// time and after any jump between phases.
void StartupUpdateDialog::render() {
  const AppUpdateInfo& s = m_service->state();
  const bool ready = s.phase == UpdatePhase::readyToInstall;
  m_title->setText(ready ? QStringLiteral("Update Ready") : QStringLiteral("New Update Available"));
  m_version->setText(UpdateTexts::versionLine(s));

  const QString size = UpdateTexts::sizeText(s.packageSize, QString());
  m_size->setVisible(!size.isEmpty());
  m_size->setText(QStringLiteral("Download size: ") + size);

  // Missing notes and empty notes are treated alike: both hide the label.
  const QString notes = s.releaseNotes.value_or(QString());
  m_notes->setVisible(!notes.isEmpty());
  m_notes->setText(notes);

  const bool downloading = s.phase == UpdatePhase::downloading;
  const bool verifying = s.phase == UpdatePhase::verifying;
  m_progress->setVisible(downloading || verifying);
  m_progressText->setVisible(downloading || verifying);
  if (downloading) {
    // The range is set on each pass because the verifying branch leaves it at 0 to 0, which Qt
    // shows as a busy bar. A progress of 0.4567 becomes 456 of 1000, as the cast cuts off the
    // fraction.
    m_progress->setRange(0, 1000);
    m_progress->setValue(static_cast<int>(std::clamp(s.downloadProgress, 0.0, 1.0) * 1000));
    m_progressText->setText(QStringLiteral("Downloading ") + UpdateTexts::percent(s.downloadProgress) +
                            QStringLiteral("%"));
  } else if (verifying) {
    m_progress->setRange(0, 0);  // running without a value
    m_progressText->setText(QStringLiteral("Verifying installer…"));
  }

  m_ready->setVisible(ready);
  // The error text is filled in every phase but seen only in this one; a failure without a message
  // shows the general sentence.
  const bool failed = s.phase == UpdatePhase::failed;
  m_error->setVisible(failed);
  m_error->setText(
      ErrorText::withoutTypePrefixes(s.errorMessage.value_or(QStringLiteral("The update could not be downloaded."))));

  // A mandatory release gets neither of the two postponing buttons; otherwise the ready phase
  // swaps one for the other. So an optional failed download shows "Later" and "Try Again", while a
  // mandatory ready one shows "Install Now" alone.
  m_later->setVisible(!s.mandatory && !ready);
  m_installLater->setVisible(!s.mandatory && ready);
  m_tryAgain->setVisible(failed);
  m_download->setVisible(s.phase == UpdatePhase::updateAvailable);
  m_openDownload->setVisible(s.phase == UpdatePhase::manualMajor);
  m_installNow->setVisible(ready);
}
