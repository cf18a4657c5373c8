/*
 * Draws the tile in one of three states: logo, progress ring or gradient with a letter. The
 * constructor starts at most one load, which runs detached and reports back through a callback
 * that clears m_loading and repaints. paintEvent() picks the state from m_logo and m_loading
 * alone, so a failed load ends in the lettered tile.
 */
#include "features/navigation/presentation/widgets/navigation_business_avatar.h"

#include "core/providers/detached_task.h"
#include "core/services/business_logo_storage_service.h"
#include "core/theme/accent_colors.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/progress_ring.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

// The avatar may be deleted while the bytes are awaited, so a QPointer is held and tested before
// the callback runs. The address is taken by value to stay valid across the suspension.
QCoro::Task<> loadLogo(QPointer<NavigationBusinessAvatar> avatar, QString address,
                       std::function<void(NavigationBusinessAvatar*, std::optional<QByteArray>)> apply) {
  std::optional<QByteArray> bytes = co_await BusinessLogoStorageService::getLogoBytes(address);
  if (!avatar) co_return;
  apply(avatar, std::move(bytes));
}

}  // namespace

NavigationBusinessAvatar::NavigationBusinessAvatar(double size, QString businessName, std::optional<QString> logoUrl,
                                                   bool isDark, QWidget* parent)
    : QWidget(parent), m_size(size), m_name(std::move(businessName)), m_dark(isDark) {
  const int px = qRound(size);
  setFixedSize(px, px);
  setAccessibleName(m_name);
  // A missing or blank address starts no load: triedLoad() stays false and the letter shows from
  // the first paint.
  if (logoUrl && !logoUrl->trimmed().isEmpty()) startLoad(*logoUrl);
}

QString NavigationBusinessAvatar::fallbackLetter(const QString& businessName) {
  const QString name = businessName.isEmpty() ? QStringLiteral("Kavori") : businessName;
  return name.left(1).toUpper();
}

void NavigationBusinessAvatar::startLoad(QString address) {
  m_triedLoad = true;
  // Set before the task starts, so that a load finishing at once is not marked as loading
  // afterwards.
  m_loading = true;
  runDetached(loadLogo(this, std::move(address),
                       [](NavigationBusinessAvatar* self, std::optional<QByteArray> bytes) {
                         self->m_loading = false;
                         QPixmap image;
                         // Missing or undecodable bytes leave m_logo null, which selects the
                         // lettered tile.
                         if (bytes && image.loadFromData(*bytes)) self->m_logo = image;
                         self->update();
                       }),
              "NavigationBusinessAvatar.loadLogo");
}

void NavigationBusinessAvatar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box(0.5, 0.5, width() - 1.0, height() - 1.0);
  QPainterPath shape;
  shape.addRoundedRect(box, 12, 12);
  if (!m_logo.isNull() || m_loading) {
    p.fillPath(shape, ThemeColors::quietFill(m_dark));
    if (!m_logo.isNull()) {
      // The clip is confined to the picture; the outline below is drawn without it and keeps its
      // full width.
      p.save();
      p.setClipPath(shape);
      // Cover: fill the tile, cutting off what does not fit.
      const QSize scaled = m_logo.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
      // A 200x100 logo on a 40x40 tile scales to 80x40 and is drawn from x = -20, losing 20 pixels
      // on either side.
      p.drawPixmap(QRect(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled), m_logo);
      p.restore();
    } else {
      // The small progress mark while the logo loads (a 2 px pen).
      ProgressRing::Look look;
      look.strokeDivisor = 1000;
      ProgressRing::paint(p, QRectF(rect()), qRound(width() / 3.0) + 2, Tokens::light().brand, look, -90);
    }
    p.setPen(QPen(ThemeColors::line(m_dark), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    return;
  }
  QLinearGradient gradient(box.topLeft(), box.bottomRight());
  gradient.setColorAt(0, Tokens::light().brand);
  gradient.setColorAt(1, AccentColors::kBrandLight);
  p.fillPath(shape, gradient);
  QFont font = AppTextStyles::bodyMedium(m_dark).withWeight(700).font();
  // The letter scales with the tile: size 40 gives 18 pixels. The lower bound of 1 is there
  // because QFont rejects a pixel size of 0.
  font.setPixelSize(qMax(1, qRound(m_size * 0.45)));
  p.setFont(font);
  p.setPen(ThemeColors::kOnAccent);
  p.drawText(rect(), Qt::AlignCenter, fallbackLetter(m_name));
}
