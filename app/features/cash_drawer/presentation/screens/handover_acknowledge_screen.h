#pragma once

// The incoming cashier's page ("/cash-drawer/handover/acknowledge"): the
// handover waiting for them, and the acknowledgement that starts their shift.
// It checks for a pending handover once it is first shown.

#include "core/providers/provider.h"

#include <QWidget>

class AppButton;
class AppRouter;
class AsyncView;
class CustomTextField;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
struct HandoverAcknowledgeTasks;

class HandoverAcknowledgeScreen : public QWidget {
  Q_OBJECT

 public:
  HandoverAcknowledgeScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~HandoverAcknowledgeScreen() override;

  [[nodiscard]] QStackedWidget* pages() const;
  [[nodiscard]] QWidget* loadingPage() const;
  [[nodiscard]] QWidget* emptyPage() const { return m_empty; }
  [[nodiscard]] QWidget* pendingPage() const { return m_pending; }
  [[nodiscard]] AppButton* acknowledgeButton() const { return m_acknowledge; }
  [[nodiscard]] AppButton* cashDrawerButton() const { return m_goToDrawer; }
  [[nodiscard]] CustomTextField* notesField() const { return m_notes; }
  // The pending card's texts, top to bottom (for reading what it shows).
  [[nodiscard]] QStringList cardTexts() const;

  // "Acknowledge Float & Start My Shift".
  void acknowledge();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  friend struct HandoverAcknowledgeTasks;

  void render();

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_checked = false;
  QString m_symbol;
  Subscription m_handover;
  AsyncView* m_stack = nullptr;
  QWidget* m_empty = nullptr;
  AppButton* m_goToDrawer = nullptr;
  QWidget* m_pending = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_handedBy = nullptr;
  QLabel* m_float = nullptr;
  QLabel* m_drop = nullptr;
  QLabel* m_counted = nullptr;
  QWidget* m_notesSection = nullptr;
  QLabel* m_outgoingNotes = nullptr;
  CustomTextField* m_notes = nullptr;
  AppButton* m_acknowledge = nullptr;
};
