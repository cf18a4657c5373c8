/*
 * Keeps the navigation as a data model, a list of root entries that are either a page or a shell
 * with one page stack per branch, and makes the widgets follow it. A navigation resolves its
 * location through redirects and route matching, then changes the model inside Impl::run(), which
 * queues navigations started meanwhile and lets syncView() build missing widgets and drop surplus
 * ones. Until createView() supplies the view and the provider scope, only the model changes. A
 * pushed page carries a completion, through which the task returned by push() gets its value when
 * the page is discarded.
 */
#include "core/routes/app_router.h"

#include "core/routes/back_navigation.h"
#include "core/routes/route_matcher.h"
#include "core/routes/router_error_page.h"
#include "core/utils/global_keys.h"
#include "core/widgets/keyboard_conventions.h"
#include "core/widgets/unsaved_changes_guard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <coroutine>
#include <deque>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcRouter, "kavori.router")

namespace {

// Dynamic properties on page widgets: buildPage() writes the location that pathOf() looks for on
// the way up from a child, and keepWhenRebuilt() sets the mark that dropForRebuild() respects.
constexpr const char* kLocationProperty = "kavoriRouteLocation";
constexpr const char* kKeepWhenRebuiltProperty = "kavoriKeepWhenRebuilt";
constexpr int kNoReturn = -1;

// The result a pushed page hands back, and the one coroutine waiting for it.
struct PageCompletion {
  bool done = false;
  std::any result;
  std::coroutine_handle<> waiter;

  // The first call wins and later ones are ignored. The value is stored even when nobody waits
  // yet: await_ready() then finds done set, and the coroutine goes on without being suspended.
  void complete(std::any value) {
    if (done) return;
    done = true;
    result = std::move(value);
    if (!waiter) return;
    // Resume on the next turn of the event loop, after the navigation has
    // finished and the view shows the page below.
    auto handle = std::exchange(waiter, {});
    // The lambda needs only the handle, because the suspended coroutine's awaiter owns a share of
    // the completion. The page entry that started this may therefore be gone by the time the timer
    // fires.
    QTimer::singleShot(0, QCoreApplication::instance(), [handle] { handle.resume(); });
  }
};

struct CompletionAwaiter {
  std::shared_ptr<PageCompletion> completion;
  bool await_ready() const noexcept { return completion->done; }
  void await_suspend(std::coroutine_handle<> handle) noexcept { completion->waiter = handle; }
  std::any await_resume() { return completion->result; }
};

QCoro::Task<std::any> awaitCompletion(std::shared_ptr<PageCompletion> completion) {
  // A named awaiter: GCC 12 destroys a temporary awaiter of a co_await inside
  // co_return twice, which released the completion once too often.
  CompletionAwaiter awaiter{std::move(completion)};
  std::any result = co_await awaiter;
  co_return result;
}

struct PageEntry {
  RouteState state;
  const AppRoute* route = nullptr;  // null: the error page
  std::shared_ptr<PageCompletion> completion;
  // Pushed from another branch of the same shell: the branch to show again when
  // this page is popped.
  int returnBranch = kNoReturn;
  // Null until a sync builds the page, and set to null again by dropForRebuild() to ask for a new
  // widget. As a QPointer it also turns null when the widget is deleted elsewhere, in which case
  // the next sync builds the page again.
  QPointer<QWidget> widget;
};

// The view: the root stack's widgets, one above the other, the top one shown.
class RouterView : public QStackedWidget {
 public:
  RouterView(AppRouter* router, QWidget* parent) : QStackedWidget(parent), m_router(router) {
    setObjectName(QStringLiteral("routerView"));
  }
  AppRouter* router() const { return m_router; }

 private:
  AppRouter* m_router;
};

}  // namespace

namespace routing_detail {

// Owned through shared_ptr by its root entry, while the handle points back to it with a plain
// pointer; a shared one would form a cycle that never ends. The navigators run parallel to the
// branches, so navigators[b] shows the pages of branches[b].
struct ShellModel {
  const ShellRoute* route = nullptr;
  std::unique_ptr<BranchShell> handle;
  std::vector<std::vector<PageEntry>> branches;  // an empty stack: never shown
  int current = 0;
  std::function<bool()> popGuard;
  QPointer<QWidget> frame;
  QPointer<QStackedWidget> branchView;
  std::vector<QPointer<QStackedWidget>> navigators;
  // Set by discardShell() and tested by applyGoBranch(), since a branch change may have been
  // queued before the shell was taken away.
  bool gone = false;
};

}  // namespace routing_detail

using routing_detail::ShellModel;

namespace {

// Exactly one of the two is set. Code that walks the root list tests the page first and takes the
// shell for granted otherwise, so an entry with neither would crash there.
struct RootEntry {
  std::optional<PageEntry> page;
  std::shared_ptr<ShellModel> shell;
};

// A lone page can still be popped when it was pushed from another branch. With branch 0 on screen
// and branch 2 empty, a push into branch 2 leaves one page there with returnBranch 0, and popping
// it shows branch 0 again.
bool branchCanPop(const ShellModel& shell) {
  const auto& stack = shell.branches[shell.current];
  return stack.size() > 1 || (stack.size() == 1 && stack.back().returnBranch != kNoReturn);
}

// The outcome of running the redirects and matching one location.
struct Resolution {
  RouteMatch match;
  RouteState errorState;  // when nothing matched or the redirects went round
  bool redirected = false;
  [[nodiscard]] bool found() const { return match.found(); }
  [[nodiscard]] const RouteState& leafState() const { return found() ? match.leaf().state : errorState; }
};

}  // namespace

struct AppRouter::Impl {
  AppRouter* q;
  RouterConfig config;
  std::vector<RootEntry> root;
  QPointer<RouterView> view;
  ProviderContainer* container = nullptr;
  bool busy = false;
  bool refreshScheduled = false;
  std::deque<std::function<void()>> queue;
  int refreshListenerId = 0;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  // ---- resolving ----

  Resolution resolve(QString location, std::any extra) {
    // Each round puts the location in canonical form, checks it against the history, asks the
    // global redirect, matches, and then asks the redirects of the matched routes. Any redirect
    // starts a new round, so the target itself passes the global redirect too.
    Resolution res;
    QStringList history;
    for (;;) {
      location = routing::canonicalLocation(location);
      // With a redirectLimit of 5, the asked location and five redirect targets pass; the target
      // of a sixth redirect is refused, as the history then holds 6 entries. A repeated location
      // is refused at once: /a to /b to /a ends at the second /a.
      if (history.contains(location) || history.size() > config.redirectLimit) {
        const bool loop = history.contains(location);
        history << location;
        res.match = {};
        res.errorState = routing::unmatchedState(location);
        res.errorState.error =
            (loop ? QStringLiteral("redirect loop detected ") : QStringLiteral("too many redirects ")) +
            history.join(QStringLiteral(" => "));
        qCWarning(lcRouter) << "[Router]" << res.errorState.error;
        return res;
      }
      history << location;

      if (config.redirect) {
        const RouteState asked = stateForRedirect(location, extra);
        // A redirect that answers the location it was asked about counts as no redirect. Both
        // sides are compared in canonical form; otherwise a rule that sends everybody to the
        // sign-in page would end as a loop on that page itself.
        if (auto target = config.redirect(asked); target && routing::canonicalLocation(*target) != location) {
          location = *target;
          // The extra object belongs to the location that was asked for; a redirect target is
          // resolved without one.
          extra = {};
          res.redirected = true;
          continue;
        }
      }

      RouteMatch match = routing::match(config.routes, location, extra);
      if (!match.found()) {
        res.match = {};
        res.errorState = routing::unmatchedState(location, extra);
        return res;
      }
      std::optional<QString> routeTarget;
      // The steps are asked in match order, and the first whose redirect names another location
      // decides; the redirects of later steps are not called in this round.
      for (const RouteMatchStep& step : match.steps) {
        if (!step.route->redirect) continue;
        if (auto target = step.route->redirect(step.state); target && routing::canonicalLocation(*target) != location) {
          routeTarget = target;
          break;
        }
      }
      if (routeTarget) {
        location = *routeTarget;
        extra = {};
        res.redirected = true;
        continue;
      }
      res.match = std::move(match);
      return res;
    }
  }

  // The routes' own redirects and the match, without the global redirect: the
  // leaf route a link ends on, or null.
  const AppRoute* linkTarget(QString location, RouteState* leafState = nullptr) const {
    // Loops and overlong chains are cut off as in resolve(), but silently and with a null answer,
    // so showsNoScreen() treats such a link like one that matches nothing. The leaf state is
    // written only when a route is returned.
    QStringList history;
    for (;;) {
      location = routing::canonicalLocation(location);
      if (history.contains(location) || history.size() > config.redirectLimit) return nullptr;
      history << location;
      const RouteMatch match = routing::match(config.routes, location);
      if (!match.found()) return nullptr;
      std::optional<QString> routeTarget;
      for (const RouteMatchStep& step : match.steps) {
        if (!step.route->redirect) continue;
        if (auto target = step.route->redirect(step.state); target && routing::canonicalLocation(*target) != location) {
          routeTarget = target;
          break;
        }
      }
      if (!routeTarget) {
        if (leafState) *leafState = match.leaf().state;
        return match.leaf().route;
      }
      location = *routeTarget;
    }
  }

  // The state the global redirect sees: the location's path as matched location,
  // before (and whether or not) a route matches.
  RouteState stateForRedirect(const QString& location, const std::any& extra) const {
    return routing::unmatchedState(location, extra);
  }

  // ---- entries ----

  static PageEntry leafEntry(const Resolution& res, std::shared_ptr<PageCompletion> completion) {
    // A null route with the error state in place marks an entry that buildPage() turns into the
    // error page. The completion is stored in that case too, so a push to an unknown location
    // still ends when its error page is closed.
    PageEntry e;
    if (res.found()) {
      e.state = res.match.leaf().state;
      e.route = res.match.leaf().route;
    } else {
      e.state = res.errorState;
    }
    e.completion = std::move(completion);
    return e;
  }

  // One page for each matched step, so that a go to a child route puts its parents beneath it and
  // a pop leads to the parent. A match of two steps gives two pages here, where leafEntry(), used
  // by push and replace, gives just the last.
  static std::vector<PageEntry> chainEntries(const Resolution& res) {
    std::vector<PageEntry> pages;
    if (!res.found()) {
      pages.push_back(leafEntry(res, nullptr));
      return pages;
    }
    for (const RouteMatchStep& step : res.match.steps) {
      PageEntry e;
      e.state = step.state;
      e.route = step.route;
      pages.push_back(std::move(e));
    }
    return pages;
  }

  // Ends a page: whoever waits for its result gets the value (or nothing).
  static void discardPage(PageEntry& page, std::any result = {}) {
    // Completing the page only schedules the waiting coroutine, so no code of the waiter runs
    // while the stacks are still being changed.
    if (page.completion) page.completion->complete(std::move(result));
    if (page.widget) {
      page.widget->hide();
      // Deletion waits for the event loop because the navigation may have been started by a signal
      // handler of this very page, which still has to return.
      page.widget->deleteLater();
    }
  }

  static void discardShell(const std::shared_ptr<ShellModel>& shell) {
    for (auto& stack : shell->branches) {
      for (auto& page : stack) discardPage(page);
      stack.clear();
    }
    shell->gone = true;
    QWidget* top = shell->frame ? shell->frame.data() : shell->branchView.data();
    if (top) {
      top->hide();
      // The frame may still use its handle until it is deleted: keep the record
      // alive as long as the frame is.
      QObject::connect(top, &QObject::destroyed, [keep = shell] { (void)keep; });
      top->deleteLater();
    }
    // A frame that never took the branch view in does not delete it as its child. Without a parent
    // nobody else would, so it is let go here; one that has a parent goes with that parent.
    if (shell->branchView && shell->branchView != top && !shell->branchView->parent()) {
      shell->branchView->deleteLater();
    }
    // The frame lives on until the event loop deletes it and may still call the handle. With no
    // model the handle answers with defaults, such as index 0 and an empty location, and ignores
    // goBranch().
    if (shell->handle) shell->handle->m_model = nullptr;
  }

  static void discardRoot(RootEntry& entry, std::any result = {}) {
    if (entry.page) {
      discardPage(*entry.page, std::move(result));
    } else if (entry.shell) {
      // The page on screen in the shell gets the result.
      auto& stack = entry.shell->branches[entry.shell->current];
      if (!stack.empty()) {
        discardPage(stack.back(), std::move(result));
        // Taken off the stack before discardShell() runs over the branches; the pages left there
        // end with an empty value.
        stack.pop_back();
      }
      discardShell(entry.shell);
    }
  }

  std::shared_ptr<ShellModel> makeShell(const ShellRoute* route) {
    auto shell = std::make_shared<ShellModel>();
    shell->route = route;
    shell->branches.resize(route->branches.size());
    shell->navigators.resize(route->branches.size());
    shell->handle.reset(new BranchShell(q, shell.get()));
    return shell;
  }

  // Whether an existing page can stay for the new entry (same route, same address,
  // no new object handed over).
  static bool samePage(const PageEntry& old, const PageEntry& fresh) {
    // The extras are std::any values, which cannot be compared, so an extra on either side rules
    // out keeping the page. A changed query alone also counts as another page here, since it
    // changes the uri: going from ?page=1 to ?page=2 builds afresh unless samePageNewQuery()
    // allows otherwise.
    return old.route == fresh.route && old.state.uri == fresh.state.uri &&
           old.state.matchedLocation == fresh.state.matchedLocation && !fresh.state.hasExtra() && !old.state.hasExtra();
  }

  // The same page of a route that takes a new query in place.
  static bool samePageNewQuery(const PageEntry& old, const PageEntry& fresh) {
    // The route is tested for null first because two error pages would otherwise compare equal and
    // then be dereferenced. A page whose widget is not built yet fails the cast and is simply
    // replaced by the fresh entry.
    return old.route && old.route == fresh.route && old.route->keepsPageOnNewQuery &&
           old.state.matchedLocation == fresh.state.matchedLocation && !fresh.state.hasExtra() &&
           !old.state.hasExtra() && dynamic_cast<RouteQueryReceiver*>(old.widget.data()) != nullptr;
  }

  // Whether the fresh entry keeps the existing page (the same, or the same
  // taking a new query in place).
  static bool keeps(const PageEntry& old, const PageEntry& fresh) {
    return samePage(old, fresh) || samePageNewQuery(old, fresh);
  }

  // Whether a page of the router holds a guard with unsaved changes.
  bool anyUnsaved() const {
    const auto unsaved = [](const PageEntry& page) {
      if (!page.widget) return false;
      auto* guard = qobject_cast<UnsavedChangesGuard*>(page.widget.data());
      // The page may be the guard itself or hold one somewhere among its descendants, so both are
      // tried.
      if (!guard) guard = page.widget->findChild<UnsavedChangesGuard*>();
      return guard && guard->hasUnsavedChanges();
    };
    for (const auto& entry : root) {
      if (entry.page && unsaved(*entry.page)) return true;
      if (!entry.shell) continue;
      for (const auto& stack : entry.shell->branches) {
        if (std::any_of(stack.begin(), stack.end(), unsaved)) return true;
      }
    }
    return false;
  }

  // How many pages at the bottom of the stack stay for the fresh one.
  static size_t keptPages(const std::vector<PageEntry>& stack, const std::vector<PageEntry>& fresh) {
    // The count stops at the first difference, whatever follows. A stack of /a, /a/b, /a/b/c
    // against a fresh /a, /a/x keeps 1 page; /a/b and /a/b/c go.
    size_t i = 0;
    while (i < fresh.size() && i < stack.size() && keeps(stack[i], fresh[i])) ++i;
    return i;
  }

  // Replaces a page stack; the pages at the bottom that stay the same keep their
  // widgets (and so what the user had entered on them).
  static void replaceStack(std::vector<PageEntry>& stack, std::vector<PageEntry> fresh) {
    const size_t kept = keptPages(stack, fresh);
    // Positions kept by samePageNewQuery(). A page that is the same down to its uri has nothing
    // new to be told.
    std::vector<size_t> toldOfQuery;
    for (size_t i = 0; i < kept; ++i) {
      const bool same = samePage(stack[i], fresh[i]);
      fresh[i].widget = stack[i].widget;
      // Cleared on the old entry, or the discardPage() loop below would delete the widget that has
      // just been handed to the fresh one.
      stack[i].widget = nullptr;
      if (!same) toldOfQuery.push_back(i);
    }
    // This runs over the kept positions as well: their widgets have moved on, but a push() still
    // waiting on such an entry is ended here with an empty value, since the fresh entries carry no
    // completion.
    for (auto& page : stack) discardPage(page);
    stack = std::move(fresh);
    for (size_t i : toldOfQuery) {
      if (auto* receiver = dynamic_cast<RouteQueryReceiver*>(stack[i].widget.data())) {
        receiver->takeRouteState(stack[i].state);
      }
    }
  }

  // The shell applyGo keeps for a location inside one: the top-most of its route.
  std::shared_ptr<ShellModel> shellFor(const Resolution& res) const {
    for (auto it = root.rbegin(); it != root.rend(); ++it) {
      if (it->shell && it->shell->route == res.match.shell) return it->shell;
    }
    return nullptr;
  }

  // The widgets of the pages applyGo(res) would take away.
  std::vector<QWidget*> droppedBy(const Resolution& res) const {
    std::vector<QWidget*> out;
    const auto add = [&out](const PageEntry& page) {
      if (page.widget) out.push_back(page.widget);
    };
    const auto addEntry = [&](const RootEntry& entry) {
      if (entry.page) {
        add(*entry.page);
        return;
      }
      for (const auto& stack : entry.shell->branches) {
        for (const auto& page : stack) add(page);
      }
    };
    const std::vector<PageEntry> fresh = chainEntries(res);
    if (!res.found() || !res.match.inShell()) {
      size_t kept = 0;
      while (kept < root.size() && kept < fresh.size() && root[kept].page && samePage(*root[kept].page, fresh[kept]))
        ++kept;
      for (size_t i = kept; i < root.size(); ++i) addEntry(root[i]);
      return out;
    }
    const std::shared_ptr<ShellModel> shell = shellFor(res);
    for (const auto& entry : root) {
      if (entry.shell != shell) addEntry(entry);
    }
    if (shell) {
      // Only the target branch is cut, from its first page that does not stay. The other branches
      // of this shell keep their stacks, so their pages are not listed.
      const auto& stack = shell->branches[res.match.branchIndex];
      for (size_t i = keptPages(stack, fresh); i < stack.size(); ++i) add(stack[i]);
    }
    return out;
  }

  // A navigation that would take away a page with unsaved changes asks on that
  // page first and runs `proceed` only on "Discard"; true when it is held so. The
  // page on screen is asked about, or the page on top of another branch of the
  // shell on screen, whose branch is shown first. (A page beneath another one in
  // its stack cannot be shown to ask, and is not held.)
  bool holdForUnsaved(const Resolution& res, std::function<void()> proceed) {
    // Within a running navigation nothing is asked; the caller goes on as if no page had changes.
    if (busy) return false;
    QWidget* onScreen = q->currentPage();
    ShellModel* shell = !root.empty() && root.back().shell ? root.back().shell.get() : nullptr;
    for (QWidget* page : droppedBy(res)) {
      auto* guard = qobject_cast<UnsavedChangesGuard*>(page);
      if (!guard) guard = page->findChild<UnsavedChangesGuard*>();
      if (!guard || !guard->hasUnsavedChanges()) continue;
      if (page != onScreen) {
        // Looks for the branch of the shell on screen that has this page on top. The index stays
        // -1 for a page that switching branches cannot bring up.
        int branch = -1;
        for (size_t b = 0; shell && b < shell->branches.size(); ++b) {
          if (!shell->branches[b].empty() && shell->branches[b].back().widget == page) branch = static_cast<int>(b);
        }
        if (branch < 0) continue;
        // The branch comes to the front before the question, so that the user sees the page it is
        // about. As busy was false above, run() carries this out at once and the page is on screen
        // when the guard is called.
        run([this, shell, branch] { applyGoBranch(shell, branch, false); });
      }
      return UnsavedChangesGuard::holdCloseRequest(page, std::move(proceed), false);
    }
    return false;
  }

  // ---- operations (run through run()) ----

  void applyGo(const Resolution& res) {
    if (!res.found() || !res.match.inShell()) {
      std::vector<PageEntry> pages;
      // Counts the plain pages at the bottom, up to the first shell. With a root of page, page,
      // shell, page, the two lowest are candidates to stay, the rest is discarded, and
      // replaceStack() then decides which of the two match the new chain.
      size_t kept = 0;
      while (kept < root.size() && root[kept].page) ++kept;
      for (size_t i = 0; i < kept; ++i) pages.push_back(std::move(*root[i].page));
      for (size_t i = kept; i < root.size(); ++i) discardRoot(root[i]);
      replaceStack(pages, chainEntries(res));
      root.clear();
      for (auto& page : pages) root.push_back(RootEntry{std::move(page), nullptr});
      return;
    }
    // Keep the shell on screen (the top-most one) so that the other branches keep
    // their stacks.
    std::shared_ptr<ShellModel> shell = shellFor(res);
    if (!shell) shell = makeShell(res.match.shell);
    const int b = res.match.branchIndex;
    replaceStack(shell->branches[b], chainEntries(res));
    shell->current = b;
    // A go is no push: afterwards no page leads back to another branch. A returnBranch left behind
    // would let branchCanPop() offer to pop the lone page of a branch.
    for (auto& stack : shell->branches) {
      for (auto& page : stack) page.returnBranch = kNoReturn;
    }
    for (auto& entry : root) {
      if (entry.shell != shell) discardRoot(entry);
    }
    // The shell survives the clearing because the local shared_ptr still holds it. It becomes the
    // sole root entry, so a go into a shell also closes full-window pages above it.
    root.clear();
    root.push_back(RootEntry{std::nullopt, shell});
  }

  void pushResolved(const Resolution& res, std::shared_ptr<PageCompletion> completion) {
    PageEntry page = leafEntry(res, std::move(completion));
    if (!res.found() || !res.match.inShell()) {
      root.push_back(RootEntry{std::move(page), nullptr});
      return;
    }
    const int b = res.match.branchIndex;
    if (!root.empty() && root.back().shell && root.back().shell->route == res.match.shell) {
      ShellModel& shell = *root.back().shell;
      // The return branch is noted only when the push changes branches. From branch 0 into branch
      // 2 the page gets returnBranch 0 and branch 2 comes to the front; within branch 0 it stays
      // at kNoReturn, and a pop just shows the page below.
      if (b != shell.current) page.returnBranch = shell.current;
      shell.branches[b].push_back(std::move(page));
      shell.current = b;
      return;
    }
    // From a full-window page: the page comes with a shell of its own, which goes
    // again when the page is popped.
    auto shell = makeShell(res.match.shell);
    shell->branches[b].push_back(std::move(page));
    shell->current = b;
    root.push_back(RootEntry{std::nullopt, shell});
  }

  bool popTop(std::any result) {
    if (root.empty()) return false;
    RootEntry& top = root.back();
    if (top.shell && branchCanPop(*top.shell)) {
      ShellModel& shell = *top.shell;
      auto& stack = shell.branches[shell.current];
      // Moved out of the stack before it is discarded, so that the model already describes the
      // state after the pop when the result is handed over.
      PageEntry page = std::move(stack.back());
      stack.pop_back();
      const int back = page.returnBranch;
      // The return branch counts only while it still has pages; otherwise the branch on screen
      // stays if it has pages left, and failing that the first branch with pages is shown.
      if (back != kNoReturn && back < static_cast<int>(shell.branches.size()) && !shell.branches[back].empty()) {
        shell.current = back;
      } else if (stack.empty()) {
        // A branch that only held the pushed page: show a branch that has pages.
        for (size_t i = 0; i < shell.branches.size(); ++i) {
          if (!shell.branches[i].empty()) {
            shell.current = static_cast<int>(i);
            break;
          }
        }
      }
      discardPage(page, std::move(result));
      return true;
    }
    // The lowest root entry is never popped, which keeps a page on screen. A shell whose branch
    // cannot pop goes as a whole when something lies beneath it, together with the stacks of its
    // other branches.
    if (root.size() > 1) {
      RootEntry entry = std::move(root.back());
      root.pop_back();
      discardRoot(entry, std::move(result));
      return true;
    }
    return false;
  }

  void applyReplace(const Resolution& res) {
    if (root.empty()) {
      applyGo(res);
      return;
    }
    RootEntry& top = root.back();
    PageEntry fresh = leafEntry(res, nullptr);
    // In the same navigator: swap in place, keeping who waits for the result.
    if (top.shell && res.found() && res.match.shell == top.shell->route &&
        res.match.branchIndex == top.shell->current && !top.shell->branches[top.shell->current].empty()) {
      PageEntry& old = top.shell->branches[top.shell->current].back();
      // The completion is taken off the old page before that is discarded. Otherwise discardPage()
      // would end the waiting push() with nothing; now it gets the result of the page that takes
      // the place.
      fresh.completion = std::exchange(old.completion, nullptr);
      fresh.returnBranch = old.returnBranch;
      discardPage(old);
      old = std::move(fresh);
      return;
    }
    if (top.page && (!res.found() || !res.match.inShell())) {
      fresh.completion = std::exchange(top.page->completion, nullptr);
      discardPage(*top.page);
      top.page = std::move(fresh);
      return;
    }
    // Across navigators: take the top page away (its waiter moves to the new
    // page), then push.
    std::shared_ptr<PageCompletion> waiter;
    if (top.shell && branchCanPop(*top.shell)) {
      auto& stack = top.shell->branches[top.shell->current];
      waiter = std::exchange(stack.back().completion, nullptr);
      popTop({});
    } else if (top.shell) {
      // A shell that cannot pop is removed with all its branches, and pushResolved() then works on
      // whatever lies beneath, or starts a new root entry.
      auto& stack = top.shell->branches[top.shell->current];
      if (!stack.empty()) waiter = std::exchange(stack.back().completion, nullptr);
      RootEntry entry = std::move(root.back());
      root.pop_back();
      discardRoot(entry);
    } else {
      waiter = std::exchange(top.page->completion, nullptr);
      RootEntry entry = std::move(root.back());
      root.pop_back();
      discardRoot(entry);
    }
    pushResolved(res, std::move(waiter));
  }

  void applyGoBranch(ShellModel* shell, int index, bool initialLocation) {
    // The index comes from the frame and is checked here rather than by the callers; a call for a
    // discarded shell or an index out of range does nothing.
    if (shell->gone || index < 0 || index >= static_cast<int>(shell->branches.size())) return;
    if (initialLocation || shell->branches[index].empty()) {
      const QString start = initialOf(*shell, index);
      if (start.isEmpty()) {
        qCWarning(lcRouter) << "[Router] branch" << index << "has no routes";
        return;
      }
      applyGo(resolve(start, {}));
      return;
    }
    for (auto& stack : shell->branches) {
      for (auto& page : stack) page.returnBranch = kNoReturn;
    }
    const PageEntry& top = shell->branches[index].back();
    // The branch may have been off screen while the conditions of the redirects changed, so its
    // top location is resolved again. If a redirect now answers, the navigation goes to its
    // target; if not, the match is dropped and only the current index changes, leaving the pages
    // as they are.
    Resolution res = resolve(top.state.uri, top.state.extra);
    if (res.redirected) {
      applyGo(res);
      return;
    }
    shell->current = index;
  }

  void applyRefresh() {
    if (root.empty()) return;
    const RouteState& now = currentState();
    Resolution res = resolve(now.uri, now.extra);
    // Without a redirect the pages stay untouched, so a refresh never rebuilds a page just because
    // the listenable changed.
    if (!res.redirected) return;
    qCDebug(lcRouter) << "[Router] refresh moves" << now.uri << "to" << res.leafState().uri;
    // The reference `now` points into the stack that this call replaces, so nothing may read it
    // afterwards.
    applyGo(res);
  }

  static QString initialOf(const ShellModel& shell, int index) {
    const ShellBranch& branch = shell.route->branches[index];
    if (!branch.initialLocation.isEmpty()) return branch.initialLocation;
    return branch.routes.empty() ? QString() : branch.routes.front().path;
  }

  // Runs a navigation; one started while another runs (from a builder, a redirect
  // or a holder that changed meanwhile) waits for it to finish.
  void run(std::function<void()> op) {
    // An operation may run after its caller has returned, so it has to capture what it needs by
    // value, not by reference to locals.
    if (busy) {
      queue.push_back(std::move(op));
      return;
    }
    busy = true;
    op();
    // The queue is emptied before each sync, so places passed on the way get no widgets. The sync
    // itself runs builders, which may queue further navigations and so cause another round. If
    // work is still queued after the 52nd sync, when rounds is 51, it is thrown away to keep the
    // window responsive.
    for (int rounds = 0;; ++rounds) {
      while (!queue.empty()) {
        auto next = std::move(queue.front());
        queue.pop_front();
        next();
      }
      syncView();
      if (queue.empty()) break;
      if (rounds > 50) {
        qCWarning(lcRouter) << "[Router] navigation keeps restarting itself; stopping";
        queue.clear();
        break;
      }
    }
    // Cleared before the listeners are told: the loop that empties the queue has ended, so a
    // navigation started by a listener would otherwise wait there until some later one came along.
    busy = false;
    qCDebug(lcRouter) << "[Router] now at" << currentState().uri;
    for (auto& entry : root) {
      if (entry.shell && entry.shell->handle) entry.shell->handle->emitChanged();
    }
    q->notifyListeners();
  }

  void scheduleRefresh() {
    // Several changes within one turn of the event loop are gathered into a single refresh.
    if (refreshScheduled) return;
    refreshScheduled = true;
    // The timer is bound to the application object and fires even if the router has been destroyed
    // by then. The destructor resets `alive`, so the expired token tells the lambda not to touch
    // `this`.
    std::weak_ptr<bool> token = alive;
    QTimer::singleShot(0, QCoreApplication::instance(), [this, token] {
      if (token.expired()) return;
      refreshScheduled = false;
      run([this] { applyRefresh(); });
    });
  }

  // ---- reading ----

  const RouteState& currentState() const {
    // The answer is a reference, so the empty state has to outlive the call. It serves while
    // nothing has been navigated to yet, or when the branch on screen has no page.
    static const RouteState none;
    if (root.empty()) return none;
    const RootEntry& top = root.back();
    if (top.page) return top.page->state;
    const auto& stack = top.shell->branches[top.shell->current];
    return stack.empty() ? none : stack.back().state;
  }

  // ---- building again ----

  // Whether the user entered something on the page that a new widget would lose.
  static bool holdsUserInput(QWidget* page) {
    auto* guard = qobject_cast<UnsavedChangesGuard*>(page);
    if (!guard) guard = page->findChild<UnsavedChangesGuard*>();
    if (guard && guard->hasUnsavedChanges()) return true;
    // A generic lambda, because QTextEdit and QPlainTextEdit share no base class that offers
    // document().
    const auto typed = [](const auto* edit) { return !edit->isReadOnly() && edit->document()->isModified(); };
    for (const QLineEdit* edit : page->findChildren<QLineEdit*>()) {
      // QLineEdit clears its modified flag on setText(), so a field filled by the program does not
      // count as input. Neither does one the user has emptied.
      if (!edit->isReadOnly() && edit->isModified() && !edit->text().isEmpty()) return true;
    }
    for (const QTextEdit* edit : page->findChildren<QTextEdit*>()) {
      if (typed(edit) && !edit->document()->isEmpty()) return true;
    }
    for (const QPlainTextEdit* edit : page->findChildren<QPlainTextEdit*>()) {
      if (typed(edit) && !edit->document()->isEmpty()) return true;
    }
    return false;
  }

  // Lets the page's widget go so that the next sync builds it again.
  static void dropForRebuild(PageEntry& page, std::vector<QPointer<QWidget>>& dropped) {
    if (!page.widget || page.widget->property(kKeepWhenRebuiltProperty).toBool() || holdsUserInput(page.widget)) {
      return;
    }
    dropped.emplace_back(page.widget.data());
    page.widget->hide();
    page.widget->deleteLater();
    // Only the widget goes. The entry keeps its state, route and completion, so the location stays
    // the same and a waiting push() still gets its result, now from the new widget.
    page.widget = nullptr;
  }

  void rebuildPages() {
    // The control with the focus, found again by its name on what replaces it.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    const QString focusName = focused ? focused->objectName() : QString();
    const QByteArray focusClass = focused ? QByteArray(focused->metaObject()->className()) : QByteArray();
    std::vector<QPointer<QWidget>> dropped;
    std::vector<QPointer<QWidget>> moved;
    for (auto& entry : root) {
      if (entry.page) {
        dropForRebuild(*entry.page, dropped);
        continue;
      }
      ShellModel& shell = *entry.shell;
      for (auto& stack : shell.branches) {
        for (auto& page : stack) dropForRebuild(page, dropped);
      }
      if (shell.frame && shell.frame != shell.branchView) {
        // The branch view (and the pages kept in it) moves to the new frame.
        dropped.emplace_back(shell.frame.data());
        shell.frame->hide();
        shell.frame->deleteLater();
        shell.frame = nullptr;
        if (shell.branchView) {
          // Taken out of the old frame before the event loop deletes that frame, or the kept pages
          // inside would be deleted with it. The frame builder called by syncShell() can then
          // place the same view again.
          shell.branchView->setParent(nullptr);
          moved.emplace_back(shell.branchView.data());
        }
      }
    }
    // The empty operation is there for the sync that follows it, which builds each page and frame
    // whose widget was set to null above.
    run([] {});
    // A widget given a new parent is hidden until shown again; the new frame's
    // layout would show it only on the next turn of the event loop.
    for (const QPointer<QWidget>& w : moved) {
      if (w && w->parentWidget()) w->show();
    }
    // Nothing had the focus, or its control stayed (on a page kept as it was).
    if (!focused || !view || focused->isVisible()) return;
    const auto replaced = [&](const QWidget* w) {
      return std::any_of(dropped.begin(), dropped.end(),
                         [&](const QPointer<QWidget>& old) { return old && (old == w || old->isAncestorOf(w)); });
    };
    // The dropped widgets are still children of their stacks until the event loop deletes them, so
    // a search by name also finds the old control; replaced() sorts those out. The class must
    // match as well, so that another kind of control with the same name does not get the focus.
    if (!focusName.isEmpty()) {
      for (QWidget* w : view->findChildren<QWidget*>(focusName)) {
        if (!replaced(w) && w->isVisible() && focusClass == w->metaObject()->className()) {
          w->setFocus(Qt::OtherFocusReason);
          return;
        }
      }
    }
    if (QWidget* page = q->currentPage()) page->setFocus(Qt::OtherFocusReason);
  }

  // ---- view ----

  QWidget* buildPage(PageEntry& page) {
    PageContext ctx{page.state, *container, *q};
    QWidget* widget = nullptr;
    try {
      if (page.route && page.route->builder) widget = page.route->builder(ctx);
    } catch (const std::exception& e) {
      qCWarning(lcRouter) << "[Router] building" << page.state.uri << "failed:" << e.what();
      page.state.error = QString::fromUtf8(e.what());
      // Turns the entry into an error entry. As samePage() compares routes, a later go to the same
      // location does not match it and calls the builder again.
      page.route = nullptr;
    }
    // Reached for an unknown location, after a builder that threw, and also for a route without a
    // builder or one whose builder returned null. RouterErrorPage is the last resort, so the
    // function always returns a widget.
    if (!widget) {
      PageContext errorCtx{page.state, *container, *q};
      widget = config.errorBuilder ? config.errorBuilder(errorCtx) : nullptr;
      if (!widget) widget = new RouterErrorPage(page.state);
    }
    widget->setProperty(kLocationProperty, page.state.matchedLocation);
    page.widget = widget;
    return widget;
  }

  void syncShell(ShellModel& shell) {
    // Made before the frame, because the frame builder asks for it through
    // BranchShell::branchView(). It may exist already, either from an earlier call of that method
    // or carried over from a previous frame.
    if (!shell.branchView) {
      shell.branchView = new QStackedWidget();
      shell.branchView->setObjectName(QStringLiteral("branchView"));
    }
    if (!shell.frame) {
      QWidget* frame = nullptr;
      if (shell.route->builder) frame = shell.route->builder(ShellContext{*shell.handle, *container, *q});
      if (frame && shell.branchView->parent() == nullptr) {
        qCWarning(lcRouter) << "[Router] the shell frame did not place the branch view";
        shell.branchView->setParent(frame);
      }
      shell.frame = frame ? frame : shell.branchView.data();
    }
    for (size_t b = 0; b < shell.branches.size(); ++b) {
      auto& stack = shell.branches[b];
      // A branch that was never visited gets no navigator. One that has a navigator is still
      // synced when its stack is empty, so that the widgets of its former pages are taken out.
      if (stack.empty() && !shell.navigators[b]) continue;
      if (!shell.navigators[b]) {
        shell.navigators[b] = new QStackedWidget(shell.branchView);
        shell.navigators[b]->setObjectName(QStringLiteral("branchNavigator%1").arg(b));
        shell.branchView->addWidget(shell.navigators[b]);
      }
      syncStack(shell.navigators[b], stack);
    }
    if (shell.navigators[shell.current]) shell.branchView->setCurrentWidget(shell.navigators[shell.current]);
  }

  void syncStack(QStackedWidget* host, std::vector<PageEntry>& stack) {
    std::vector<QWidget*> wanted;
    for (auto& page : stack) {
      if (!page.widget) buildPage(page);
      wanted.push_back(page.widget);
    }
    // Counts down because removeWidget() shifts the indices of the widgets behind the removed one.
    for (int i = host->count() - 1; i >= 0; --i) {
      QWidget* w = host->widget(i);
      if (std::find(wanted.begin(), wanted.end(), w) == wanted.end()) host->removeWidget(w);
    }
    for (QWidget* w : wanted) {
      // New widgets are appended, so the order in the host may differ from the order of the stack.
      // That does no harm, since only the current widget is shown and it is set from the top of
      // the stack.
      if (host->indexOf(w) < 0) host->addWidget(w);
    }
    if (!wanted.empty()) host->setCurrentWidget(wanted.back());
  }

  void syncView() {
    if (!view || !container) return;
    std::vector<QWidget*> wanted;
    for (auto& entry : root) {
      if (entry.page) {
        if (!entry.page->widget) buildPage(*entry.page);
        wanted.push_back(entry.page->widget);
      } else {
        syncShell(*entry.shell);
        wanted.push_back(entry.shell->frame);
      }
    }
    for (int i = view->count() - 1; i >= 0; --i) {
      QWidget* w = view->widget(i);
      if (std::find(wanted.begin(), wanted.end(), w) == wanted.end()) view->removeWidget(w);
    }
    for (QWidget* w : wanted) {
      if (w && view->indexOf(w) < 0) view->addWidget(w);
    }
    if (!wanted.empty() && wanted.back()) view->setCurrentWidget(wanted.back());
  }
};

// ---- AppRouter ----

AppRouter::AppRouter(RouterConfig config) : d(std::make_unique<Impl>()) {
  // Set before the first run(), which calls back into the router to notify its listeners.
  d->q = this;
  d->config = std::move(config);
  if (d->config.refreshListenable) {
    d->refreshListenerId = d->config.refreshListenable->addListener([impl = d.get()] { impl->scheduleRefresh(); });
  }
  const QString start = d->config.initialLocation;
  d->run([impl = d.get(), start] { impl->applyGo(impl->resolve(start, {})); });
}

// The token goes first, so a refresh already scheduled does nothing when its timer fires, and the
// listener is removed before the pages are. Discarding the pages ends each push() still waiting
// with an empty value, delivered on a later turn of the event loop.
AppRouter::~AppRouter() {
  *d->alive = false;
  d->alive.reset();
  if (d->config.refreshListenable) d->config.refreshListenable->removeListener(d->refreshListenerId);
  for (auto& entry : d->root) d->discardRoot(entry);
  d->root.clear();
  if (d->view) d->view->deleteLater();
}

void AppRouter::go(QString location, std::any extra) {
  const auto apply = [impl = d.get(), location, extra] { impl->applyGo(impl->resolve(location, extra)); };
  // A navigation started inside another (a builder, a redirect) is not asked about.
  if (d->busy || !d->anyUnsaved()) {
    d->run(apply);
    return;
  }
  // Resolved once to learn which pages would go. If none has to be asked about, the same result is
  // applied without running the redirects again; after a question `apply` resolves afresh, since
  // conditions may have changed while the user was deciding.
  Resolution res = d->resolve(location, extra);
  if (d->holdForUnsaved(res, [impl = d.get(), apply] { impl->run(apply); })) return;
  d->run([impl = d.get(), res] { impl->applyGo(res); });
}

// A plain function, not a coroutine: the navigation is started before the task is made, whether or
// not the caller awaits it. The awaited value is empty when the page is taken away without a
// result, for example by a go().
QCoro::Task<std::any> AppRouter::push(QString location, std::any extra) {
  auto completion = std::make_shared<PageCompletion>();
  d->run([impl = d.get(), location, extra, completion] {
    impl->pushResolved(impl->resolve(location, extra), completion);
  });
  return awaitCompletion(completion);
}

void AppRouter::replace(QString location, std::any extra) {
  d->run([impl = d.get(), location, extra] { impl->applyReplace(impl->resolve(location, extra)); });
}

// Closes without asking; the unsaved-changes question and the shell's pop guard belong to
// maybePop(). True means the pop was accepted: inside a running navigation it is only queued.
bool AppRouter::pop(std::any result) {
  if (!canPop()) return false;
  d->run([impl = d.get(), result] { impl->popTop(result); });
  return true;
}

bool AppRouter::maybePop(std::any result) {
  if (d->root.empty()) return false;
  // A page with unsaved changes asks first and, on "Discard", closes itself.
  QPointer<QWidget> page = currentPage();
  // Time may pass before the user answers, so the page must still exist and still be the one on
  // screen; otherwise the late answer would pop a different page. While the question is open the
  // caller gets false.
  if (UnsavedChangesGuard::holdCloseRequest(page, [this, page, result] {
        if (page && currentPage() == page) pop(result);
      })) {
    return false;
  }
  const RootEntry& top = d->root.back();
  // The guard is asked only when the branch on screen has nothing left to pop, that is, when going
  // back would leave the shell.
  if (top.shell && !branchCanPop(*top.shell) && top.shell->popGuard) {
    if (!top.shell->popGuard()) return false;
  }
  return pop(std::move(result));
}

bool AppRouter::canPop() const {
  if (d->root.empty()) return false;
  const RootEntry& top = d->root.back();
  return (top.shell && branchCanPop(*top.shell)) || d->root.size() > 1;
}

void AppRouter::refresh() {
  d->run([impl = d.get()] { impl->applyRefresh(); });
}

void AppRouter::rebuildPages() {
  if (d->busy) {
    d->queue.push_back([impl = d.get()] { impl->rebuildPages(); });
    return;
  }
  d->rebuildPages();
}

void AppRouter::keepWhenRebuilt(QWidget* page) { page->setProperty(kKeepWhenRebuiltProperty, true); }

bool AppRouter::showsNoScreen(const QString& location) const {
  RouteState state;
  const AppRoute* route = d->linkTarget(location, &state);
  // The order of the tests matters: `state` is filled only when a route was found, so
  // unavailableAt() may be asked last and not for a null route.
  return route == nullptr || route->unavailable || (route->unavailableAt && route->unavailableAt(state));
}

QString AppRouter::location() const { return d->currentState().uri; }

const RouteState& AppRouter::state() const { return d->currentState(); }

BranchShell* AppRouter::currentShell() const {
  if (d->root.empty() || !d->root.back().shell) return nullptr;
  return d->root.back().shell->handle.get();
}

// Listed from bottom to top, with a shell standing for the page on top of its current branch. A
// shell on /pos with the full-window page /help above it gives "shell:/pos", "/help".
QStringList AppRouter::rootLocations() const {
  QStringList out;
  for (const auto& entry : d->root) {
    if (entry.page) {
      out << entry.page->state.uri;
    } else {
      const auto& stack = entry.shell->branches[entry.shell->current];
      out << QStringLiteral("shell:") + (stack.empty() ? QString() : stack.back().state.uri);
    }
  }
  return out;
}

QWidget* AppRouter::createView(ProviderContainer& container, QWidget* parent) {
  // A router has one view at a time: while it exists, further calls return it and ignore their
  // arguments. The container is kept as a pointer, so it has to live as long as the router builds
  // pages from it.
  if (d->view) return d->view;
  d->container = &container;
  d->view = new RouterView(this, parent);
  KeyboardConventions::install();
  // Alt+Left, the mouse's back button and Escape on a pushed page go back.
  new BackRequestFilter(*this, d->view);
  if (d->config.navigatorKey) d->config.navigatorKey->attach(d->view);
  // Nothing to navigate: the sync after the empty operation builds the pages that the
  // constructor's navigation put into the model. View and container must be set by now, or
  // syncView() returns at once.
  d->run([] {});
  return d->view;
}

QWidget* AppRouter::view() const { return d->view; }

QWidget* AppRouter::currentPage() const {
  if (d->root.empty()) return nullptr;
  const RootEntry& top = d->root.back();
  if (top.page) return top.page->widget;
  const auto& stack = top.shell->branches[top.shell->current];
  return stack.empty() ? nullptr : stack.back().widget.data();
}

AppRouter* AppRouter::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    // RouterView declares no Q_OBJECT, which qobject_cast requires, hence dynamic_cast.
    if (const auto* view = dynamic_cast<const RouterView*>(w)) return view->router();
  }
  return nullptr;
}

// The nearest ancestor with the property decides, starting at the widget itself. It holds the
// matched location, not the full uri. A widget outside any page is an error of the caller and
// throws instead of giving an empty path.
QString AppRouter::pathOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant location = w->property(kLocationProperty);
    if (location.isValid()) return location.toString();
  }
  throw std::logic_error("the widget is not on a page of the router");
}

// ---- BranchShell ----

BranchShell::~BranchShell() = default;

int BranchShell::currentIndex() const { return m_model ? m_model->current : 0; }

int BranchShell::branchCount() const { return m_model ? static_cast<int>(m_model->branches.size()) : 0; }

void BranchShell::goBranch(int index, bool initialLocation) {
  if (!m_model) return;
  ShellModel* model = m_model;
  AppRouter::Impl* impl = m_router->d.get();
  const auto apply = [impl, model, index, initialLocation] { impl->applyGoBranch(model, index, initialLocation); };
  // Starting a branch afresh takes its pages away: one with unsaved changes asks.
  const bool restarts = index >= 0 && index < branchCount() && (initialLocation || model->branches[index].empty());
  // A switch to a branch that already has pages leaves this empty and goes on without the
  // question; so does a branch for which no start location can be found.
  const QString start = restarts ? AppRouter::Impl::initialOf(*model, index) : QString();
  if (!impl->busy && !start.isEmpty() && impl->anyUnsaved() &&
      impl->holdForUnsaved(impl->resolve(start, {}), [impl, apply] { impl->run(apply); })) {
    return;
  }
  impl->run(apply);
}

QWidget* BranchShell::branchView() const {
  if (!m_model) return nullptr;
  if (!m_model->branchView) {
    // Has no parent yet: the frame takes it over by placing it in its layout, and syncShell()
    // checks for that parent after the builder has returned.
    m_model->branchView = new QStackedWidget();
    m_model->branchView->setObjectName(QStringLiteral("branchView"));
  }
  return m_model->branchView;
}

// The page on top of this shell's current branch, even while a full-window page covers the shell;
// AppRouter::state() would give that covering page instead.
const RouteState& BranchShell::state() const {
  static const RouteState none;
  if (!m_model) return none;
  const auto& stack = m_model->branches[m_model->current];
  return stack.empty() ? none : stack.back().state;
}

QString BranchShell::location() const { return state().uri; }

QStringList BranchShell::branchLocations(int index) const {
  QStringList out;
  if (!m_model || index < 0 || index >= static_cast<int>(m_model->branches.size())) return out;
  for (const auto& page : m_model->branches[index]) out << page.state.uri;
  return out;
}

QString BranchShell::initialLocation(int index) const {
  if (!m_model || index < 0 || index >= static_cast<int>(m_model->branches.size())) return {};
  return AppRouter::Impl::initialOf(*m_model, index);
}

// The guard answers true to let the pop go on and false to stop it. A new guard replaces the
// former, and an empty function removes it.
void BranchShell::setPopGuard(std::function<bool()> guard) {
  if (m_model) m_model->popGuard = std::move(guard);
}
