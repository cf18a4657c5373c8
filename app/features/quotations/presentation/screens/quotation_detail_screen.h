#pragma once

// The page of "/quotations/:id": one stored quotation shown through the preview
// page (read-only, sharing open) with its status card, and the work on it:
// a new document status, conversion into an invoice, deletion, reactivation of
// a deactivated one, editing, the history and a reload. Opened with the
// quotation at hand it shows it at once; opened by its path alone it loads it
// by id first.
//
// Rights: "Edit Quotation", "Change Status" and "Convert to Invoice" need
// "quotations_update"; "Delete Draft" needs "quotations_delete"; "Reactivate
// Quotation" needs both. While a conversion or deletion runs the screen is busy
// and both of those buttons are off, so one press makes one invoice.

#include "features/quotations/data/models/quotation_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <any>
#include <optional>

class AppRouter;
class AsyncView;
class CustomAppBar;
class QPushButton;
class QuotationStep3Screen;

class QuotationDetailScreen : public QWidget {
  Q_OBJECT

 public:
  QuotationDetailScreen(ProviderContainer& container, AppRouter& router, QString quotationId,
                        std::optional<QuotationModel> quotation, QWidget* parent = nullptr);
  ~QuotationDetailScreen() override;

  // Loads the quotation by id (not awaited).
  void fetchDetails();
  static QCoro::Task<> fetchTask(QPointer<QuotationDetailScreen> self);
  // The four statuses; a row other than the current one sets its status.
  static QCoro::Task<> showStatusSelectorSheet(QPointer<QuotationDetailScreen> self);
  static QCoro::Task<> updateStatus(QPointer<QuotationDetailScreen> self, QString status);
  static QCoro::Task<> confirmConvert(QPointer<QuotationDetailScreen> self);
  static QCoro::Task<> confirmDelete(QPointer<QuotationDetailScreen> self);
  static QCoro::Task<> showReactivateConfirmDialog(QPointer<QuotationDetailScreen> self);

  [[nodiscard]] const std::optional<QuotationModel>& quotation() const { return m_quotation; }
  [[nodiscard]] bool isLoading() const { return m_loading; }
  // A conversion or deletion is running.
  [[nodiscard]] bool isActing() const { return m_acting; }
  [[nodiscard]] const std::optional<QString>& errorText() const { return m_error; }
  [[nodiscard]] QString title() const;
  // The app bar's action buttons by accessible name, in order.
  [[nodiscard]] QStringList actionNames() const { return m_actionNames; }
  [[nodiscard]] QuotationStep3Screen* preview() const { return m_preview; }
  [[nodiscard]] QPushButton* changeStatusButton() const { return m_changeStatus; }

 private:
  static QCoro::Task<> open(QPointer<QuotationDetailScreen> self, QString location, std::any extra, bool reload);
  static QCoro::Task<> runDocumentAction(QPointer<QuotationDetailScreen> self, bool convert);
  // The app bar and the state on screen.
  void render();
  // The preview built again from the quotation held (it or the rights changed), then render().
  void showRecord();
  void buildContent();
  void leave();
  QWidget* buildStatusPicker();
  [[nodiscard]] bool may(const char* permission) const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  std::optional<QuotationModel> m_quotation;
  bool m_loading = false;
  bool m_acting = false;
  std::optional<QString> m_error;
  bool m_dark = false;
  QStringList m_actionNames;

  Subscription m_list;
  Subscription m_updateRight;
  Subscription m_deleteRight;
  CustomAppBar* m_appBar = nullptr;
  AsyncView* m_states = nullptr;
  QuotationStep3Screen* m_preview = nullptr;
  QPushButton* m_changeStatus = nullptr;
};
