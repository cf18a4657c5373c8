#pragma once

// The cash drawer page's notice that a handover waits for the signed-in user,
// with "Review" to the acknowledge page. It loads nothing itself and takes no
// space while nothing is pending.

#include "core/providers/provider.h"

#include <QWidget>

class AppRouter;
class QLabel;
class QPushButton;

class PendingHandoverBanner : public QWidget {
  Q_OBJECT

 public:
  PendingHandoverBanner(ProviderContainer& container, AppRouter& router, QString currencySymbol,
                        QWidget* parent = nullptr);
  ~PendingHandoverBanner() override;

  [[nodiscard]] QLabel* titleLabel() const { return m_title; }
  [[nodiscard]] QLabel* lineLabel() const { return m_line; }
  [[nodiscard]] QPushButton* reviewButton() const { return m_review; }

 private:
  void render();

  ProviderContainer& m_container;
  QString m_symbol;
  Subscription m_handover;
  QLabel* m_title = nullptr;
  QLabel* m_line = nullptr;
  QPushButton* m_review = nullptr;
};
