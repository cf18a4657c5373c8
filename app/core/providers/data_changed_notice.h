#pragma once

// The data-changed notice: a holder that changed data on the back end announces
// the topic (the drawer's cash movements, a saved sale, a stock change, a saved
// document, a saved customer or product); every holder that shows data of that
// topic listens to it from its own provider factory (onDataChanged(ref, {...},
// ...)) and reloads itself, so a writer needs to know none of its readers. A
// writer that also shows the topic (a document list that saved a document)
// names itself as the source and is not told of its own change: it has applied
// it already.

#include "core/providers/listenable.h"
#include "core/providers/provider.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>

// The table of topics; a feature that writes a new kind of data adds its topic
// here.
enum class DataTopic {
  cash,       // the drawers' cash movements and shifts
  sales,      // a sale recorded at the till, with the stock it moves
  stock,      // stock levels changed apart from a sale (a return, an adjustment)
  documents,  // invoices and quotations: created, changed, converted, returned, deleted
  customers,  // the customer list
  products,   // the product catalogue
  repairs,    // repair jobs: created, changed, paid, moved, deactivated
};

class DataChangedNotice final : public Listenable {
 public:
  // Tells every listener, in the order they started listening, that data of this
  // topic changed; `source`: the announcing holder (none: an anonymous writer).
  void announce(DataTopic topic, const void* source = nullptr);
  // The same, naming the only items whose data moved (for a sale: the products
  // whose stock it moved); a reader of one item reloads only when it is named.
  void announceItems(DataTopic topic, QStringList items, const void* source = nullptr);
  // The topic being announced and its source (read from a listener).
  [[nodiscard]] DataTopic topic() const { return m_topic; }
  [[nodiscard]] const void* source() const { return m_source; }
  // Whether the announcement concerns the item: named, or no items named.
  [[nodiscard]] bool concerns(const QString& item) const { return !m_items || m_items->contains(item); }

 private:
  void announceItems(DataTopic topic, std::optional<QStringList> items, const void* source);

  DataTopic m_topic = DataTopic::cash;
  const void* m_source = nullptr;
  std::optional<QStringList> m_items;
};

extern const Provider<DataChangedNotice> dataChangedNoticeProvider;

// From a provider's factory: runs `reload` on each announcement of one of the
// topics, for as long as the provider's instance lives; an announcement whose
// source is `self` (the instance) is passed over.
void onDataChanged(const Ref& ref, std::initializer_list<DataTopic> topics, std::function<void()> reload,
                   const void* self = nullptr);

// Announces the topic from a holder (its provider's Ref), naming it the source.
void announceDataChanged(const Ref& ref, DataTopic topic, const void* source = nullptr);

// From a provider's factory: discards the provider's instance on each
// announcement of one of the topics, so its next reader builds (and loads) it
// afresh.
void reloadOnDataChanged(const Ref& ref, std::initializer_list<DataTopic> topics);
// The same for the reader of one item (a product's batches): an announcement
// that names other items only passes it over.
void reloadOnDataChanged(const Ref& ref, std::initializer_list<DataTopic> topics, const QString& item);
