#pragma once

// An image the back end stores (the business logo, the signature, a watermark),
// shown from its address: an absolute address as it stands, a relative one after
// the back end's base address (BusinessLogoStorageService::resolveImageUrl).
//
// The bytes of every image loaded are kept for the run in one byte cache keyed by
// the resolved address, so a view rebuilt on every change, or the same address in
// another view, costs no request: a cached address is drawn in the view's first
// frame. The cache empties on the sign-out notice (networkImageCacheProvider).
//
// A load, in order: no address (none) shows the business logo the logo service
// keeps, an empty one the fallback; a cached address its bytes; the business
// logo's address the logo service's bytes; otherwise a plain GET (no token, no
// branch header, only "Accept: image/*", 8 s), whose non-empty body is cached. A
// failed fetch is logged ("AppNetworkImage: Failed to load R => error"); for the
// logo its local copy is shown (and cached under R). Everything else ends in the
// fallback view. A load that a newer address overtook changes nothing on screen
// (its bytes still go into the cache). The business logo the logo service holds
// in memory is on screen from the first frame.

#include "core/providers/provider.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

enum class ImageFit { contain, cover, fill };

class ProgressRing;

class AppNetworkImage : public QWidget {
 public:
  // Makes the view shown when no image could be had (parented by the image view).
  using FallbackBuilder = std::function<QWidget*(QWidget* parent)>;

  struct Options {
    std::optional<QString> address{};
    std::optional<int> width{};
    std::optional<int> height{};
    ImageFit fit = ImageFit::contain;
    FallbackBuilder fallback{};
  };

  enum class Phase { loading, image, fallback };

  explicit AppNetworkImage(Options options, QWidget* parent = nullptr);
  ~AppNetworkImage() override;

  // Loads the image of a new address; the same text again changes nothing.
  void setAddress(const std::optional<QString>& address);
  [[nodiscard]] const std::optional<QString>& address() const { return m_options.address; }
  [[nodiscard]] Phase phase() const { return m_phase; }
  [[nodiscard]] const QPixmap& pixmap() const { return m_pixmap; }
  // The fallback view while it is shown, else none.
  [[nodiscard]] QWidget* fallbackView() const { return m_fallback; }
  // Whether the progress ring is up (a load is waiting for an answer).
  [[nodiscard]] bool showsRing() const;
  // The opacity the picture is drawn at (1 unless set).
  void setOpacity(double opacity);

  // The address a view of this address loads: none for none or an empty text.
  [[nodiscard]] static std::optional<QString> resolveUrl(const std::optional<QString>& address);
  // The byte cache of the run, by resolved address.
  [[nodiscard]] static bool isCached(const QString& resolved);
  [[nodiscard]] static int cacheSize();
  static void clearCache();

  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> load(QPointer<AppNetworkImage> self, std::optional<QString> address, int generation);
  [[nodiscard]] bool current(int generation) const { return m_generation == generation; }
  void start();
  void present(const QByteArray& bytes);
  void fail();
  void placeChildren();

  Options m_options;
  Phase m_phase = Phase::loading;
  QPixmap m_pixmap;
  QPointer<QWidget> m_fallback;
  int m_generation = 0;
  double m_opacity = 1.0;
  ProgressRing* m_ring;
};

// Empties the byte cache on the core's sign-out notice, so the next user sees
// none of the last one's images; read once by the root view.
struct NetworkImageCacheWatch {};
extern const Provider<NetworkImageCacheWatch> networkImageCacheProvider;
