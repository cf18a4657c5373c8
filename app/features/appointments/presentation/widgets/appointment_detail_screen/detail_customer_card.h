#pragma once

// The customer of an appointment, as one tappable card: the initial, the name
// in bold over the phone, and a chevron. A tap (or Return, Space) runs the
// card's action: the customer's page.

#include <QAbstractButton>
#include <QString>

class DetailCustomerCard : public QAbstractButton {
 public:
  DetailCustomerCard(bool isDark, QWidget* parent = nullptr);

  void setCustomer(const QString& name, const QString& phone);
  [[nodiscard]] const QString& name() const { return m_name; }
  [[nodiscard]] const QString& phone() const { return m_phone; }
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool m_dark;
  QString m_name;
  QString m_phone;
};
