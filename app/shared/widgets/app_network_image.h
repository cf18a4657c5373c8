#pragma once

// An image from an address: relative addresses are taken from the back end's base
// address, the bytes are downloaded once (8 s limit) and kept for the whole run,
// and the business logo comes from the logo cache first (its disk copy when the
// download fails). While loading it shows a small progress ring; without bytes it
// shows the fallback view. A new address loads the new image.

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

  // Loads the image of a new address; the same address again changes nothing.
  void setAddress(const std::optional<QString>& address);
  [[nodiscard]] const std::optional<QString>& address() const { return m_options.address; }
  [[nodiscard]] Phase phase() const { return m_phase; }
  [[nodiscard]] const QPixmap& pixmap() const { return m_pixmap; }
  // The fallback view while it is shown, else none.
  [[nodiscard]] QWidget* fallbackView() const { return m_fallback; }

  // The downloaded images of the run, by address.
  static void clearCache();

  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> load(QPointer<AppNetworkImage> self, QString address, int generation);
  static QCoro::Task<std::optional<QByteArray>> fetch(QString address);
  void start();
  void present(const std::optional<QByteArray>& bytes);
  void placeFallback();

  Options m_options;
  Phase m_phase = Phase::loading;
  QPixmap m_pixmap;
  QPointer<QWidget> m_fallback;
  int m_generation = 0;
  ProgressRing* m_ring;
};
