#pragma once

// The suppliers a claim's forms offer: the shared supplier list, watched while
// the form lives, with the claim's own supplier always among them (added at the
// end when the list does not hold it). A typed search asks the back end for the
// suppliers matching it kDebounceMs after the last key; of overlapping searches
// the latest wins.

#include "features/vendors/data/models/vendor_model.h"

#include "core/providers/provider.h"
#include "core/widgets/picker_wait.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QTimer;

class WarrantySupplierList : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDebounceMs = PickerWait::kDebounceMs;

  // `own`: the claim's supplier, offered whatever the list holds. `loadAtOnce`:
  // the first page is asked for now; otherwise only while nothing was loaded.
  WarrantySupplierList(ProviderContainer& container, std::optional<VendorModel> own, bool loadAtOnce, QObject* parent);
  ~WarrantySupplierList() override;

  // The suppliers to offer, in the list's order, the claim's own last when missing.
  [[nodiscard]] QList<VendorModel> offered() const;
  [[nodiscard]] bool isLoading() const;
  // Asks for the suppliers matching the text after the debounce.
  void search(const QString& text);
  // What changed the offered suppliers or the loading flag.
  void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

 private:
  ProviderContainer& m_container;
  std::optional<VendorModel> m_own;
  QString m_pending;
  QTimer* m_debounce;
  std::function<void()> m_onChange;
  Subscription m_vendors;
};
