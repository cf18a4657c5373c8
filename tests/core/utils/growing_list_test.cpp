/*
 * Exercises a list whose copies share one store, each copy seeing only its own length. Appending
 * to the copy that ends the store grows it in place, so pages can be added without copying the
 * records already loaded. Any other change tested here, or an append from a copy that no longer
 * ends the store, moves the changed list to a store of its own. The tests tell the two outcomes
 * apart through extends, isDetached and the address of a record.
 */
#include "core/utils/growing_list.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Numbered texts show where each record came from: page("a", 3) is a0, a1, a2.
QList<QString> page(const QString& prefix, int n) {
  QList<QString> out;
  for (int i = 0; i < n; ++i) out.append(prefix + QString::number(i));
  return out;
}

QList<QString> texts(const GrowingList<QString>& list) { return list.toList(); }

TEST(GrowingList, ANextPageIsAppendedInPlaceAndEarlierCopiesKeepTheirLength) {
  GrowingList<QString> first = page(QStringLiteral("a"), 20);
  // The address is taken before the appends, so a later reallocation or copy of the records would
  // show as a different address or a stale text.
  const QString* held = &first.at(0);
  GrowingList<QString> second = first;
  second += page(QStringLiteral("b"), 20);
  GrowingList<QString> third = second;
  third += page(QStringLiteral("c"), 20);

  // The loaded records were neither copied nor moved: a reference taken before
  // the appends still reads the first record.
  EXPECT_EQ(&third.at(0), held);
  EXPECT_EQ(*held, QStringLiteral("a0"));
  EXPECT_EQ(first.size(), 20);
  EXPECT_EQ(second.size(), 40);
  EXPECT_EQ(third.size(), 60);
  EXPECT_EQ(texts(first), page(QStringLiteral("a"), 20));
  EXPECT_EQ(second.last(), QStringLiteral("b19"));
  EXPECT_EQ(third.last(), QStringLiteral("c19"));
  EXPECT_TRUE(third.extends(first));
  EXPECT_TRUE(third.extends(second));
  // extends has a direction: the longer list extends the shorter one it grew from, not the other
  // way round.
  EXPECT_FALSE(first.extends(second));
  EXPECT_FALSE(first.isDetached());

  // Iteration sees exactly a copy's own records.
  int n = 0;
  for (const QString& s : second) n += s.isEmpty() ? 0 : 1;
  EXPECT_EQ(n, 40);
  EXPECT_EQ(second.end() - second.begin(), 40);
}

TEST(GrowingList, AnAppendToACopyThatNoLongerEndsTheStoreGetsAStoreOfItsOwn) {
  GrowingList<QString> base = page(QStringLiteral("a"), 3);
  GrowingList<QString> left = base;
  GrowingList<QString> right = base;
  left += page(QStringLiteral("l"), 2);
  // Both copies end at a2, but left has already put l0 behind it. Writing r0 there would change
  // left, so right has to copy the three records first.
  right += page(QStringLiteral("r"), 2);  // the store ends with left's records now

  EXPECT_EQ(texts(left), (QList<QString>{"a0", "a1", "a2", "l0", "l1"}));
  EXPECT_EQ(texts(right), (QList<QString>{"a0", "a1", "a2", "r0", "r1"}));
  EXPECT_EQ(texts(base), (QList<QString>{"a0", "a1", "a2"}));
  EXPECT_TRUE(left.extends(base));
  EXPECT_FALSE(right.extends(base));
  // Equal leading texts are not enough. right also starts with a0, a1, a2, but it lives in another
  // store.
  EXPECT_FALSE(right.extends(left));
}

TEST(GrowingList, EveryOtherChangeLeavesTheOtherCopiesAsTheyWere) {
  struct Case {
    const char* what;
    std::function<void(GrowingList<QString>&)> change;
    QList<QString> after;
  };
  const QList<Case> cases{
      {"prepend", [](GrowingList<QString>& l) { l.prepend(QStringLiteral("new")); }, {"new", "a0", "a1", "a2", "a3"}},
      {"remove",
       [](GrowingList<QString>& l) { l.removeIf([](const QString& s) { return s == "a1"; }); },
       {"a0", "a2", "a3"}},
      {"replace",
       [](GrowingList<QString>& l) { l.replaceWhere([](const QString& s) { return s == "a2"; }, QStringLiteral("x")); },
       {"a0", "a1", "x", "a3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The shared store holds one more record than the copies look at.
    GrowingList<QString> shorter = page(QStringLiteral("a"), 4);
    GrowingList<QString> longer = shorter;
    // The extra z0 lies behind the four records that shorter and changed see. A change that worked
    // on the whole store would bring z0 into the result or lose it from longer.
    longer += page(QStringLiteral("z"), 1);
    GrowingList<QString> changed = shorter;
    c.change(changed);
    EXPECT_EQ(texts(changed), c.after);
    EXPECT_EQ(texts(shorter), page(QStringLiteral("a"), 4));
    EXPECT_EQ(longer.size(), 5);
    EXPECT_EQ(longer.last(), QStringLiteral("z0"));
    // After the change the list stands alone, so it neither extends its source nor shares a store
    // with another copy.
    EXPECT_FALSE(changed.extends(shorter));
    EXPECT_TRUE(changed.isDetached());
  }

  // A replacement that matches nothing copies nothing.
  GrowingList<QString> shared = page(QStringLiteral("a"), 2);
  GrowingList<QString> other = shared;
  other.replaceWhere([](const QString&) { return false; }, QString());
  // Two copies of equal length on one store extend each other, which proves that no copy was made.
  EXPECT_TRUE(other.extends(shared));
  EXPECT_TRUE(shared.extends(other));
}

}  // namespace
