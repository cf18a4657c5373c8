#pragma once

// One appointment ("/appointments/:id"), where its life is managed: the header
// with its facts, the customer, the description and notes, the status actions,
// the records made from it and its history, in two columns from 800 pixels of
// window width, else one. The app bar carries share, edit and (with "delete")
// delete.
//
// A record handed over shows at once; in every case the appointment is read
// again, and a failed read keeps what is shown ("Appointment not found" when
// nothing was handed over). Each status button sends its change at once; of
// several on their way only the answer to the latest one is shown, and only it
// reads the history again. After the edit form closes the appointment and its
// history are read again, the old record staying on screen meanwhile. While a
// share runs the page shows its loading view.

#include "features/appointments/data/models/appointment_model.h"

#include "core/providers/provider.h"
#include "shared/widgets/record_detail_page.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <any>
#include <optional>

class AppRouter;
class DetailCustomerCard;
class DetailDescNotesCard;
class DetailHeaderCard;
class DetailHistorySection;
class DetailLinkedRecords;
class DetailStatusActions;
class QBoxLayout;
class QWidget;

class AppointmentDetailScreen : public RecordDetailPage {
  Q_OBJECT

 public:
  static constexpr int kTwoColumnWidth = 800;

  AppointmentDetailScreen(ProviderContainer& container, AppRouter& router, QString id,
                          std::optional<AppointmentModel> appointment, QWidget* parent = nullptr);
  ~AppointmentDetailScreen() override;

  [[nodiscard]] const std::optional<AppointmentModel>& appointment() const { return m_record; }
  // "loading", "missing" (nothing to show) or "record".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QString title() const;
  [[nodiscard]] bool showsTwoColumns() const { return m_twoColumns; }
  [[nodiscard]] DetailHeaderCard* headerCard() const { return m_header; }
  [[nodiscard]] DetailCustomerCard* customerCard() const { return m_customer; }
  [[nodiscard]] DetailDescNotesCard* descNotesCard() const { return m_descNotes; }
  [[nodiscard]] DetailStatusActions* statusActions() const { return m_actions; }
  [[nodiscard]] DetailLinkedRecords* linkedRecords() const { return m_linked; }
  [[nodiscard]] DetailHistorySection* historySection() const { return m_history; }
  // Status changes sent whose answers have not come back yet.
  [[nodiscard]] int statusRequestsInFlight() const { return m_statusInFlight; }

  // The app bar's actions and the status buttons' work.
  void share();
  void edit();
  void confirmDelete();
  void changeStatus(const QString& status);

 protected:
  void render() override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> loadDetail(QPointer<AppointmentDetailScreen> self);
  static QCoro::Task<> updateStatus(QPointer<AppointmentDetailScreen> self, QString status);
  static QCoro::Task<> editFlow(QPointer<AppointmentDetailScreen> self);
  static QCoro::Task<> deleteFlow(QPointer<AppointmentDetailScreen> self);
  static QCoro::Task<> openFlow(AppRouter* router, QString path, std::any extra);

  void buildContent();
  void showRecord();
  void showHistory();
  void placeCards();
  void openCreate(const QString& route);
  void reloadHistory();

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  bool m_dark = false;
  bool m_twoColumns = false;
  bool m_placed = false;
  bool m_sharing = false;
  int m_statusRequest = 0;
  int m_statusInFlight = 0;
  std::optional<AppointmentModel> m_record;
  Subscription m_historyWatch;
  Subscription m_deleteGate;
  QWidget* m_page = nullptr;
  QBoxLayout* m_columns = nullptr;
  QBoxLayout* m_left = nullptr;
  QBoxLayout* m_right = nullptr;
  DetailHeaderCard* m_header = nullptr;
  DetailCustomerCard* m_customer = nullptr;
  DetailDescNotesCard* m_descNotes = nullptr;
  DetailStatusActions* m_actions = nullptr;
  DetailLinkedRecords* m_linked = nullptr;
  DetailHistorySection* m_history = nullptr;
};
