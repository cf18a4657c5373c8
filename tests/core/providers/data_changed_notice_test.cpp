/*
 * Checks that an announcement of changed data reaches the readers it concerns and no others. A
 * reader signs up inside its provider's builder for some topics, and may narrow this to one item
 * or name itself as a writer. The tests keep the reader alive with a subscription, announce
 * through the container's notice and then compare the number of builds or of calls heard. Readers
 * are auto-disposed, so the subscription has to be held for as long as the reader should listen.
 */
#include "core/providers/data_changed_notice.h"

#include "core/providers/provider.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Empty on purpose: the tests count how often a reader is built, not what it holds.
struct Figures {};

// A reader of the cash and the sales, as a dashboard holder would be.
const Provider<Figures> cashAndSalesReader(
    "cashAndSalesReader",
    [](Ref& ref) {
      // Called from the builder, so each new build signs up again through its own ref.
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
  // Each case gets its own container, so the count starts afresh: listening makes the first build,
  // and an announcement of a watched topic makes the second.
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
    // The subscription ends with this block, and with it the auto-disposed reader. The build count
    // can still be asked for afterwards and stays at 1.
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
    // Without this flag the listener would announce again each time it hears its own announcement,
    // and never come to an end.
    if (!nested) {
      nested = true;
      notice.announce(DataTopic::stock);
    }
  });
  const Subscription second = container.listen(dataChangedNoticeProvider, [&] { seen.push_back(notice.topic()); });
  notice.announce(DataTopic::documents);
  // The first listener hears documents and announces stock, which is delivered to the first and
  // the second before that call returns. Only then does the outer delivery go on to the second,
  // which must read documents again, so the topic has to be put back after the nested
  // announcement.
  EXPECT_EQ(seen,
            (std::vector<DataTopic>{DataTopic::documents, DataTopic::stock, DataTopic::stock, DataTopic::documents}));
}

namespace {

struct DocumentsHolder {
  int heard = 0;
};

// A holder that writes the documents and shows them: told of everyone's
// changes but its own.
const Provider<DocumentsHolder> documentsHolder(
    "documentsHolder",
    [](Ref& ref) {
      auto holder = std::make_shared<DocumentsHolder>();
      // A plain pointer, so that the callback does not hold a share in the holder. It also serves
      // as the holder's identity in the call below.
      DocumentsHolder* self = holder.get();
      // The last argument names the writer: an announcement made with the same address is not
      // passed on to this callback.
      onDataChanged(
          ref, {DataTopic::documents}, [self] { ++self->heard; }, self);
      return holder;
    },
    ProviderOptions{.autoDispose = true});

// The reader of one product's stock.
const Provider<Figures> teaStockReader(
    "teaStockReader",
    [](Ref& ref) {
      // With an item named, the reader reloads when the announcement lists that item or names no
      // items at all.
      reloadOnDataChanged(ref, {DataTopic::sales}, QStringLiteral("tea"));
      return std::make_shared<Figures>();
    },
    ProviderOptions{.autoDispose = true});

}  // namespace

TEST(DataChangedNoticeTest, AWriterIsNotToldOfItsOwnChangeAndAnItemsReaderOnlyOfItsItem) {
  ProviderContainer container;
  const Subscription holding = container.listen(documentsHolder, [] {});
  const Subscription reading = container.listen(teaStockReader, [] {});
  DocumentsHolder& holder = container.read(documentsHolder);
  DataChangedNotice& notice = container.read(dataChangedNoticeProvider);
  // Only its address is used, as a writer other than the holder.
  int other = 0;
  notice.announce(DataTopic::documents, &holder);
  EXPECT_EQ(holder.heard, 0);
  notice.announce(DataTopic::documents, &other);
  notice.announce(DataTopic::documents);
  // Two of the three announcements count: the one by another writer and the one that names no
  // writer.
  EXPECT_EQ(holder.heard, 2);

  struct Case {
    std::optional<QStringList> items;  // none: the announcement names no items
    int builds;                        // of the tea reader, counted from 1
  };
  // The running total after each case is 1, 1, 2 and 3. An empty list names no item and so leaves
  // the reader alone, whereas an announcement without a list concerns every item.
  int builds = 1;
  for (const Case& c : {Case{QStringList{"rice"}, 0}, Case{QStringList{}, 0}, Case{QStringList{"rice", "tea"}, 1},
                        Case{std::nullopt, 1}}) {
    if (c.items) {
      notice.announceItems(DataTopic::sales, *c.items);
    } else {
      notice.announce(DataTopic::sales);
    }
    builds += c.builds;
    EXPECT_EQ(container.buildCount(teaStockReader), builds) << (c.items ? c.items->join(',').toStdString() : "none");
  }
}
