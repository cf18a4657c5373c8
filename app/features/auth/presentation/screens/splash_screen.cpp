/*
 * Shows the rising water while it runs the start-up, then opens "/". The constructor launches
 * initializeInternal(), which fills six steps up to 90 % and starts the background tasks;
 * waitForAppState() then lets onTick() poll the language and session state, and the last step
 * fills to 100 % before the router is called. Progress flows through one animation into
 * setProgress(), which restyles the labels and repaints, while a second animation only moves the
 * waves. The coroutines hold the page through a QPointer and test it after waiting, since the page
 * may be gone by then.
 */
#include "features/auth/presentation/screens/splash_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/widgets/auth_form_kit.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/config/api_config.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/fcm_service.h"
#include "core/services/localization_notifier.h"
#include "core/services/time_sync_service.h"
#include "core/services/update_service.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

// The colour part of the way from a to b, the fraction held within 0 to 1.
QColor blend(const QColor& a, const QColor& b, double t) { return Tokens::blend(a, b, std::clamp(t, 0.0, 1.0)); }

// Builds a closed shape whose upper edge is the sum of three sines around the height "base" and
// whose other edges lie outside the picture: 10 pixels beyond each side and 100 below the bottom.
// The edge is sampled every 2 pixels.
QPainterPath wave(const QSizeF& size, double t, double offset, double a1, double a2, double a3, double speed,
                  double base) {
  const double w = size.width();
  const double h = size.height();
  QPainterPath path;
  path.moveTo(-10, h + 100);
  // Each sine takes a different multiple of this phase (1, 0.7 and 1.3), so they drift against
  // each other and the edge changes shape instead of merely sliding.
  const double o = t * speed;
  for (double x = -10; x <= w + 10; x += 2) {
    const double m = x / w * M_PI;
    path.lineTo(x, base + a1 * std::sin(3.2 * m + o + offset) + a2 * std::sin(5.8 * m + 0.7 * o + 1.4 * offset) +
                       a3 * std::sin(1.5 * m + 1.3 * o + 0.6 * offset));
  }
  path.lineTo(w + 10, h + 100);
  path.closeSubpath();
  return path;
}

// The shared pointer is a parameter, so the coroutine's frame keeps the service alive until init()
// ends. A standard exception is logged here and does not reach the start-up.
QCoro::Task<> startMessaging(std::shared_ptr<FcmService> fcm) {
  try {
    co_await fcm->init();
  } catch (const std::exception& e) {
    qWarning().noquote() << "FCM Service initialization warning: " << e.what();
  }
}

// Keeps the update client alive until its check has ended.
QCoro::Task<> checkForUpdate(std::shared_ptr<UpdateService> updates) {
  auto check = updates->checkForUpdates(false);
  co_await std::move(check);
}

}  // namespace

// The order matters: the step numbers 0 to 6 passed to updateProgress() index this list.
const QStringList& SplashScreen::stepLabels() {
  static const QStringList labels = {
      QStringLiteral("WORKSPACE"), QStringLiteral("ASSETS"),    QStringLiteral("ENVIRONMENT"), QStringLiteral("CLOUD"),
      QStringLiteral("FIREBASE"),  QStringLiteral("MESSAGING"), QStringLiteral("ACCOUNT")};
  return labels;
}

QString SplashScreen::percentText(double progress) {
  // Rounds down, so 0.999 still shows 99% and 100% appears at the end only. The tiny addition
  // makes up for binary fractions: 0.29 * 100 comes out just under 29 and would otherwise show
  // 28%.
  return QString::number(static_cast<int>(std::floor(progress * 100 + 1e-9))) + QLatin1Char('%');
}

void SplashScreen::paintWater(QPainter& p, const QSizeF& size, double prog, double t) {
  const double h = size.height();
  using namespace ThemeColors;
  // Two blends joined at the half: at prog 0.25 the colour is midway through the first, at 0.75
  // midway through the second. Both meet in kBrandPale at 0.5, so there is no jump.
  const QColor bg =
      prog < 0.5 ? blend(kBrandMist, kBrandPale, 2 * prog) : blend(kBrandPale, kBlueInk, 2 * (prog - 0.5));
  p.fillRect(QRectF(QPointF(0, 0), size), bg);
  if (prog <= 0.01) return;
  // The y axis points down, so the surface rises as y0 shrinks: for a height of 800 and prog 0.25
  // it lies at 600.
  const double y0 = h - prog * h;
  // The waves calm down as the level rises: from empty to full, A goes from 20 to 12, B from 6 to
  // 3.5 and C from 8.4 to 4.8.
  const double A = 20 - 8 * prog;
  const double B = 0.5 * (12 - 5 * prog);
  const double C = 0.3 * (28 - 12 * prog);
  const QColor top =
      prog < 0.5 ? blend(kBrandBright, kBlueInk, 2 * prog) : blend(kBlueInk, kBrandDeep, 2 * (prog - 0.5));
  const QColor bottom = blend(kBrandDeep, kBrandNight, prog);
  // Starts above the highest possible crest, so the whole wave lies within the gradient: at prog 0
  // the crest reaches at most 20 + 6 + 8.4 = 34.4 above y0 and the gradient starts at 40.
  QLinearGradient g(0, y0 - 2 * A, 0, h);
  g.setColorAt(0, Tokens::withAlpha(top, 0.95));
  g.setColorAt(1, Tokens::withAlpha(bottom, 0.98));
  p.fillPath(wave(size, t, 0, A, B, C, 1.1, y0), g);
  // Two faint layers lie over the main body, 25 and 50 pixels lower, with their own phase and
  // speed to give depth.
  p.fillPath(wave(size, t, 2.1, 0.6 * A, B, C, 0.85, y0 + 25),
             prog > 0.6 ? Tokens::withAlpha(kOnAccent, 0.12) : Tokens::withAlpha(kBrandSoft, 0.25));
  p.fillPath(wave(size, t, 4.5, 0.4 * A, 0.4 * (12 - 5 * prog), 0.2 * (28 - 12 * prog), 1.4, y0 + 50),
             Tokens::withAlpha(ThemeColors::kOnAccent, 0.10));
}

const Provider<SplashPacing> splashPacingProvider("splashPacingProvider",
                                                  [](Ref&) { return std::make_shared<SplashPacing>(); });

SplashScreen::SplashScreen(ProviderContainer& container, AppRouter& router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router) {
  // Started first, so the time logged at the hand-over covers building the page as well.
  m_stopwatch.start();
  // The start-up runs once, from this page; its picture is the same in both
  // themes, so a theme change leaves it.
  AppRouter::keepWhenRebuilt(this);
  auto* col = new QVBoxLayout(this);
  col->addStretch(2);
  auto* logoBox = new QWidget(this);
  logoBox->setFixedSize(150, 150);
  logoBox->setObjectName(QStringLiteral("splashLogoBox"));
  logoBox->setAttribute(Qt::WA_StyledBackground);
  logoBox->setStyleSheet(QStringLiteral("#splashLogoBox { background: %1; border-radius: 20px; }")
                             .arg(Tokens::css(ThemeColors::kOnAccent)));
  auto* logoLayout = new QVBoxLayout(logoBox);
  logoLayout->addWidget(new BrandLogo(100, logoBox), 0, Qt::AlignCenter);
  col->addWidget(logoBox, 0, Qt::AlignHCenter);
  m_title = new QLabel(QStringLiteral("Kavori"), this);
  m_title->setObjectName(QStringLiteral("rootTitle"));
  m_tagline = new QLabel(QStringLiteral("Smart Invoicing for Sri Lanka"), this);
  m_percent = new QLabel(this);
  m_stepLabel = new QLabel(this);
  for (QLabel* l : {m_title, m_tagline, m_percent, m_stepLabel}) l->setAlignment(Qt::AlignCenter);
  col->addWidget(m_title);
  col->addWidget(m_tagline);
  col->addStretch(1);
  col->addWidget(m_percent);
  col->addWidget(m_stepLabel);
  col->addStretch(2);

  m_waveCtrl = new QVariantAnimation(this);
  m_waveCtrl->setStartValue(0.0);
  m_waveCtrl->setEndValue(1.0);
  m_waveCtrl->setDuration(60000);
  m_waveCtrl->setLoopCount(-1);
  connect(m_waveCtrl, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    // Turns the animation's 0 to 1 into the wave phase: 64.8 over the 60 second loop, or 1.08 per
    // second.
    m_wave = v.toDouble() * 60 * 0.018 * 60;
    update();
  });
  m_waveCtrl->start();
  m_progressCtrl = new QVariantAnimation(this);
  connect(m_progressCtrl, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { setProgress(v.toDouble()); });
  // Gives the labels their first text and colours, so it must come after they are created.
  setProgress(0);

  m_poll = new QTimer(this);
  m_poll->setInterval(100);
  connect(m_poll, &QTimer::timeout, this, &SplashScreen::onTick);
  // Must stay after the set-up above: a QCoro task runs at once up to its first wait, and that
  // first stretch already uses m_progressCtrl.
  runDetached(initializeInternal(QPointer<SplashScreen>(this)), "splash");
}

SplashScreen::~SplashScreen() = default;

void SplashScreen::setProgress(double p) {
  m_progress = p;
  // Once the water is above this level the texts switch to light colours, to stay readable on the
  // dark ground.
  const bool light = p > 0.55;
  const QString strong = Tokens::css(light ? ThemeColors::kOnAccent : ThemeColors::kBrandNight);
  const QString soft = light ? ThemeColors::glow(191).name(QColor::HexArgb) : Tokens::css(ThemeColors::kBlueInk);
  m_title->setStyleSheet(QStringLiteral("color: %1; font-size: 22pt; font-weight: 600;").arg(strong));
  m_tagline->setStyleSheet(QStringLiteral("color: %1; font-size: 13pt;").arg(soft));
  m_percent->setStyleSheet(QStringLiteral("color: %1; font-size: 64pt; font-weight: 300;").arg(strong));
  m_stepLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 10pt; letter-spacing: 3px;").arg(soft));
  m_percent->setText(percentText(p));
  // value() gives an empty string for a step outside the list instead of failing.
  m_stepLabel->setText(stepLabels().value(m_step));
  update();
}

void SplashScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintWater(p, size(), m_progress, m_wave);
}

// Fills the bar from where it stands now to "target" and ends when the animation has finished. The
// step is set first, so the label changes as soon as the bar moves. If the page is already gone it
// returns at once, which makes the remaining calls in a sequence harmless.
QCoro::Task<> SplashScreen::updateProgress(QPointer<SplashScreen> self, int step, double target) {
  if (!self) co_return;
  self->m_step = step;
  QVariantAnimation* anim = self->m_progressCtrl;
  anim->stop();
  anim->setStartValue(self->m_progress);
  anim->setEndValue(target);
  anim->setDuration(static_cast<int>(self->m_container.read(splashPacingProvider).step.count()));
  anim->setEasingCurve(QEasingCurve::InOutSine);
  anim->start();
  co_await qCoro(anim, &QAbstractAnimation::finished);
}

QCoro::Task<> SplashScreen::initializeInternal(QPointer<SplashScreen> self) {
  try {
    co_await updateProgress(self, 0, 0.15);
    co_await updateProgress(self, 1, 0.30);
    // The desktop window keeps any orientation: nothing to lock.
    co_await updateProgress(self, 2, 0.45);
    // Awaited before the three tasks below are started, so they begin with the back-end address in
    // place.
    co_await ApiConfig::initialize();
    // The page may have been deleted during the wait, and the next lines reach through self.
    if (!self) co_return;
    // The update check only looks: a release is downloaded later, on the user's
    // word or when the window has been idle.
    runDetached(checkForUpdate(self->m_container.readShared(updateServiceProvider)), "update check");
    // Like its two neighbours it runs on its own; the progress steps do not wait for it.
    runDetached(TimeSyncService::instance().syncTime(), "clock sync");
    runDetached(startMessaging(self->m_container.readShared(fcmServiceProvider)), "push start");
    co_await updateProgress(self, 3, 0.60);
    co_await updateProgress(self, 4, 0.75);
    co_await updateProgress(self, 5, 0.90);
  } catch (const std::exception& e) {
    qWarning().noquote() << "Initialization error: " << e.what();
  }
  // Reached after a caught exception too, so a failed step shortens the start-up but does not
  // leave the user on this page.
  if (self) self->waitForAppState();
}

void SplashScreen::waitForAppState() {
  m_ticks = 0;
  m_poll->start();
}

void SplashScreen::onTick() {
  if (m_navigated) {
    m_poll->stop();
    return;
  }
  ++m_ticks;
  const LocalizationState& language = m_container.read(localizationProvider).state();
  const AuthState& auth = m_container.read(authProvider).state();
  auto& business = m_container.read(businessProvider);
  // The cached business is loaded for a signed-in user who is not an admin, and only while its
  // state is still initial; once that has changed, later ticks skip the load.
  if (auth.status == AuthStatus::authenticated && auth.user && auth.user->role != QLatin1String("admin") &&
      business.state().status == BusinessStatus::initial) {
    runDetached(business.loadCachedBusiness(auth.user->businessId), "splash business");
  }
  const bool settled =
      language.isInitialized && auth.status != AuthStatus::initial && auth.status != AuthStatus::loading;
  // Ticks come every 100 ms, so 50 of them limit the wait to about 5 seconds. After that the page
  // hands over even if the session is not settled.
  if (m_ticks >= 50 || settled) {
    m_poll->stop();
    if (m_navigated) return;
    m_navigated = true;
    // The lambda captures nothing and takes the page as a parameter: parameters are kept in the
    // coroutine's frame, while captures would vanish with the temporary lambda at the first wait.
    runDetached(
        [](QPointer<SplashScreen> self) -> QCoro::Task<> {
          co_await updateProgress(self, 6, 1.0);
          if (!self) co_return;
          // A short pause that lets the full bar be seen before the page changes.
          co_await QCoro::sleepFor(self->m_container.read(splashPacingProvider).handOver);
          if (!self) co_return;
          qInfo().noquote() << "\u26A1 Splash ready in " << self->m_stopwatch.elapsed() << "ms";
          self->m_router.go(QStringLiteral("/"));
        }(QPointer<SplashScreen>(this)),
        "splash hand-over");
  }
}
