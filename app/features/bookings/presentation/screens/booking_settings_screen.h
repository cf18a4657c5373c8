#pragma once

// "Booking Configurations" ("/settings/booking-config"): the switch "Enable
// Booking Module" and, while it is on, one tile per booking category (hotel
// rooms, services, salon, rentals, consultations) to tick the ones the
// workspace offers. Nothing is sent until "Save Configurations", which sends
// the switch and the ticked categories in the order they were ticked (kept
// while the switch is off); a saved configuration closes the screen, a refused
// one keeps the choices. It starts from the configuration the booking list
// holds, read again when the screen opens; with none held, a failed read shows
// its error with "Retry" and nothing can be saved.

#include "features/bookings/data/models/booking_model.h"

#include "core/providers/provider.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class AppButton;
class AppRouter;
class AppSwitch;
class AsyncView;
class QAbstractButton;
class QWidget;

class BookingSettingsScreen : public QWidget {
  Q_OBJECT

 public:
  BookingSettingsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~BookingSettingsScreen() override;

  [[nodiscard]] bool isEnabledOn() const { return m_enabled; }
  [[nodiscard]] const QStringList& selectedCategories() const { return m_selected; }
  [[nodiscard]] bool isBusy() const { return m_busy; }
  [[nodiscard]] AsyncView* states() const { return m_states; }
  [[nodiscard]] AppSwitch* enableSwitch() const { return m_switch; }
  // The tile of a category key; none for a key the catalogue does not hold.
  [[nodiscard]] QAbstractButton* tile(const QString& key) const;
  [[nodiscard]] AppButton* saveButton() const { return m_save; }

  // The save button's action.
  void saveSettings();

 private:
  friend struct BookingSettingsScreenFlows;

  void load();
  void setBusy(bool busy);
  void applyConfig(const BookingConfigModel& config);
  void toggleCategory(const QString& key, bool ticked);
  void render();

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_enabled = false;
  bool m_busy = false;
  bool m_loadFailed = false;
  QStringList m_selected;
  AsyncView* m_states = nullptr;
  AppSwitch* m_switch = nullptr;
  QWidget* m_industries = nullptr;
  QList<std::pair<QString, QAbstractButton*>> m_tiles;
  AppButton* m_save = nullptr;
};
