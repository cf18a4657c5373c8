#include "shared/widgets/app_network_image.h"

#include "core/network/plain_request.h"
#include "core/providers/detached_task.h"
#include "core/services/business_logo_storage_service.h"
#include "core/theme/app_theme.h"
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
constexpr int kRingSize = 20;

QHash<QString, QByteArray>& cache() {
  static QHash<QString, QByteArray> images;
  return images;
}

QCoro::Task<QByteArray> download(QString url) {
  PlainRequest plain{QUrl(url), kTimeout};
  QNetworkReply* reply = co_await plain.get();
  if (plain.transportFailure() || plain.status() < 200 || plain.status() > 299) co_return QByteArray();
  co_return reply->readAll();
}

}  // namespace

AppNetworkImage::AppNetworkImage(Options options, QWidget* parent)
    : QWidget(parent),
      m_options(std::move(options)),
      m_ring(new ProgressRing(QStringLiteral("Loading image"), kRingSize, Tokens::light().brand, this)) {
  m_ring->hide();
  if (m_options.width && m_options.height) setFixedSize(*m_options.width, *m_options.height);
  else if (m_options.width) setFixedWidth(*m_options.width);
  else if (m_options.height) setFixedHeight(*m_options.height);
  start();
}

AppNetworkImage::~AppNetworkImage() = default;

void AppNetworkImage::clearCache() { cache().clear(); }

void AppNetworkImage::setAddress(const std::optional<QString>& address) {
  if (address == m_options.address) return;
  m_options.address = address;
  start();
}

void AppNetworkImage::start() {
  ++m_generation;
  const QString address = m_options.address.value_or(QString()).trimmed();
  if (address.isEmpty()) {
    present(std::nullopt);
    return;
  }
  if (const auto it = cache().constFind(address); it != cache().constEnd()) {
    present(*it);
    return;
  }
  m_phase = Phase::loading;
  m_pixmap = QPixmap();
  delete m_fallback;
  m_ring->show();
  update();
  runDetached(load(QPointer<AppNetworkImage>(this), address, m_generation), "AppNetworkImage.load");
}

QCoro::Task<std::optional<QByteArray>> AppNetworkImage::fetch(QString address) {
  // The business logo: the logo cache downloads it and falls back to its disk copy.
  if (BusinessLogoStorageService::isBusinessLogoUrl(address)) {
    co_return co_await BusinessLogoStorageService::getLogoBytes(address);
  }
  const QString url = BusinessLogoStorageService::resolveImageUrl(address);
  QByteArray bytes = co_await download(url);
  if (bytes.isEmpty()) co_return std::nullopt;
  co_return bytes;
}

QCoro::Task<> AppNetworkImage::load(QPointer<AppNetworkImage> self, QString address, int generation) {
  const std::optional<QByteArray> bytes = co_await fetch(address);
  if (bytes && !bytes->isEmpty()) cache().insert(address, *bytes);
  if (!self || self->m_generation != generation) co_return;
  self->present(bytes);
}

void AppNetworkImage::present(const std::optional<QByteArray>& bytes) {
  m_ring->hide();
  QPixmap image;
  if (bytes && !bytes->isEmpty()) image.loadFromData(*bytes);
  if (!image.isNull()) {
    m_phase = Phase::image;
    m_pixmap = image;
    delete m_fallback;
  } else {
    if (bytes) qCInfo(lcNetworkImage) << "image bytes could not be decoded";
    m_phase = Phase::fallback;
    m_pixmap = QPixmap();
    if (!m_fallback && m_options.fallback) {
      m_fallback = m_options.fallback(this);
      if (m_fallback) m_fallback->show();
    }
    placeFallback();
  }
  update();
}

void AppNetworkImage::placeFallback() {
  m_ring->move((width() - kRingSize) / 2, (height() - kRingSize) / 2);
  if (m_fallback) m_fallback->setGeometry(rect());
}

QSize AppNetworkImage::sizeHint() const {
  return QSize(m_options.width.value_or(m_pixmap.isNull() ? 48 : m_pixmap.width()),
               m_options.height.value_or(m_pixmap.isNull() ? 48 : m_pixmap.height()));
}

void AppNetworkImage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeFallback();
}

void AppNetworkImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (m_phase != Phase::image || m_pixmap.isNull()) return;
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
  const QRectF box((width() - target.width()) / 2.0, (height() - target.height()) / 2.0, target.width(),
                   target.height());
  painter.setClipRect(rect());
  painter.drawPixmap(box, m_pixmap, QRectF(QPointF(0, 0), m_pixmap.size()));
}
