/*
 * Feeds a supplier picker from the vendor provider's state, adding the claim's own supplier when
 * the loaded list lacks it. Typed text waits on a timer before it is fetched, and changes of the
 * provider are passed on to the owner's callback.
 */
#include "features/warranties/presentation/utils/warranty_supplier_list.h"

#include "features/vendors/presentation/providers/vendor_provider.h"

#include "core/providers/detached_task.h"

#include <QTimer>

WarrantySupplierList::WarrantySupplierList(ProviderContainer& container, std::optional<VendorModel> own,
                                           bool loadAtOnce, QObject* parent)
    : QObject(parent), m_container(container), m_own(std::move(own)), m_debounce(new QTimer(this)) {
  // A supplier without an id could not be matched against the list, so it is treated as none.
  if (m_own && m_own->id.isEmpty()) m_own.reset();
  m_debounce->setSingleShot(true);
  m_debounce->setInterval(kDebounceMs);
  connect(m_debounce, &QTimer::timeout, this, [this] {
    runDetached(m_container.read(vendorProvider).fetchVendors(m_pending), "WarrantySupplierList.search");
  });
  m_vendors = container.listen(vendorProvider, [this] {
    if (m_onChange) m_onChange();
  });
  VendorNotifier& vendors = container.read(vendorProvider);
  if (loadAtOnce || vendors.state().status == VendorStatus::initial) {
    runDetached(vendors.fetchVendors(QString()), "WarrantySupplierList.load");
  }
}

WarrantySupplierList::~WarrantySupplierList() = default;

QList<VendorModel> WarrantySupplierList::offered() const {
  QList<VendorModel> list = m_container.read(vendorProvider).state().vendors;
  if (m_own) {
    bool held = false;
    for (const VendorModel& v : list) held = held || v.id == m_own->id;
    // Appended last, so the claim's supplier stays selectable even when a search does not return
    // it.
    if (!held) list.append(*m_own);
  }
  return list;
}

bool WarrantySupplierList::isLoading() const {
  return m_container.read(vendorProvider).state().status == VendorStatus::loading;
}

void WarrantySupplierList::search(const QString& text) {
  m_pending = text.trimmed();
  // Starting a running timer restarts it, so fast typing leads to one fetch, with the last text.
  m_debounce->start();
}
