#pragma once

// The card "Windows App Updates" of the settings screen: the running version,
// the phase, the download's progress with pause and resume, the offered
// release with its one action, the automatic-download switch and the last
// error. It keeps no update data of its own: every change of the update
// client's state re-renders it, and every control calls the update client.

#include "core/providers/provider.h"

#include <QFrame>
#include <QPointer>

#include <memory>

class QAbstractButton;
class QLabel;
class QProgressBar;
class QPushButton;
class UpdateService;

class UpdateSection : public QFrame {
  Q_OBJECT

 public:
  explicit UpdateSection(ProviderContainer& container, QWidget* parent = nullptr);
  ~UpdateSection() override;

 private:
  void render();
  void applyColors();

  std::shared_ptr<UpdateService> m_service;
  Subscription m_subscription;
  QLabel* m_title = nullptr;
  QLabel* m_version = nullptr;
  QLabel* m_phase = nullptr;
  QWidget* m_spinner = nullptr;
  QPushButton* m_checkNow = nullptr;
  QLabel* m_switchTitle = nullptr;
  QLabel* m_switchHint = nullptr;
  QAbstractButton* m_autoDownload = nullptr;
  QWidget* m_progressRow = nullptr;
  QProgressBar* m_progress = nullptr;
  QLabel* m_progressText = nullptr;
  QPushButton* m_pauseResume = nullptr;
  QFrame* m_release = nullptr;
  QLabel* m_releaseVersion = nullptr;
  QLabel* m_releaseType = nullptr;
  QLabel* m_releaseNotes = nullptr;
  QPushButton* m_releaseAction = nullptr;
  QLabel* m_error = nullptr;
};
