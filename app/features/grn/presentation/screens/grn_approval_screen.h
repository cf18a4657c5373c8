#pragma once

// The approver's queue of goods received notes ("/grns/approvals"): one card per
// waiting note (the first 20) with its total, supplier, submitter and cash-drawer
// payout, and "Review Items", "Reject" (with a reason) and "Approve" (after a
// question). Approve and Reject wait while a decision runs; a refusal shows the
// back end's words in a red snack bar. The queue lives in the approval holder,
// so a second opening shows the last queue while it is read again. From 1280
// pixels of window width the cards stand in a centred column 900 wide.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class AppRouter;
class AsyncView;
class CustomAppBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
struct GrnModel;

class GrnApprovalScreen : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDesktopColumnWidth = 900;

  GrnApprovalScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~GrnApprovalScreen() override;

  // What the body shows: "loading", "empty" or "list".
  [[nodiscard]] QString shownBody() const;
  // The cards in queue order.
  [[nodiscard]] QList<QWidget*> cards() const;
  // A card's button by its text ("Review Items", "Reject", "Approve").
  [[nodiscard]] QPushButton* cardButton(int card, const QString& text) const;
  // The width of the cards' column.
  [[nodiscard]] int columnWidth() const;

  // Asks, then approves the card's note; the outcome as a snack bar.
  void approve(int card);
  // Opens the reason sheet for the card's note.
  void reject(int card);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void render();
  void scheduleRender();
  void placeColumn();
  void rebuildCards();
  QWidget* buildCard(const GrnModel& note);
  static QCoro::Task<> approveFlow(QPointer<GrnApprovalScreen> self, QString id, QString number);
  static QCoro::Task<> rejectFlow(QPointer<GrnApprovalScreen> self, QString id, QString number);
  static QCoro::Task<> sendRejection(QPointer<GrnApprovalScreen> self, QString id, QString number, QString reason);
  static QCoro::Task<> openNote(QPointer<GrnApprovalScreen> self, QString id);

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_renderQueued = false;
  Subscription m_approvals;
  Subscription m_business;
  CustomAppBar* m_appBar = nullptr;
  AsyncView* m_body = nullptr;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_column = nullptr;
  QVBoxLayout* m_cards = nullptr;
  QString m_shownKey = QStringLiteral("-");
  QList<QWidget*> m_cardWidgets;
  QList<QString> m_cardIds;
};
