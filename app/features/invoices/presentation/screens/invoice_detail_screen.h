#pragma once

// The page of "/invoices/:id": one stored invoice shown through the preview
// page (read-only, sharing open), with the work on it: "Record Payment" for an
// active invoice that is not paid, edit, returns and warranty claims, restore
// from the trash, and the history. Opened with the invoice at hand it shows it
// at once; opened by its path alone it loads it by id first.
//
// Which actions show: "Edit Invoice", "More Actions" and "Record Payment" need
// "invoices_update" and an active invoice; "Restore Invoice" needs
// "invoices_void" and an invoice in the trash.

#include "features/invoices/data/models/invoice_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <any>
#include <optional>

class AppButton;
class AppRouter;
class AsyncView;
class CustomAppBar;
class InvoiceStep3Screen;

class InvoiceDetailScreen : public QWidget {
  Q_OBJECT

 public:
  InvoiceDetailScreen(ProviderContainer& container, AppRouter& router, QString invoiceId,
                      std::optional<InvoiceModel> invoice, QWidget* parent = nullptr);
  ~InvoiceDetailScreen() override;

  // Loads the invoice by id (not awaited).
  void fetchDetails();
  static QCoro::Task<> fetchTask(QPointer<InvoiceDetailScreen> self);
  static QCoro::Task<> showMoreActionsSheet(QPointer<InvoiceDetailScreen> self);
  static QCoro::Task<> showRestoreConfirmDialog(QPointer<InvoiceDetailScreen> self);
  static QCoro::Task<> showRecordPaymentDialog(QPointer<InvoiceDetailScreen> self);

  // Every serial number of the invoice, lines in order.
  [[nodiscard]] static QStringList serialNumbersOf(const InvoiceModel& invoice);

  [[nodiscard]] const std::optional<InvoiceModel>& invoice() const { return m_invoice; }
  [[nodiscard]] bool isLoading() const { return m_loading; }
  [[nodiscard]] const std::optional<QString>& errorText() const { return m_error; }
  [[nodiscard]] QString title() const;
  // The app bar's action buttons by accessible name, in order.
  [[nodiscard]] QStringList actionNames() const;
  [[nodiscard]] InvoiceStep3Screen* preview() const { return m_preview; }
  [[nodiscard]] AppButton* recordPaymentButton() const { return m_recordPayment; }

 private:
  static QCoro::Task<> open(QPointer<InvoiceDetailScreen> self, QString location, std::any extra, bool reload);
  static QCoro::Task<> openReturn(QPointer<InvoiceDetailScreen> self);
  // The app bar and the state on screen.
  void render();
  // The preview built again from the invoice held (it or the rights changed), then render().
  void showRecord();
  void buildContent();
  [[nodiscard]] bool may(const char* permission) const;
  [[nodiscard]] QString currencySymbol() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  std::optional<InvoiceModel> m_invoice;
  bool m_loading = false;
  std::optional<QString> m_error;
  bool m_dark = false;
  QStringList m_actionNames;

  Subscription m_list;
  Subscription m_rights;
  CustomAppBar* m_appBar = nullptr;
  AsyncView* m_states = nullptr;
  InvoiceStep3Screen* m_preview = nullptr;
  AppButton* m_recordPayment = nullptr;
};
