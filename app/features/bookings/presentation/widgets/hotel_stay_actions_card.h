#pragma once

// The front desk's panel of one hotel stay on the booking's page: "Check-In
// Guest" for a confirmed stay, "Check-Out" and "Shift Room" for a stay in
// progress, a notice for a finished one and a muted line otherwise. Each button
// opens its desk page with the booking handed over and is enabled by its own
// right; a page that closes with true runs the change callback. Bookings that
// are not hotel stays, or a business without the front desk, show nothing (the
// card hides the slot that holds it).

#include "features/bookings/data/models/booking_model.h"

#include "core/providers/provider.h"
#include "core/widgets/line_icon.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class AppButton;
class AppRouter;
class QLabel;
class QVBoxLayout;

class HotelStayActionsCard : public QWidget {
 public:
  HotelStayActionsCard(ProviderContainer& container, AppRouter& router, BookingModel booking, bool isDark,
                       std::function<void()> onChanged, QWidget* parent = nullptr);
  ~HotelStayActionsCard() override;

  void setBooking(const BookingModel& booking);
  [[nodiscard]] bool shows() const { return m_shows; }
  // The buttons shown now, by their text ("Check-In Guest", "Check-Out", "Shift Room").
  [[nodiscard]] AppButton* button(const QString& text) const;
  // The notice or the muted line, none with buttons.
  [[nodiscard]] QLabel* notice() const { return m_notice; }

 private:
  static QCoro::Task<> openTask(QPointer<HotelStayActionsCard> self, QString path);
  void build();
  AppButton* addButton(const QString& text, LineIcon icon, const QString& right, const QString& suffix, bool outlined,
                       const QColor& colour);

  ProviderContainer& m_container;
  AppRouter& m_router;
  BookingModel m_booking;
  bool m_dark;
  bool m_shows = false;
  std::function<void()> m_onChanged;
  std::vector<Subscription> m_gates;
  QWidget* m_panel = nullptr;
  QVBoxLayout* m_content = nullptr;
  QList<AppButton*> m_buttons;
  QLabel* m_notice = nullptr;
};
