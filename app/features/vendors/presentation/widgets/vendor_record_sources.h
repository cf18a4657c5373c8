#pragma once

// The supplier account's record tabs on the shared ledger page: its goods
// received notes and the repair jobs sent out to it, as ledger entries (texts
// and colours worked out once, dates in Sri Lanka time). A row pushes the
// record's own page; the account is read again only by its own screen.

#include "features/vendors/data/models/vendor_account_model.h"
#include "features/vendors/presentation/widgets/vendor_account_rows.h"

#include "shared/widgets/ledger_entry.h"

class ProviderContainer;

// The supplier's summary read again (what either source's refresh() does).
class VendorRecordSource : public LedgerSource {
 public:
  VendorRecordSource(ProviderContainer& container, QString vendorId)
      : m_container(container), m_vendorId(std::move(vendorId)) {}
  void refresh() override;

 private:
  ProviderContainer& m_container;
  QString m_vendorId;
};

class VendorGrnSource : public VendorRecordSource {
 public:
  using VendorRecordSource::VendorRecordSource;
  [[nodiscard]] const LedgerKindSpec& spec() const override;
  [[nodiscard]] static const LedgerKindSpec& kindSpec();

  // "Ceylon Black Tea 200g (x5.0), Sugar 1kg (x2.5)".
  [[nodiscard]] static QString lineSummary(const GrnModel& note);
  // The first pill the payment (PAID, PARTIAL, OVERDUE, CREDIT), the second the status.
  [[nodiscard]] static LedgerEntry entry(const GrnModel& note, const QString& symbol, const QDateTime& nowUtc,
                                         const VendorAccountRows::Palette& colors);
  [[nodiscard]] static QList<LedgerEntry> entries(const QList<GrnModel>& notes, const QString& symbol,
                                                  const QDateTime& nowUtc, const VendorAccountRows::Palette& colors);
};

class VendorRepairSource : public VendorRecordSource {
 public:
  using VendorRecordSource::VendorRecordSource;
  [[nodiscard]] const LedgerKindSpec& spec() const override;
  [[nodiscard]] static const LedgerKindSpec& kindSpec();

  // The first pill the outsourcing status, the second the payment.
  [[nodiscard]] static LedgerEntry entry(const RepairModel& job, const QString& symbol,
                                         const VendorAccountRows::Palette& colors);
  [[nodiscard]] static QList<LedgerEntry> entries(const QList<RepairModel>& jobs, const QString& symbol,
                                                  const VendorAccountRows::Palette& colors);
};
