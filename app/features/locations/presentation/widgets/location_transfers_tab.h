#pragma once

// The "Transfers" tab of the location page: the stock transfers leaving or
// reaching the location (outgoing or incoming), and the button that starts a new
// transfer from it for users who may move stock there. The transfer cards are
// kept per transfer id and rebuilt only when what one shows changes.

#include "features/locations/data/models/location_model.h"

#include "core/providers/provider.h"

#include <QWidget>

#include <memory>

class AppButton;
class AppRouter;
struct StockTransferModel;
struct UserModel;
class KeyedColumn;

class LocationTransfersTab : public QWidget {
  Q_OBJECT

 public:
  LocationTransfersTab(ProviderContainer& container, AppRouter& router, LocationModel location, bool isDark,
                       QWidget* parent = nullptr);
  ~LocationTransfersTab() override;

  // Who may start a transfer from the location: not without the transfers
  // permission; an employee with branches only from one of them.
  [[nodiscard]] static bool canTransfer(bool transfersAllowed, const UserModel* user, const QString& locationId);
  // "dd MMM yyyy, hh:mm a" of the instant in Sri Lanka time.
  [[nodiscard]] static QString createdAtText(const QDateTime& utc);

 private:
  void render();
  QWidget* buildCard(const StockTransferModel& t);
  QWidget* buildError(const QString& message);
  QWidget* buildEmpty();
  // Opens the transfer's page with the transfer as last shown.
  void openTransfer(const QString& id);

  ProviderContainer& m_container;
  AppRouter& m_router;
  LocationModel m_location;
  bool m_dark;
  Subscription m_transfers;
  Subscription m_auth;
  AppButton* m_start = nullptr;
  KeyedColumn* m_state = nullptr;
  KeyedColumn* m_cards = nullptr;
  struct Shown;
  std::shared_ptr<Shown> m_shown;  // the last result, kept on screen while a reload runs
};
