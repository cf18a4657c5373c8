/*
 * Carries change announcements from writers to readers through one shared notice. An announcement
 * sets topic, source and items, runs the listeners before it returns, then puts the earlier values
 * back. Listeners get no arguments, so they must read the details from the notice during the call.
 * The helpers for readers filter by topic, then source, then item.
 */
#include "core/providers/data_changed_notice.h"

#include <QList>

#include <utility>

// No list means that every item is concerned, whereas an empty list would match none.
void DataChangedNotice::announce(DataTopic topic, const void* source) { announceItems(topic, std::nullopt, source); }

void DataChangedNotice::announceItems(DataTopic topic, QStringList items, const void* source) {
  // The explicit optional selects the private overload; a plain list would call this method again
  // without end.
  announceItems(topic, std::optional<QStringList>(std::move(items)), source);
}

void DataChangedNotice::announceItems(DataTopic topic, std::optional<QStringList> items, const void* source) {
  // A listener may announce another topic; the outer announcement is the
  // current one again for the listeners after it.
  const DataTopic outer = m_topic;
  const void* outerSource = m_source;
  std::optional<QStringList> outerItems = std::move(m_items);
  m_topic = topic;
  m_source = source;
  m_items = std::move(items);
  notifyListeners();
  m_topic = outer;
  m_source = outerSource;
  m_items = std::move(outerItems);
}

const Provider<DataChangedNotice> dataChangedNoticeProvider("dataChangedNoticeProvider",
                                                            [](Ref&) { return std::make_shared<DataChangedNotice>(); });

void onDataChanged(const Ref& ref, std::initializer_list<DataTopic> topics, std::function<void()> reload,
                   const void* self) {
  const QList<DataTopic> wanted(topics);
  // Held weakly so that the callback does not itself keep the notice alive.
  std::weak_ptr<DataChangedNotice> notice = ref.readShared(dataChangedNoticeProvider);
  ref.listen(dataChangedNoticeProvider, [notice, wanted, self, reload = std::move(reload)] {
    const std::shared_ptr<DataChangedNotice> held = notice.lock();
    if (!held || !wanted.contains(held->topic())) return;
    // Without a self this test is skipped, so anonymous announcements, whose source is null too,
    // still get through.
    if (self && held->source() == self) return;
    reload();
  });
}

void announceDataChanged(const Ref& ref, DataTopic topic, const void* source) {
  ref.read(dataChangedNoticeProvider).announce(topic, source);
}

void reloadOnDataChanged(const Ref& ref, std::initializer_list<DataTopic> topics) {
  onDataChanged(ref, topics, [ref] { ref.invalidateSelf(); });
}

void reloadOnDataChanged(const Ref& ref, std::initializer_list<DataTopic> topics, const QString& item) {
  std::weak_ptr<DataChangedNotice> notice = ref.readShared(dataChangedNoticeProvider);
  onDataChanged(ref, topics, [ref, notice, item] {
    const std::shared_ptr<DataChangedNotice> held = notice.lock();
    // After a sale naming A and B, a reader of C keeps its instance; an announcement without items
    // discards it.
    if (held && held->concerns(item)) ref.invalidateSelf();
  });
}
