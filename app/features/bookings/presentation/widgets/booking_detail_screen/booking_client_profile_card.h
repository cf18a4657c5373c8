#pragma once

// The booking's guest or client: the initial, the name, the phone and the
// e-mail; the whole card opens the customer (a click, Space or Return).

#include "core/widgets/card.h"

#include <functional>

class InitialAvatar;
class QLabel;

class BookingClientProfileCard : public Card {
 public:
  BookingClientProfileCard(bool isDark, std::function<void()> onOpen, QWidget* parent = nullptr);
  void setCustomer(const QString& name, const QString& phone, const QString& email);
  [[nodiscard]] QLabel* nameLabel() const { return m_name; }
  [[nodiscard]] QString initial() const;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void()> m_onOpen;
  InitialAvatar* m_avatar = nullptr;
  QLabel* m_name = nullptr;
  QLabel* m_phone = nullptr;
  QLabel* m_email = nullptr;
};
