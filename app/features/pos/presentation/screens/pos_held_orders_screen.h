#pragma once

// The held bills page at "/pos/held-orders": "Held / Parked Bills", one card per
// held cart of this device (its label, subtotal and the time it was parked) with
// "Resume", which brings that cart back (asking first when the cart has lines)
// and opens the point of sale. It follows the held carts as they change.

#include "core/providers/provider.h"

#include <QWidget>

class AppRouter;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class PosHeldOrdersScreen final : public QWidget {
  Q_OBJECT

 public:
  PosHeldOrdersScreen(ProviderContainer& container, AppRouter* router, QWidget* parent = nullptr);
  ~PosHeldOrdersScreen() override;

  [[nodiscard]] QStringList cardTitles() const;
  [[nodiscard]] QStringList cardSubtitles() const;
  [[nodiscard]] QList<QPushButton*> resumeButtons() const;
  [[nodiscard]] QPushButton* backButton() const { return m_back; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();

  ProviderContainer& m_container;
  AppRouter* m_router;
  Subscription m_heldSub;
  Subscription m_businessSub;
  QPushButton* m_back = nullptr;
  QLabel* m_empty = nullptr;
  QScrollArea* m_scroll = nullptr;
  QVBoxLayout* m_cards = nullptr;
  bool m_dark = false;
};
