#include "core/providers/data_changed_notice.h"

#include <QList>

#include <utility>

void DataChangedNotice::announce(DataTopic topic) {
  // A listener may announce another topic; the outer announcement's topic is
  // the current one again for the listeners after it.
  const DataTopic outer = m_topic;
  m_topic = topic;
  notifyListeners();
  m_topic = outer;
}

const Provider<DataChangedNotice> dataChangedNoticeProvider("dataChangedNoticeProvider",
                                                            [](Ref&) { return std::make_shared<DataChangedNotice>(); });

void onDataChanged(const Ref& ref, std::initializer_list<DataTopic> topics, std::function<void()> reload) {
  const QList<DataTopic> wanted(topics);
  std::weak_ptr<DataChangedNotice> notice = ref.readShared(dataChangedNoticeProvider);
  ref.listen(dataChangedNoticeProvider, [notice, wanted, reload = std::move(reload)] {
    const std::shared_ptr<DataChangedNotice> held = notice.lock();
    if (held && wanted.contains(held->topic())) reload();
  });
}

void reloadOnDataChanged(const Ref& ref, std::initializer_list<DataTopic> topics) {
  onDataChanged(ref, topics, [ref] { ref.invalidateSelf(); });
}
