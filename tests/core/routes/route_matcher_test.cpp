#include "core/routes/route_matcher.h"

#include "route_test_pages.h"

#include <gtest/gtest.h>

namespace {

struct MatchCase {
  const char* location;
  const char* leafFullPath;  // empty: no match
  int branch;                // -1: outside the shell
  const char* described;     // the leaf state as routetest::describe writes it
};

TEST(RouteMatcher, MatchesTheTableInOrder) {
  const RouteTable table = routetest::sampleTable();
  const MatchCase cases[] = {
      {"/splash", "/splash", -1, "/splash"},
      // Query values are read by key; a missing one stays absent.
      {"/pos/history?dateFrom=2024-01-01", "/pos/history", -1, "/pos/history ?dateFrom=2024-01-01"},
      // A sale id after "/pos/history/" matches only the separate detail route.
      {"/pos/history/665f1c", "/pos/history/:id", -1, "/pos/history/665f1c id=665f1c"},
      {"/", "/", 0, "/"},
      // A literal path listed before the parameter path of the same stem wins.
      {"/locations/create", "/locations/create", 0, "/locations/create"},
      {"/locations/abc", "/locations/:id", 0, "/locations/abc id=abc"},
      // Segment values and query values are percent-decoded; '+' in a query is a space.
      {"/locations/a%20b?q=x+y%26z", "/locations/:id", 0, "/locations/a%20b id=a b ?q=x y&z"},
      {"/documents?tab=invoices", "/documents", 1, "/documents ?tab=invoices"},
      // A child path is relative to its parent.
      {"/reports/view/sales", "/reports/view/:reportKey", 2, "/reports/view/sales reportKey=sales"},
      // A trailing slash is dropped.
      {"/reports/", "/reports", 2, "/reports"},
      {"/settings", "/settings", 3, "/settings"},
      // No partial matches: a parent without a matching child does not count.
      {"/reports/view", "", -1, ""},
      {"/reports/view/a/b", "", -1, ""},
      {"/invoices", "", -1, ""},
      {"/nope", "", -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    const RouteMatch m = routing::match(table, QString::fromUtf8(c.location));
    if (!*c.leafFullPath) {
      EXPECT_FALSE(m.found());
      continue;
    }
    ASSERT_TRUE(m.found());
    EXPECT_EQ(m.leaf().state.fullPath, QString::fromUtf8(c.leafFullPath));
    EXPECT_EQ(m.branchIndex, c.branch);
    EXPECT_EQ(m.inShell(), c.branch >= 0);
    EXPECT_EQ(routetest::describe(m.leaf().state), QString::fromUtf8(c.described));
  }
}

TEST(RouteMatcher, ChildMatchCarriesItsParentAndTheExtra) {
  const RouteTable table = routetest::sampleTable();
  const RouteMatch m = routing::match(table, QStringLiteral("/reports/view/sales?x=1"), QString("obj"));
  ASSERT_EQ(m.steps.size(), 2u);
  EXPECT_EQ(m.steps[0].state.matchedLocation, "/reports");
  EXPECT_EQ(m.steps[1].state.matchedLocation, "/reports/view/sales");
  EXPECT_EQ(m.steps[1].state.uri, "/reports/view/sales?x=1");
  EXPECT_EQ(m.steps[1].state.queryParameter("x"), QString("1"));
  EXPECT_EQ(m.steps[1].state.queryParameter("y"), std::nullopt);
  ASSERT_NE(m.steps[1].state.extraAs<QString>(), nullptr);
  EXPECT_EQ(*m.steps[1].state.extraAs<QString>(), "obj");
  // A navigation object of another type reads as absent.
  EXPECT_EQ(m.steps[1].state.extraAs<int>(), nullptr);
}

}  // namespace
