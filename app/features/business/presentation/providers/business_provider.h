#pragma once

// The business profile of the signed-in user, held for the whole run: shown from
// the secure store's copy at once, refreshed from the back end, saved back after
// every accepted change, reset at sign-out.

#include "features/business/data/models/business_model.h"
#include "features/business/domain/business_repository.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

class SecureStorageService;

enum class BusinessStatus { initial, loading, loaded, submitting, success, error };

struct BusinessState {
  std::optional<BusinessModel> business{};
  BusinessStatus status = BusinessStatus::initial;
  std::optional<QString> errorMessage{};

  // A set value replaces the field; an unset one keeps it.
  struct Changes {
    std::optional<BusinessModel> business{};
    std::optional<BusinessStatus> status{};
    std::optional<QString> errorMessage{};
  };
  [[nodiscard]] BusinessState copyWith(const Changes& changes) const;
  // The profile's currency code; "LKR" without a profile or with an empty code.
  [[nodiscard]] QString currencyCode() const;
};

// The profile's editable fields, as the setup wizard collects them.
struct BusinessProfileInput {
  QString businessName{};
  QString businessCategory{};
  QString email{};
  QString phone{};
  QString phone2{};
  QString address{};
  QString city{};
  QString province{};
  QString country{};
  QString registrationNumber{};
  QString currency = QStringLiteral("LKR");
  double defaultTaxRate = 0.0;
  std::optional<QString> termsAndConditions{};
  std::optional<QString> paymentDetails{};
  QString facebook{};
  QString instagram{};
  QString tiktok{};
  QString youtube{};
  QString whatsapp{};
  // Only updateBusinessProfile sends it ("pdfTemplateId", null when none).
  std::optional<QString> pdfTemplateId{};
};

// Thrown by updatePdfSettingsAndTemplate when the back end stored the PDF
// settings but refused the numbering, template or terms that went with them: the
// settings are saved (held and stored), the rest is not. what() is the refusal.
class PdfSettingsPartlySavedError : public std::runtime_error {
 public:
  PdfSettingsPartlySavedError(const QString& message, std::exception_ptr cause)
      : std::runtime_error(message.toStdString()), m_cause(std::move(cause)) {}
  // The refusal as the back-end client raised it.
  [[nodiscard]] std::exception_ptr cause() const { return m_cause; }

 private:
  std::exception_ptr m_cause;
};

class BusinessNotifier : public StateNotifier<BusinessState> {
 public:
  BusinessNotifier(std::shared_ptr<BusinessRepository> repository, std::shared_ptr<SecureStorageService> storage);
  ~BusinessNotifier() override;

  // Cached copy first, then the fresh profile. Failures end in the state; only a
  // failure to read the stored role is thrown.
  QCoro::Task<> loadCachedBusiness(std::optional<QString> userBusinessId = std::nullopt);
  // The setup wizard's first save. Failures end in the state.
  QCoro::Task<> registerBusiness(BusinessProfileInput input);
  // The wizard's later saves (the tax number is not sent). Failures end in the state.
  QCoro::Task<> updateBusinessProfile(BusinessProfileInput input);
  // Image uploads of a picked file. Failures end in the state.
  QCoro::Task<> uploadLogo(QString filePath);
  QCoro::Task<> uploadSignature(QString filePath);
  // The stored address, or none on failure or without a business.
  QCoro::Task<std::optional<QString>> uploadWatermarkLogo(QString filePath);
  // Failures end in the state and are thrown again.
  QCoro::Task<> updateCurrencyRates(QList<CurrencyRate> rates);
  // kind: "invoice", "quotation", "repair", "booking", "pos", or none for the
  // business-wide default. Failures end in the state and are thrown again (a
  // PdfSettingsPartlySavedError when only the settings were stored).
  QCoro::Task<> updatePdfSettingsAndTemplate(std::optional<QString> kind, DocumentPdfSettings settings, QString prefix,
                                             int startNumber, std::optional<QString> templateId,
                                             std::optional<QString> terms = std::nullopt);
  // Takes a profile the caller got from the back end; stores it without waiting.
  void updateBusinessState(BusinessModel business);
  // Back to the initial state (sign-out); replies of operations still running
  // are dropped.
  void reset();

 private:
  // Writes the profile to the secure store; failures are only logged. Operations
  // check their guard first, so nothing is written for a profile dropped by reset.
  static QCoro::Task<> persist(std::shared_ptr<SecureStorageService> storage, BusinessModel business);
  void setErrorState(const QString& failureText);

  // How a change of the profile ended: dropped (the holder was reset or is gone),
  // failed, or done.
  struct ChangeEnd {
    bool lost = false;
    std::exception_ptr failure{};
  };
  // Status submitting; the guard the change runs under.
  OperationGuard beginChange();
  // Awaits the back end's new profile, persists it and shows it with status
  // success; a failure becomes the error state. Nothing once the guard is lost.
  QCoro::Task<ChangeEnd> completeChange(OperationGuard alive, QCoro::Task<BusinessModel> change);
  // Takes back what the back end refused of a PDF settings change: the state
  // holds `kept` with the error; with settingsStored, `kept` (the stored
  // settings) is persisted first and a PdfSettingsPartlySavedError is thrown,
  // else the refusal itself. Returns without throwing only once the guard is lost.
  QCoro::Task<> takeBackPdfChange(OperationGuard alive, BusinessModel kept, bool settingsStored,
                                  std::exception_ptr failure);

  std::shared_ptr<BusinessRepository> m_repository;
  std::shared_ptr<SecureStorageService> m_storage;
};

extern const Provider<BusinessNotifier> businessProvider;

// The business's PDF templates (system and custom); invalidate it to reload.
extern const FutureProvider<QList<PdfTemplateModel>> activeTemplatesProvider;
