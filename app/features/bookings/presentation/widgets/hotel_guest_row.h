#pragma once

// One accompanying guest at check-in: "Guest Information" with its red remove
// button, the full name, the document type and number, and the nationality
// picked from the country sheet (a clear button empties it). Every edit is
// written into the guest at once; nothing is required.

#include "features/bookings/presentation/utils/hotel_stay_rules.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class CustomTextField;
class CustomDropdownFieldBase;
class QPushButton;
class TouchField;

class HotelGuestRow : public QWidget {
 public:
  // `guest` reads the row's guest by its key (none once removed).
  HotelGuestRow(const AccompanyingGuest& start, std::function<AccompanyingGuest*()> guest,
                std::function<void()> onRemove, bool isDark, QWidget* parent = nullptr);

  [[nodiscard]] const QUuid& key() const { return m_key; }
  [[nodiscard]] CustomTextField* nameField() const { return m_name; }
  [[nodiscard]] CustomDropdownFieldBase* idTypeField() const { return m_type; }
  [[nodiscard]] CustomTextField* idNumberField() const { return m_number; }
  [[nodiscard]] TouchField* nationalityField() const { return m_nationality; }
  [[nodiscard]] QPushButton* clearNationality() const { return m_clear; }
  [[nodiscard]] QPushButton* removeButton() const { return m_remove; }
  void setNationality(const QString& name);

 private:
  static QCoro::Task<> pickCountry(QPointer<HotelGuestRow> self);

  QUuid m_key;
  std::function<AccompanyingGuest*()> m_guest;
  bool m_dark;
  CustomTextField* m_name = nullptr;
  CustomDropdownFieldBase* m_type = nullptr;
  CustomTextField* m_number = nullptr;
  TouchField* m_nationality = nullptr;
  QPushButton* m_clear = nullptr;
  QPushButton* m_remove = nullptr;
};
