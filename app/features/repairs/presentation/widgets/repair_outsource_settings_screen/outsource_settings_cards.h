/*
 * Declares cards with a one-way flow of data: values come in through show(), and choices go out
 * through the callbacks given at construction.
 */
#pragma once

// The three section cards of the job's outsourcing settings. Each shows the
// form's values it is given (show) and hands every choice back to the screen;
// the cost and tracking inputs are the screen's own editable texts, placed in
// the cards.

#include "features/repairs/presentation/utils/repair_outsource_form.h"

#include "core/widgets/card.h"

#include <QString>

#include <functional>

class CustomTextField;
class CustomDropdownFieldBase;
class QLabel;
class TapFrame;

// The cards copy the callbacks they need while being built, so set them all before that; a later
// change to this struct does not reach a finished card.
struct OutsourceCardReports {
  std::function<void()> onPickVendor;
  std::function<void(const QString&)> onStatus;
  std::function<void(const QString&)> onPaymentStatus;
  std::function<void()> onPickPaidDate;
  std::function<void()> onPickSentDate;
  std::function<void()> onPickReturnedDate;
};

class PartnerStatusCard : public Card {
 public:
  PartnerStatusCard(bool isDark, CustomTextField* tracking, const OutsourceCardReports& reports,
                    QWidget* parent = nullptr);
  void show(const RepairOutsourceForm::Values& v);
  [[nodiscard]] TapFrame* vendorBox() const { return m_vendorBox; }
  [[nodiscard]] QLabel* vendorLabel() const { return m_vendor; }
  [[nodiscard]] CustomDropdownFieldBase* statusField() const { return m_status; }

 private:
  bool m_dark;
  TapFrame* m_vendorBox = nullptr;
  QLabel* m_vendor = nullptr;
  // Held by its base type, which keeps the dropdown template out of this header; show() casts it
  // back to the QString dropdown that the constructor made.
  CustomDropdownFieldBase* m_status = nullptr;
};

class FinancialsCard : public Card {
 public:
  FinancialsCard(bool isDark, CustomTextField* cost, const OutsourceCardReports& reports, QWidget* parent = nullptr);
  void show(const RepairOutsourceForm::Values& v);
  [[nodiscard]] CustomDropdownFieldBase* paymentField() const { return m_payment; }
  [[nodiscard]] TapFrame* paidBox() const { return m_paidBox; }
  [[nodiscard]] QLabel* paidLabel() const { return m_paid; }

 private:
  bool m_dark;
  CustomDropdownFieldBase* m_payment = nullptr;
  // The caption and box as one widget, so that both disappear when the payment status is not
  // "paid".
  QWidget* m_paidRow = nullptr;
  TapFrame* m_paidBox = nullptr;
  QLabel* m_paid = nullptr;
};

class TimelineCard : public Card {
 public:
  TimelineCard(bool isDark, const OutsourceCardReports& reports, QWidget* parent = nullptr);
  void show(const RepairOutsourceForm::Values& v);
  [[nodiscard]] TapFrame* sentBox() const { return m_sentBox; }
  [[nodiscard]] TapFrame* returnedBox() const { return m_returnedBox; }
  [[nodiscard]] QLabel* sentLabel() const { return m_sent; }
  [[nodiscard]] QLabel* returnedLabel() const { return m_returned; }

 private:
  bool m_dark;
  TapFrame* m_sentBox = nullptr;
  TapFrame* m_returnedBox = nullptr;
  QLabel* m_sent = nullptr;
  QLabel* m_returned = nullptr;
  // The box's own handler is emptied while the device is out for repair; this copy lets show() put
  // it back once the status changes.
  std::function<void()> m_onReturned;
};
