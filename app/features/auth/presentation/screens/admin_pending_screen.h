#pragma once

// "/admin/pending" (inside the shell, platform administrators only): the queue
// of business registrations waiting for approval, one card per entry with
// "Reject Profile" and "Approve Company". The queue is the screen's own sample
// list; no decision can be sent from the client yet, and both buttons say so.

#include "core/providers/provider.h"

#include <QWidget>

class AppRouter;
class QAbstractItemModel;
class QListView;

class AdminPendingScreen : public QWidget {
 public:
  enum class Action { reject, approve };
  // The model's role of the company name (the owner, phone and licence follow).
  static constexpr int kCompanyRole = Qt::UserRole + 1;

  AdminPendingScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~AdminPendingScreen() override;

  [[nodiscard]] QListView* list() const { return m_list; }
  [[nodiscard]] QAbstractItemModel* model() const { return m_model; }

  // Where the action's button lies in a card drawn in the item's rectangle.
  [[nodiscard]] static QRect buttonRect(const QRect& itemRect, Action action);
  // What each button says instead of a decision that is never sent.
  static QString unavailableText(Action action, const QString& company);

 private:
  QListView* m_list = nullptr;
  QAbstractItemModel* m_model = nullptr;
};
