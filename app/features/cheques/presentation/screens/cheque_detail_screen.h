#pragma once

// One cheque ("/cheques/:id"): the amount and status, the changes it offers,
// its facts, its linked document and its history. A change asks for
// confirmation in a dialog, goes through the register's holder and reads the
// cheque again. A failed read shows the error with "Retry".

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class AppRouter;
class AsyncView;
class QPushButton;
class QVBoxLayout;
struct ChequeAction;
struct ChequeModel;

class ChequeDetailScreen : public QWidget {
  Q_OBJECT

 public:
  ChequeDetailScreen(ProviderContainer& container, AppRouter& router, QString id, QWidget* parent = nullptr);
  ~ChequeDetailScreen() override;

  // "loading", "error" or "content".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QString errorText() const;
  [[nodiscard]] QPushButton* retryButton() const;
  // The action buttons shown, in order.
  [[nodiscard]] QList<QPushButton*> actionButtons() const { return m_actions; }
  [[nodiscard]] QPushButton* linkedButton() const { return m_linked; }
  // The facts shown, as "label: value".
  [[nodiscard]] QStringList facts() const { return m_facts; }
  [[nodiscard]] QStringList historyLines() const { return m_history; }
  // A change is being asked for (its dialog open or its accounts loading).
  [[nodiscard]] bool isAsking() const { return m_busy; }

  // Asks for the change and sends it (what the action buttons do).
  void start(const ChequeAction& action);

 private:
  static QCoro::Task<> change(QPointer<ChequeDetailScreen> self, ChequeAction action);
  void render();
  void build(const ChequeModel& cheque);
  void openLinked(const ChequeModel& cheque);
  [[nodiscard]] QString currencyCode() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  bool m_dark = false;
  bool m_busy = false;
  Subscription m_cheque;
  AsyncView* m_body = nullptr;
  QWidget* m_content = nullptr;
  QVBoxLayout* m_column = nullptr;
  QList<QPushButton*> m_actions;
  QPushButton* m_linked = nullptr;
  QStringList m_facts;
  QStringList m_history;
};
