#include "core/providers/data_changed_notice.h"

#include "core/providers/provider.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Figures {};

// A reader of the cash and the sales, as a dashboard holder would be.
const Provider<Figures> cashAndSalesReader(
    "cashAndSalesReader",
    [](Ref& ref) {
      reloadOnDataChanged(ref, {DataTopic::cash, DataTopic::sales});
      return std::make_shared<Figures>();
    },
    ProviderOptions{.autoDispose = true});

}  // namespace

TEST(DataChangedNoticeTest, AReaderReloadsOnlyOnItsTopics) {
  struct Case {
    DataTopic announced;
    int builds;  // after the announcement, while watched (1: not reloaded)
  };
  for (const Case& c : {Case{DataTopic::cash, 2}, Case{DataTopic::sales, 2}, Case{DataTopic::stock, 1},
                        Case{DataTopic::documents, 1}}) {
    ProviderContainer container;
    const Subscription watching = container.listen(cashAndSalesReader, [] {});
    container.read(dataChangedNoticeProvider).announce(c.announced);
    EXPECT_EQ(container.buildCount(cashAndSalesReader), c.builds) << static_cast<int>(c.announced);
  }
}

TEST(DataChangedNoticeTest, ADiscardedReaderNoLongerListensAndTheTopicSurvivesANestedAnnouncement) {
  ProviderContainer container;
  {
    const Subscription watching = container.listen(cashAndSalesReader, [] {});
  }
  container.read(dataChangedNoticeProvider).announce(DataTopic::cash);
  EXPECT_EQ(container.buildCount(cashAndSalesReader), 1) << "nobody watched it: not built again";

  // A listener that announces another topic while the first is delivered: the
  // listeners after it still see the first.
  DataChangedNotice& notice = container.read(dataChangedNoticeProvider);
  std::vector<DataTopic> seen;
  bool nested = false;
  const Subscription first = container.listen(dataChangedNoticeProvider, [&] {
    seen.push_back(notice.topic());
    if (!nested) {
      nested = true;
      notice.announce(DataTopic::stock);
    }
  });
  const Subscription second = container.listen(dataChangedNoticeProvider, [&] { seen.push_back(notice.topic()); });
  notice.announce(DataTopic::documents);
  EXPECT_EQ(seen,
            (std::vector<DataTopic>{DataTopic::documents, DataTopic::stock, DataTopic::stock, DataTopic::documents}));
}
