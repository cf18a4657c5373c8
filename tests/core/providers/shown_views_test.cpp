// The data-changed notice's wait for a screen: a holder whose views are all
// hidden reloads once when one of them is shown again; a holder shown, or with
// no views, reloads at once.

#include "core/providers/shown_views.h"

#include "core/providers/data_changed_notice.h"
#include "core/providers/provider.h"
#include "core/widgets/shown_watch.h"

#include <QStackedWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct ShownViewsCounts {
  int reloads = 0;
};

const Provider<ShownViewsCounts> salesList("salesList", [](Ref& ref) {
  auto held = std::make_shared<ShownViewsCounts>();
  ShownViewsCounts* self = held.get();
  onDataChangedWhenShown(ref, salesList, {DataTopic::sales}, [self] { ++self->reloads; });
  return held;
});

}  // namespace

TEST(ShownViewsTest, AHiddenListReloadsOnceWhenShownAgainAndAShownOrUnwatchedOneAtOnce) {
  ProviderContainer container;
  DataChangedNotice& notice = container.read(dataChangedNoticeProvider);
  const ShownViewsCounts& list = container.read(salesList);
  ShownViews& views = container.read(shownViewsProvider);

  // No view counts itself in: at once, as any holder.
  notice.announce(DataTopic::sales);
  EXPECT_EQ(list.reloads, 1);

  // Two pages of a stack, the list's view on the first and a page over it.
  QStackedWidget stack;
  auto* page = new QWidget;
  auto* over = new QWidget;
  stack.addWidget(page);
  stack.addWidget(over);
  watchShown(page, container, salesList);
  stack.show();
  notice.announce(DataTopic::sales);
  EXPECT_EQ(list.reloads, 2) << "shown: at once";

  stack.setCurrentWidget(over);
  ASSERT_FALSE(page->isVisible());
  notice.announce(DataTopic::sales);
  notice.announce(DataTopic::sales);
  notice.announce(DataTopic::cash);
  EXPECT_EQ(list.reloads, 2) << "hidden under another page: nothing yet";
  EXPECT_TRUE(views.hasWaitingReload(&salesList));

  stack.setCurrentWidget(page);
  EXPECT_EQ(list.reloads, 3) << "shown again: one reload for both sales";
  EXPECT_FALSE(views.hasWaitingReload(&salesList));
  stack.hide();  // the whole window hidden hides the view too
  notice.announce(DataTopic::sales);
  EXPECT_EQ(list.reloads, 3);
  stack.show();
  EXPECT_EQ(list.reloads, 4);

  // A second view shown is enough; the view gone, the holder is unwatched again.
  stack.setCurrentWidget(over);
  auto* elsewhere = new QWidget(over);
  watchShown(elsewhere, container, salesList);
  elsewhere->show();
  notice.announce(DataTopic::sales);
  EXPECT_EQ(list.reloads, 5);
  delete elsewhere;
  delete page;
  notice.announce(DataTopic::sales);
  EXPECT_EQ(list.reloads, 6);
}

TEST(ShownViewsTest, AWaitingReloadGoesWithTheInstanceItWasFor) {
  ProviderContainer container;
  QWidget view;  // never shown
  watchShown(&view, container, salesList);
  container.read(salesList);
  container.read(dataChangedNoticeProvider).announce(DataTopic::sales);
  ASSERT_TRUE(container.read(shownViewsProvider).hasWaitingReload(&salesList));
  container.invalidate(salesList);
  EXPECT_FALSE(container.read(shownViewsProvider).hasWaitingReload(&salesList));
  view.show();
  EXPECT_EQ(container.read(salesList).reloads, 0);
}
