#pragma once

// The window's snack bars, one at a time, in the order they were asked for, on
// `area` (centred, 24 above its bottom edge). The bar on screen stays for its
// duration, or, once another is waiting, for at least minimumShownMs() and then
// gives way. A page's own notice at the bottom (the sale screen's "Added … to
// cart") takes its turn in the same queue: while one is up no bar shows, and a
// bar on screen when one comes up steps aside and comes back, whole, after it.
// Nothing is ever drawn over another.

#include "core/utils/global_keys.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

class QFrame;
class QTimer;
class QWidget;

class SnackBarQueue final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMinimumShownMs = 1500;

  explicit SnackBarQueue(QWidget* area, QObject* parent = nullptr);

  void enqueue(const SnackBar& bar);
  // A bottom notice came up (`shown`) or left; a notice destroyed while up counts as left.
  void noticeShown(QObject* notice, bool shown);

  // The bar on screen (a frame named "snackBarFrame" holding the label
  // "snackBar"), or none; the texts still waiting, first first.
  [[nodiscard]] QFrame* current() const;
  [[nodiscard]] QStringList waitingTexts() const;

  [[nodiscard]] int minimumShownMs() const { return m_minimumShownMs; }
  void setMinimumShownMs(int ms) { m_minimumShownMs = ms; }
  // Called with each bar as it comes up (the root view raises its banner over it).
  void setOnShown(std::function<void(QWidget*)> onShown) { m_onShown = std::move(onShown); }

 private:
  void showNext();
  void finishCurrent();
  void scheduleEnd();
  [[nodiscard]] bool noticeUp() const;
  QFrame* build(const SnackBar& bar);

  QPointer<QWidget> m_area;
  std::deque<SnackBar> m_waiting;
  std::optional<SnackBar> m_shownBar;
  QPointer<QFrame> m_frame;
  QElapsedTimer m_shownFor;
  QTimer* m_end;
  QList<QPointer<QObject>> m_notices;  // up now
  QList<QPointer<QObject>> m_watched;  // ever seen, watched for destruction
  int m_minimumShownMs = kMinimumShownMs;
  std::function<void(QWidget*)> m_onShown;
};
