#pragma once

// The billed customer of a document preview under its heading ("Bill To",
// "Quotation To"): the name (a link when a tap action is given), e-mail and
// phone, the chat number and the address, each line only when it has text.

#include <QFrame>
#include <QString>

#include <functional>

class QLabel;

struct BillToDetails {
  QString customerName;
  QString email;
  QString phone;
  QString whatsAppNumber;
  QString address;
};

class BillToCard : public QWidget {
 public:
  // `onSheet`: the card sits on the wide layout's document sheet.
  BillToCard(const QString& title, const BillToDetails& details, std::function<void()> onCustomerTap, bool onSheet,
             bool isDark, QWidget* parent = nullptr);

  // The name: a flat link button with a tap action, else a label.
  [[nodiscard]] QWidget* nameWidget() const { return m_name; }
  // The texts shown in the box, top to bottom.
  [[nodiscard]] QStringList shownLines() const { return m_lines; }

 private:
  QWidget* m_name = nullptr;
  QStringList m_lines;
};
