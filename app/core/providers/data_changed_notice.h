#pragma once

// The data-changed notice: a holder that changed data on the back end announces
// the topic (the drawer's cash movements, a saved sale, a stock change, a saved
// document); every holder that shows data of that topic listens to it from its
// own provider factory (onDataChanged(ref, {...}, ...)) and reloads itself, so a
// writer needs to know none of its readers.

#include "core/providers/listenable.h"
#include "core/providers/provider.h"

#include <functional>
#include <initializer_list>

enum class DataTopic { cash, sales, stock, documents };

class DataChangedNotice final : public Listenable {
 public:
  // Tells every listener, in the order they started listening, that data of this
  // topic changed.
  void announce(DataTopic topic);
  // The topic being announced (read from a listener).
  [[nodiscard]] DataTopic topic() const { return m_topic; }

 private:
  DataTopic m_topic = DataTopic::cash;
};

extern const Provider<DataChangedNotice> dataChangedNoticeProvider;

// From a provider's factory: runs `reload` on each announcement of one of the
// topics, for as long as the provider's instance lives.
void onDataChanged(const Ref& ref, std::initializer_list<DataTopic> topics, std::function<void()> reload);

// From a provider's factory: discards the provider's instance on each
// announcement of one of the topics, so its next reader builds (and loads) it
// afresh.
void reloadOnDataChanged(const Ref& ref, std::initializer_list<DataTopic> topics);
