/*
 * Builds the settings card once and from then on mirrors the update service's state into it. A
 * click goes to the service, the service's provider notifies the subscription, and render()
 * rewrites the texts, visibility and enabled states from the new state; no handler changes a
 * widget directly. The pause button and the release button each serve several phases, so their
 * handlers look at the phase at the moment of the click. Styling is kept apart in applyColors(),
 * which runs once before the first render and is handed to the theme follower. A small painted
 * switch, private to this code, stands in for a check box.
 */
#include "shared/widgets/update_section.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/services/update_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/progress_ring.h"
#include "shared/widgets/update_texts.h"
#include "shared/widgets/update_widgets_p.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The automatic-download switch: a rounded track with a knob, accent when on.
class UpdateSwitch : public QAbstractButton {
 public:
  explicit UpdateSwitch(QWidget* parent) : QAbstractButton(parent) {
    // Being checkable makes QAbstractButton flip the state itself on a click or the space key and
    // pass the new value in clicked(bool), which the card forwards to the service.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(44, 24);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  // QAbstractButton leaves paintEvent() pure virtual, so the whole look is drawn here from the
  // checked and focus states.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Tokens::of(this).isDark;
    const QColor track = isChecked() ? Tokens::light().brand : ThemeColors::controlOutline(dark);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    painter.setBrush(ThemeColors::kOnAccent);
    // With the fixed size of 44 × 24 the knob is 18 wide and keeps a gap of 3 to the edge: x is 3
    // when off and 44 - 18 - 3 = 23 when on.
    const int knob = height() - 6;
    const int x = isChecked() ? width() - knob - 3 : 3;
    painter.drawEllipse(QRect(x, 3, knob, knob));
    if (hasFocus()) {
      painter.setBrush(Qt::NoBrush);
      painter.setPen(QPen(Tokens::light().brand.lighter(150), 1));
      // A pen of width 1 is centred on its path, so the inset of half a pixel keeps the whole line
      // inside the widget; without it the outer half would be clipped.
      painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
    }
  }
};

}  // namespace

UpdateSection::UpdateSection(ProviderContainer& container, QWidget* parent)
    : QFrame(parent), m_service(container.readShared(updateServiceProvider)) {
  setObjectName(QStringLiteral("updateSection"));
  setProperty("card", true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(16);

  // Header: title, running version, phase; the spinner or "Check Now" at the right.
  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  m_title = new QLabel(QStringLiteral("Windows App Updates"), this);
  // The titles wrap on a phone-width page rather than widen the card past it.
  m_title->setWordWrap(true);
  m_version = new QLabel(this);
  m_version->setObjectName(QStringLiteral("updateVersion"));
  m_phase = new QLabel(this);
  m_phase->setObjectName(QStringLiteral("updatePhase"));
  texts->addWidget(m_title);
  texts->addWidget(m_version);
  texts->addWidget(m_phase);
  header->addLayout(texts, 1);
  m_spinner = new ProgressRing(QStringLiteral("Working"), 22, Tokens::light().brand, this);
  m_spinner->setObjectName(QStringLiteral("updateSpinner"));
  m_checkNow = new QPushButton(QStringLiteral("Check Now"), this);
  m_checkNow->setObjectName(QStringLiteral("checkNow"));
  header->addWidget(m_spinner, 0, Qt::AlignTop);
  header->addWidget(m_checkNow, 0, Qt::AlignTop);
  column->addLayout(header);

  // The automatic-download switch with its explanation.
  auto* switchRow = new QHBoxLayout;
  switchRow->setSpacing(12);
  auto* switchTexts = new QVBoxLayout;
  switchTexts->setSpacing(2);
  m_switchTitle = new QLabel(QStringLiteral("Automatically download updates"), this);
  m_switchTitle->setWordWrap(true);
  m_switchHint = new QLabel(
      QStringLiteral("Updates download after 2 minutes of inactivity. Install immediately or on the next app launch."),
      this);
  m_switchHint->setWordWrap(true);
  switchTexts->addWidget(m_switchTitle);
  switchTexts->addWidget(m_switchHint);
  switchRow->addLayout(switchTexts, 1);
  m_autoDownload = new UpdateSwitch(this);
  m_autoDownload->setObjectName(QStringLiteral("autoDownload"));
  m_autoDownload->setAccessibleName(QStringLiteral("Automatically download updates"));
  switchRow->addWidget(m_autoDownload, 0, Qt::AlignVCenter);
  column->addLayout(switchRow);

  // Progress of the download, with pause or resume.
  m_progressRow = new QWidget(this);
  // The bar, the text and the button are children of m_progressRow, so render() hides or shows
  // them with one call.
  auto* progressColumn = new QVBoxLayout(m_progressRow);
  progressColumn->setContentsMargins(0, 0, 0, 0);
  progressColumn->setSpacing(6);
  m_progress = new QProgressBar(m_progressRow);
  m_progress->setObjectName(QStringLiteral("updateProgress"));
  // The range stays fixed; render() multiplies the progress by the same 1000, so the two must
  // change together.
  m_progress->setRange(0, 1000);
  m_progress->setTextVisible(false);
  m_progress->setFixedHeight(6);
  auto* progressLine = new QHBoxLayout;
  m_progressText = new QLabel(m_progressRow);
  m_progressText->setObjectName(QStringLiteral("progressText"));
  m_pauseResume = new QPushButton(m_progressRow);
  m_pauseResume->setObjectName(QStringLiteral("pauseResume"));
  progressLine->addWidget(m_progressText, 1);
  progressLine->addWidget(m_pauseResume);
  progressColumn->addWidget(m_progress);
  progressColumn->addLayout(progressLine);
  column->addWidget(m_progressRow);

  // The offered release and its one action.
  m_release = new QFrame(this);
  // The style sheet in applyColors() selects the box by this name, so rename both together.
  // Selecting by name also keeps the border off the labels inside, since QLabel is itself a
  // QFrame.
  m_release->setObjectName(QStringLiteral("releaseBox"));
  auto* releaseColumn = new QVBoxLayout(m_release);
  releaseColumn->setContentsMargins(16, 14, 16, 14);
  releaseColumn->setSpacing(6);
  m_releaseVersion = new QLabel(m_release);
  m_releaseVersion->setObjectName(QStringLiteral("releaseVersion"));
  m_releaseType = new QLabel(m_release);
  m_releaseType->setObjectName(QStringLiteral("releaseType"));
  // The member that keeps this label is a plain QLabel pointer, and render() casts it back to
  // LineLimitedLabel without a check. The object created here must therefore stay of that type.
  auto* notes = new update_widgets::LineLimitedLabel(5, m_release);
  notes->setObjectName(QStringLiteral("releaseNotes"));
  m_releaseNotes = notes;
  m_releaseAction = new QPushButton(m_release);
  m_releaseAction->setObjectName(QStringLiteral("releaseAction"));
  m_releaseAction->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  releaseColumn->addWidget(m_releaseVersion);
  releaseColumn->addWidget(m_releaseType);
  releaseColumn->addWidget(m_releaseNotes);
  releaseColumn->addSpacing(4);
  releaseColumn->addWidget(m_releaseAction);
  column->addWidget(m_release);

  m_error = new QLabel(this);
  m_error->setObjectName(QStringLiteral("updateError"));
  m_error->setWordWrap(true);
  column->addWidget(m_error);

  // Every control calls the update client; the state change re-renders the card.
  const std::weak_ptr<UpdateService> service = m_service;
  connect(m_checkNow, &QPushButton::clicked, this, [service] {
    if (auto s = service.lock()) runDetached(s->checkForUpdates(), "UpdateSection");
  });
  // clicked is used rather than toggled because setChecked() does not emit it. render() can thus
  // set the switch from the state without calling the service again.
  connect(m_autoDownload, &QAbstractButton::clicked, this, [service](bool on) {
    if (auto s = service.lock()) s->setAutoDownloadEnabled(on);
  });
  connect(m_pauseResume, &QPushButton::clicked, this, [service] {
    auto s = service.lock();
    if (!s) return;
    // The phase decides between the two directions, not the button's text, and in any other phase
    // the click does nothing. Pausing is a plain call, while resuming returns a task that has to
    // be run detached.
    if (s->state().phase == UpdatePhase::downloading) s->pauseDownload();
    else if (s->state().phase == UpdatePhase::paused) runDetached(s->resumeDownload(), "UpdateSection");
  });
  connect(m_releaseAction, &QPushButton::clicked, this, [service] {
    auto s = service.lock();
    if (!s) return;
    // These three phases are the ones in which render() enables the button. A new phase with an
    // action needs a case in both switches, or the button is enabled without effect or never
    // enabled.
    switch (s->state().phase) {
      case UpdatePhase::updateAvailable:
        runDetached(s->downloadUpdate(), "UpdateSection");
        break;
      case UpdatePhase::readyToInstall:
        runDetached(s->installUpdate(), "UpdateSection");
        break;
      case UpdatePhase::manualMajor:
        s->openMajorDownload();
        break;
      default:
        break;
    }
  });

  // Subscribed only once all widgets are built, since render() uses them without null checks. The
  // first render() below is called by hand, so the card is filled without waiting for a state
  // change.
  m_subscription = container.listen(updateServiceProvider, [this] { render(); });
  new update_widgets::ThemeFollower(this, [this] { applyColors(); });
  applyColors();
  render();
}

UpdateSection::~UpdateSection() = default;

void UpdateSection::applyColors() {
  const bool dark = Tokens::of(this).isDark;
  update_widgets::applyTextStyle(m_title, AppTextStyles::h3(dark));
  update_widgets::applyTextStyle(m_version, AppTextStyles::bodySmall(dark, true));
  update_widgets::applyTextStyle(
      m_phase,
      AppTextStyles::bodyMedium(dark).withColor(TextColors::onSurface(Tokens::light().brand, dark)).withWeight(600));
  update_widgets::applyTextStyle(m_switchTitle,
                                 AppTextStyles::bodyMedium(dark).withColor(Tokens::of(dark).text).withWeight(500));
  update_widgets::applyTextStyle(m_switchHint, AppTextStyles::bodySmall(dark, true));
  update_widgets::applyTextStyle(m_progressText, AppTextStyles::bodySmall(dark));
  update_widgets::applyTextStyle(m_releaseVersion,
                                 AppTextStyles::bodyMedium(dark).withColor(Tokens::light().brand).withWeight(700));
  update_widgets::applyTextStyle(m_releaseType, AppTextStyles::bodySmall(dark, true).withWeight(600));
  update_widgets::applyTextStyle(m_releaseNotes, AppTextStyles::bodySmall(dark));
  update_widgets::applyTextStyle(m_error, AppTextStyles::bodySmall(dark).withColor(Tokens::light().danger));
  QColor tint = Tokens::light().brand;
  // The alpha runs to 255, so the tint covers about 16 percent in the dark theme and 8 percent in
  // the light one, letting the card's own background show through.
  tint.setAlpha(dark ? 40 : 20);
  // HexArgb writes the colour as #AARRGGBB and so carries the alpha into the style sheet; the
  // default name() would drop it and paint the box in solid brand colour.
  update_widgets::setStyleSheetIfChanged(m_release,
                                         QStringLiteral("QFrame#releaseBox { background: %1; border: 1px solid %2;"
                                                        " border-radius: 12px; }")
                                             .arg(tint.name(QColor::HexArgb), Tokens::css(Tokens::of(dark).border)));
  update_widgets::setStyleSheetIfChanged(
      m_progress, QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                 " QProgressBar::chunk { background: %2; border-radius: 3px; }")
                      .arg(Tokens::css(Tokens::of(dark).border), Tokens::css(Tokens::light().brand)));
}

void UpdateSection::render() {
  const AppUpdateInfo& s = m_service->state();
  m_version->setText(QStringLiteral("v") + s.appVersion + QStringLiteral(" (Build ") + s.buildNumber +
                     QStringLiteral(")"));
  m_phase->setText(UpdateTexts::phaseText(s.phase));
  // The spinner and "Check Now" exclude each other. Downloading and paused do not count as busy,
  // so a check can still be started in those phases.
  const bool busy =
      s.phase == UpdatePhase::checking || s.phase == UpdatePhase::verifying || s.phase == UpdatePhase::installing;
  m_spinner->setVisible(busy);
  m_checkNow->setVisible(!busy);

  // The state has the last word: if the service keeps the old setting after a click, the next
  // render turns the switch back.
  m_autoDownload->setChecked(s.autoDownloadEnabled);

  // Paused keeps the row visible, because its button is the way to resume. While the row is hidden
  // its values may be stale, but they are rewritten in the same pass that shows it again.
  const bool transferring = s.phase == UpdatePhase::downloading || s.phase == UpdatePhase::paused;
  m_progressRow->setVisible(transferring);
  if (transferring) {
    // A progress of 0.375 becomes 375. The clamp matters because QProgressBar ignores a value
    // outside its range and would stay at the old one.
    m_progress->setValue(static_cast<int>(std::clamp(s.downloadProgress, 0.0, 1.0) * 1000));
    m_progressText->setText(UpdateTexts::sizeText(s.downloadedBytes, QStringLiteral("0 MB")) + QStringLiteral(" / ") +
                            UpdateTexts::sizeText(s.packageSize, QStringLiteral("0 MB")) + QStringLiteral(" (") +
                            UpdateTexts::percent(s.downloadProgress) + QStringLiteral("%)"));
    m_pauseResume->setText(s.phase == UpdatePhase::downloading ? QStringLiteral("Pause") : QStringLiteral("Resume"));
  }

  // The manualMajor phase is tested on its own, so the box shows for it whatever
  // isUpdateAvailable() returns.
  const bool showRelease = s.isUpdateAvailable() || s.phase == UpdatePhase::manualMajor;
  m_release->setVisible(showRelease);
  if (showRelease) {
    m_releaseVersion->setText(UpdateTexts::versionLine(s));
    // A release without a type reads "UPDATE"; a mandatory one of type "minor" reads "MINOR •
    // REQUIRED".
    QString kind = s.releaseType ? s.releaseType->toUpper() : QStringLiteral("UPDATE");
    if (s.mandatory) kind += QStringLiteral(" • REQUIRED");
    m_releaseType->setText(kind);
    const QString notes = s.releaseNotes.value_or(QString());
    static_cast<update_widgets::LineLimitedLabel*>(m_releaseNotes)->setFullText(notes);
    m_releaseNotes->setVisible(!notes.isEmpty());
    QString label;
    // Starts out disabled, and only the phases with an action turn it on. A download in progress
    // falls to the default case and shows "Preparing…" on a disabled button, so no second download
    // starts from here.
    bool enabled = false;
    switch (s.phase) {
      case UpdatePhase::updateAvailable:
        label = QStringLiteral("Download Now");
        enabled = true;
        break;
      case UpdatePhase::readyToInstall:
        label = QStringLiteral("Restart and Update");
        enabled = true;
        break;
      case UpdatePhase::manualMajor:
        label = QStringLiteral("Download Major Version");
        enabled = true;
        break;
      case UpdatePhase::verifying:
        label = QStringLiteral("Verifying…");
        break;
      default:
        label = QStringLiteral("Preparing…");
        break;
    }
    m_releaseAction->setText(label);
    m_releaseAction->setEnabled(enabled);
  }

  // Shown whenever the state holds a message, whatever the phase, unlike the startup dialog, which
  // shows its error only after a failure.
  m_error->setVisible(s.errorMessage.has_value());
  m_error->setText(ErrorText::withoutTypePrefixes(s.errorMessage.value_or(QString())));
}
