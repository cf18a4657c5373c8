#pragma once

// The booking form's resource card. A hotel stay ("Room Information"): the
// prompt "Select Room Catalog Item" until rooms are chosen, then one row per
// room (its number and name, occupancy, floor and bed, its rate, and a red
// remove mark while more than one is chosen), the total rate per night and the
// adults and children counters (adults from 1, children from 0). Any other
// category ("Linked Service"): the prompt "Select Service Catalog Item", or the
// bound item with "Change". The form owns the values and hands them to show().

#include "features/bookings/data/models/room_model.h"
#include "features/bookings/presentation/widgets/booking_form/booking_form_panel.h"

#include <QList>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QPushButton;

class BookingCategoryFormFields : public BookingFormPanel {
 public:
  struct Actions {
    std::function<void(const RoomModel&)> removeRoom;
    std::function<void()> pickResource;
    std::function<void()> clearResource;
    std::function<void(int)> adultsChanged;
    std::function<void(int)> childrenChanged;
  };
  BookingCategoryFormFields(bool isHotel, bool isDark, Actions actions, QWidget* parent = nullptr);

  void show(const std::optional<QString>& resourceName, const QList<RoomModel>& rooms, const QString& currencyCode,
            int adults, int children);

  // The prompt, or "+ Add/Change" once rooms are chosen.
  [[nodiscard]] QAbstractButton* pickButton() const;
  // Other categories: "Change" beside the bound item (none without one).
  [[nodiscard]] QPushButton* changeButton() const { return m_change; }
  // One per room, none for the last one left.
  [[nodiscard]] const QList<QPushButton*>& removeButtons() const { return m_removes; }
  [[nodiscard]] const QList<QLabel*>& roomTitles() const { return m_roomTitles; }
  [[nodiscard]] QLabel* totalRate() const { return m_total; }
  [[nodiscard]] QLabel* boundName() const { return m_bound; }
  [[nodiscard]] QPushButton* adultsMinus() const { return m_adultsMinus; }
  [[nodiscard]] QPushButton* adultsPlus() const { return m_adultsPlus; }
  [[nodiscard]] QPushButton* childrenMinus() const { return m_childrenMinus; }
  [[nodiscard]] QPushButton* childrenPlus() const { return m_childrenPlus; }
  [[nodiscard]] QLabel* adultsCount() const { return m_adults; }
  [[nodiscard]] QLabel* childrenCount() const { return m_children; }
  // The controls that take the keys, in reading order.
  [[nodiscard]] QList<QWidget*> focusChain() const;

 private:
  QWidget* counter(const QString& name, QPushButton*& minus, QLabel*& count, QPushButton*& plus);

  bool m_hotel = false;
  Actions m_actions;
  QAbstractButton* m_prompt = nullptr;
  QPushButton* m_addChange = nullptr;
  QWidget* m_rows = nullptr;
  QList<QPushButton*> m_removes;
  QList<QLabel*> m_roomTitles;
  QLabel* m_total = nullptr;
  QWidget* m_boundBox = nullptr;
  QLabel* m_bound = nullptr;
  QPushButton* m_change = nullptr;
  QWidget* m_counters = nullptr;
  QPushButton* m_adultsMinus = nullptr;
  QPushButton* m_adultsPlus = nullptr;
  QPushButton* m_childrenMinus = nullptr;
  QPushButton* m_childrenPlus = nullptr;
  QLabel* m_adults = nullptr;
  QLabel* m_children = nullptr;
  int m_adultsValue = 1;
  int m_childrenValue = 0;
};
