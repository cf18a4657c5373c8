#pragma once

// The camera scanner sheet and the scanner button beside text and search
// fields. In the single form the first code closes the sheet; in the continuous
// form every new code is reported (the same code again only after 2 seconds)
// with a short "Scanned: " notice. The desktop has no camera scanner: the camera
// area says so, nothing is ever detected there, and the sheet is closed by its
// close button (or Escape). Hardware barcode scanners type into the focused
// field instead; closing the sheet gives the focus back to that field. The
// continuous form also takes such a scanner's codes while it is open: the keys
// it types, then Return, are one detection.

#include <QCoroTask>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QTimer;

class MobileScannerSheet : public QWidget {
 public:
  using OnScanned = std::function<void(const QString&)>;
  static constexpr qint64 kRepeatWindowMs = 2000;

  MobileScannerSheet(OnScanned onScanned, bool isContinuous, bool isDark = false, QWidget* parent = nullptr);

  // Opens the sheet, 60 % of the window high, over the context's page and
  // completes when it closes.
  static QCoro::Task<> open(QWidget* context, OnScanned onScanned, bool isContinuous);

  // A batch of codes reported by a camera view, each with its text or none.
  void onDetect(const QList<std::optional<QString>>& codes);
  // The device clock in milliseconds (tests set their own).
  void setClock(std::function<qint64()> nowMs) { m_now = std::move(nowMs); }

  [[nodiscard]] QString title() const;
  [[nodiscard]] QAbstractButton* closeButton() const { return m_close; }
  // The "Scanned: " notice, or none while none shows.
  [[nodiscard]] QLabel* notice() const;
  [[nodiscard]] QLabel* unavailableText() const { return m_unavailable; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  OnScanned m_onScanned;
  QString m_typed;
  bool m_continuous;
  std::optional<QString> m_lastCode;
  qint64 m_lastAcceptedMs = 0;
  std::function<qint64()> m_now;
  QAbstractButton* m_close = nullptr;
  QLabel* m_notice = nullptr;
  QLabel* m_unavailable = nullptr;
  QTimer* m_noticeTimer = nullptr;
};

// The small scanner icon beside an input: opens the sheet in the single form.
class BarcodeScannerButton : public QToolButton {
 public:
  BarcodeScannerButton(MobileScannerSheet::OnScanned onScanned, std::optional<QColor> color = std::nullopt,
                       std::optional<int> size = std::nullopt, QWidget* parent = nullptr);

  [[nodiscard]] const QColor& iconColor() const { return m_color; }
  [[nodiscard]] int iconPixels() const { return m_size; }

 private:
  MobileScannerSheet::OnScanned m_onScanned;
  QColor m_color;
  int m_size;
};
