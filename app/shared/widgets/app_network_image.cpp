/*
 * Shows one image per widget and moves between three phases: loading with a ring, the picture, or
 * the fallback view. The constructor and setAddress both go through start, which raises the
 * generation and runs the load coroutine; load ends in present or fail when the widget still wants
 * its result. Fetched bytes go into a cache shared by all the widgets, while the decoded pixmap
 * belongs to the one widget. Painting scales that pixmap to the current size, so a resize needs no
 * new load.
 */
#include "shared/widgets/app_network_image.h"

#include "core/network/plain_request.h"
#include "core/providers/detached_task.h"
#include "core/providers/sign_out_notice.h"
#include "core/services/business_logo_storage_service.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/progress_ring.h"

#include <QHash>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QPainter>
#include <QResizeEvent>

#include <chrono>

Q_LOGGING_CATEGORY(lcNetworkImage, "kavori.shared.image")

namespace {

constexpr std::chrono::milliseconds kTimeout{8000};
constexpr int kRingSize = 16;

QHash<QString, QByteArray>& byteCache() {
  static QHash<QString, QByteArray> images;
  return images;
}

// A plain GET of the image: its body, or why it failed.
struct Fetched {
  QByteArray body;
  std::optional<QString> failure;
};

// The address is taken by value because the coroutine's frame must own it across the wait.
QCoro::Task<Fetched> fetchImage(QString url) {
  PlainRequest plain{QUrl(url), kTimeout};
  plain.request().setRawHeader("Accept", "image/*");
  QNetworkReply* reply = co_await plain.get();
  if (const std::optional<QString> failure = plain.transportFailure()) co_return Fetched{{}, failure};
  // An answer that arrived can still be an error page, so any status outside 200 to 299 counts as
  // a failure and its body is not returned.
  const int status = plain.status();
  if (status < 200 || status > 299) co_return Fetched{{}, QStringLiteral("HTTP status %1").arg(status)};
  co_return Fetched{reply->readAll(), std::nullopt};
}

}  // namespace

AppNetworkImage::AppNetworkImage(Options options, QWidget* parent)
    : QWidget(parent),
      m_options(std::move(options)),
      m_ring(new ProgressRing(QStringLiteral("Loading image"), kRingSize, Tokens::light().brand, this)) {
  m_ring->hide();
  // A dimension that is not given stays free for the layout, which then asks sizeHint.
  if (m_options.width && m_options.height) setFixedSize(*m_options.width, *m_options.height);
  else if (m_options.width) setFixedWidth(*m_options.width);
  else if (m_options.height) setFixedHeight(*m_options.height);
  // The business logo the logo service holds is drawn in the first frame.
  if (BusinessLogoStorageService::isBusinessLogoUrl(m_options.address)) {
    if (const std::optional<QByteArray> logo = BusinessLogoStorageService::memoryBytes()) present(*logo);
  }
  start();
}

AppNetworkImage::~AppNetworkImage() = default;

std::optional<QString> AppNetworkImage::resolveUrl(const std::optional<QString>& address) {
  if (!address || address->isEmpty()) return std::nullopt;
  return BusinessLogoStorageService::resolveImageUrl(*address);
}

bool AppNetworkImage::isCached(const QString& resolved) { return byteCache().contains(resolved); }
int AppNetworkImage::cacheSize() { return static_cast<int>(byteCache().size()); }
void AppNetworkImage::clearCache() { byteCache().clear(); }

void AppNetworkImage::setAddress(const std::optional<QString>& address) {
  if (address == m_options.address) return;
  m_options.address = address;
  m_phase = Phase::loading;
  m_pixmap = QPixmap();
  // The QPointer clears itself on deletion, so fail can later build a new fallback for the new
  // address.
  delete m_fallback;
  start();
}

// Asks about visibility relative to this view, so the answer is right even before the window is
// shown.
bool AppNetworkImage::showsRing() const { return m_ring->isVisibleTo(const_cast<AppNetworkImage*>(this)); }

void AppNetworkImage::setOpacity(double opacity) {
  if (qFuzzyCompare(opacity, m_opacity)) return;
  m_opacity = opacity;
  update();
}

void AppNetworkImage::start() {
  // Each start makes earlier loads stale. If address A began as generation 1 and B as 2, A's late
  // answer compares 1 with 2 and leaves the screen alone.
  const int generation = ++m_generation;
  // The steps up to the first wait run now: a cached image, or a decision that
  // needs no wait, is in place before the view is first drawn.
  runDetached(load(QPointer<AppNetworkImage>(this), m_options.address, generation), "AppNetworkImage.load");
  // The ring appears only if the load is really waiting; one that finished at once has already
  // changed the phase.
  if (m_phase == Phase::loading && current(generation)) {
    m_ring->show();
    placeChildren();
  }
  update();
}

// Static, with a QPointer in place of this, because the widget may be destroyed during a wait.
// After each co_await, self must be checked through stillShown before it is used.
QCoro::Task<> AppNetworkImage::load(QPointer<AppNetworkImage> self, std::optional<QString> address, int generation) {
  const auto stillShown = [&self, generation] { return self && self->current(generation); };
  const std::optional<QString> resolved = resolveUrl(address);
  if (!resolved) {
    // No address at all: the business logo kept on this device, if any.
    std::optional<QByteArray> kept;
    // Only a missing address asks for the kept logo; an empty one also fails to resolve but goes
    // straight to the fallback.
    if (!address) kept = co_await BusinessLogoStorageService::loadLocalCachedLogo();
    if (!stillShown()) co_return;
    if (kept && !kept->isEmpty()) self->present(*kept);
    else self->fail();
    co_return;
  }
  const QString r = *resolved;
  QHash<QString, QByteArray>& cache = byteCache();
  if (const auto it = cache.constFind(r); it != cache.constEnd()) {
    // No wait comes before this on the cached path, so self is still alive. A picture the
    // constructor already put up is not decoded again.
    if (self->m_phase != Phase::image) self->present(*it);
    co_return;
  }
  const bool isLogo = BusinessLogoStorageService::isBusinessLogoUrl(address);
  if (isLogo) {
    const std::optional<QByteArray> logo = co_await BusinessLogoStorageService::getLogoBytes(address);
    if (logo && !logo->isEmpty()) {
      // Cached before the check, so the bytes serve other views even if this one is gone or has
      // moved on.
      cache.insert(r, *logo);
      if (stillShown()) self->present(*logo);
      co_return;
    }
  }
  const Fetched fetched = co_await fetchImage(r);
  if (!fetched.failure && !fetched.body.isEmpty()) {
    cache.insert(r, fetched.body);
    if (stillShown()) self->present(fetched.body);
    co_return;
  }
  // A successful answer with an empty body skips this block: it is not logged, and the logo's
  // local copy is not tried.
  if (fetched.failure) {
    qCDebug(lcNetworkImage).noquote() << QStringLiteral("AppNetworkImage: Failed to load ") + r +
                                             QStringLiteral(" => ") + *fetched.failure;
    if (isLogo) {
      const std::optional<QByteArray> kept = co_await BusinessLogoStorageService::loadLocalCachedLogo();
      if (kept && !kept->isEmpty()) {
        cache.insert(r, *kept);
        if (stillShown()) self->present(*kept);
        co_return;
      }
    }
  }
  if (stillShown()) self->fail();
}

// Bytes that do not decode end in the fallback, so the image phase always comes with a usable
// pixmap.
void AppNetworkImage::present(const QByteArray& bytes) {
  QPixmap image;
  image.loadFromData(bytes);
  if (image.isNull()) {
    qCInfo(lcNetworkImage) << "image bytes could not be decoded";
    fail();
    return;
  }
  m_ring->hide();
  m_phase = Phase::image;
  m_pixmap = image;
  delete m_fallback;
  update();
}

void AppNetworkImage::fail() {
  m_ring->hide();
  m_phase = Phase::fallback;
  m_pixmap = QPixmap();
  // An existing fallback is kept when a load fails again. Without a builder the view stays blank.
  if (!m_fallback && m_options.fallback) {
    m_fallback = m_options.fallback(this);
    if (m_fallback) m_fallback->show();
  }
  placeChildren();
  update();
}

void AppNetworkImage::placeChildren() {
  m_ring->move((width() - kRingSize) / 2, (height() - kRingSize) / 2);
  if (m_fallback) m_fallback->setGeometry(rect());
}

QSize AppNetworkImage::sizeHint() const {
  // A fixed dimension wins, then the pixmap's own, then 48: with only a width of 120 and no
  // picture yet, the hint is 120 by 48.
  return QSize(m_options.width.value_or(m_pixmap.isNull() ? 48 : m_pixmap.width()),
               m_options.height.value_or(m_pixmap.isNull() ? 48 : m_pixmap.height()));
}

void AppNetworkImage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeChildren();
}

void AppNetworkImage::paintEvent(QPaintEvent*) {
  if (m_phase != Phase::image || m_pixmap.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setOpacity(m_opacity);
  const QSizeF source = m_pixmap.deviceIndependentSize();
  QSizeF target = source;
  switch (m_options.fit) {
    case ImageFit::contain:
      target = source.scaled(size(), Qt::KeepAspectRatio);
      break;
    case ImageFit::cover:
      target = source.scaled(size(), Qt::KeepAspectRatioByExpanding);
      break;
    case ImageFit::fill:
      target = size();
      break;
  }
  // Centres the scaled picture. A 200 by 100 picture in a 50 by 50 view becomes 50 by 25 at top
  // 12.5 with contain; with cover it becomes 100 by 50 at left -25, and the clip cuts the
  // overhang.
  const QRectF box((width() - target.width()) / 2.0, (height() - target.height()) / 2.0, target.width(),
                   target.height());
  painter.setClipRect(rect());
  // The source rectangle is in the pixmap's own pixels, unlike the target, which is in
  // device-independent units.
  painter.drawPixmap(box, m_pixmap, QRectF(QPointF(0, 0), m_pixmap.size()));
}

// The value is empty; the listener set up while building it does the work.
const Provider<NetworkImageCacheWatch> networkImageCacheProvider("networkImageCacheProvider", [](Ref& ref) {
  ref.listen(signOutNoticeProvider, [] { AppNetworkImage::clearCache(); });
  return std::make_shared<NetworkImageCacheWatch>();
});
