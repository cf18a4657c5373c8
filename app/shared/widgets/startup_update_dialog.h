#pragma once

// The modal dialog that offers a release at start: "New Update Available" (or
// "Update Ready" once verified) with the version, size, notes, the download's
// progress and the actions the state allows. It is the content of an in-window
// overlay; it re-renders on every change of the update client's state and
// never closes itself when a download finishes. A mandatory release offers no
// "Later" and cannot be dismissed by Escape or a click outside.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QFrame>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class UpdateService;

class StartupUpdateDialog : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 440;

  explicit StartupUpdateDialog(ProviderContainer& container, QWidget* parent = nullptr);
  ~StartupUpdateDialog() override;

  // Opens the dialog over the context's overlay host and completes when it
  // closes. outsideTapDismisses: whether the opener lets a click outside close
  // it (never for a mandatory release).
  static QCoro::Task<> open(QWidget* context, ProviderContainer& container, bool outsideTapDismisses = false);

 private:
  void render();
  void applyColors();
  void close();

  std::shared_ptr<UpdateService> m_service;
  Subscription m_subscription;
  QLabel* m_title = nullptr;
  QLabel* m_version = nullptr;
  QLabel* m_size = nullptr;
  QLabel* m_notes = nullptr;
  QProgressBar* m_progress = nullptr;
  QLabel* m_progressText = nullptr;
  QLabel* m_ready = nullptr;
  QLabel* m_error = nullptr;
  QPushButton* m_later = nullptr;
  QPushButton* m_installLater = nullptr;
  QPushButton* m_tryAgain = nullptr;
  QPushButton* m_download = nullptr;
  QPushButton* m_openDownload = nullptr;
  QPushButton* m_installNow = nullptr;
};
