#pragma once

// The in-window overlay host: one per root view, covering it, for the app's own
// dialogs, bottom sheets and end drawers (a full-height panel that slides in
// from the trailing edge). Overlays stack: a dialog opened from a drawer stands
// over it, and Escape closes the top one. An open overlay is modal: it dims the page beneath
// and takes every click and key meant for it, keeps the keyboard focus among its
// own controls (Tab and Shift+Tab go round inside it), and closes by Escape or a
// click outside only where its options allow. Its result is awaited:
//
//   std::optional<QString> size =
//       co_await OverlayHost::showBottomSheet<QString>(page, new PdfPageSizeSheet(...), options);
//
// The content closes its own overlay with OverlayHost::pop(this, value) (or
// OverlayHost::dismiss(this) for no result). When the page that opened an overlay
// is destroyed while it is open, the overlay closes and the await ends with no
// result; the host never touches the gone page, and the awaiting code checks its
// own QPointer as after every co_await. Toasts of the root view stay above every
// overlay. No nested event loop is ever run.

#include "core/theme/theme_colors.h"

#include <QColor>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <any>
#include <coroutine>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class OverlayLayer;

enum class OverlayKind { dialog, bottomSheet, endDrawer };

struct OverlayOptions {
  // Not an aggregate: it is passed to coroutines, and GCC 12 destroys an aggregate
  // temporary or default argument of a co_await operand twice.
  OverlayOptions() = default;

  // The overlay's title, its accessible name (assistive technology reads it when
  // the dialog opens).
  QString title;
  // A click on the dimmed area outside the overlay closes it with no result.
  bool barrierDismissible = true;
  // Escape closes it with no result.
  bool escapeDismissible = true;
  // Bottom sheets: dragging the sheet down by a third of its height closes it.
  bool enableDrag = true;
  QColor barrierColor = ThemeColors::scrim(138);
  // Bottom sheets: the content's own height, up to this share of the host's.
  double maxHeightFactor = 0.9;
  // Bottom sheets: when above 0, exactly this share of the host's height.
  double heightFactor = 0.0;
  // Bottom sheets with a height share: when both are above 0, dragging changes
  // the height between these shares (the sheet opens at heightFactor).
  double minHeightFactor = 0.0;
  double maxDragHeightFactor = 0.0;
  // Bottom sheets: the widest the sheet gets (centred beyond it).
  int maxWidth = 640;
  // Dialogs: the least space between the dialog and the window's sides, and
  // its top and bottom.
  int dialogInsetH = 40;
  int dialogInsetV = 24;
  // End drawers: this wide, or a share of a narrow host's width (one at most
  // drawerNarrowWidth wide).
  int drawerWidth = 450;
  int drawerNarrowWidth = 520;
  double drawerNarrowShare = 0.88;
};
static_assert(!std::is_aggregate_v<OverlayOptions>);

namespace overlay_detail {

// Where an overlay's result waits for its coroutine.
struct Completion {
  bool done = false;
  std::any value;
  std::coroutine_handle<> waiter;
  // Stores the result once and resumes the waiter from the event loop (never from
  // inside the click or key handler that closed the overlay).
  void complete(std::any result);
};

struct Awaiter {
  std::shared_ptr<Completion> state;
  [[nodiscard]] bool await_ready() const noexcept { return state->done; }
  void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
  std::any await_resume() { return std::move(state->value); }
};

}  // namespace overlay_detail

class OverlayHost : public QWidget {
  Q_OBJECT

 public:
  // Covers `root` (following its size) and stays hidden while nothing is open.
  explicit OverlayHost(QWidget* root);
  ~OverlayHost() override;

  // The host serving the context: the nearest one among its ancestors' children,
  // else the application's (appOverlayHostKey); none before the root view exists.
  [[nodiscard]] static OverlayHost* of(const QWidget* context);

  // Opens the content (the host takes it over) as a centred dialog or a sheet
  // along the bottom edge, and completes when it closes: with the value given to
  // pop() when it is a T, else with none. Without a host the content is deleted
  // and the result is none at once.
  template <class T>
  static QCoro::Task<std::optional<T>> showDialog(QWidget* context, QWidget* content, OverlayOptions options = {}) {
    std::any result = co_await openOn(context, content, OverlayKind::dialog, std::move(options));
    co_return takeAs<T>(result);
  }
  template <class T>
  static QCoro::Task<std::optional<T>> showEndDrawer(QWidget* context, QWidget* content, OverlayOptions options = {}) {
    std::any result = co_await openOn(context, content, OverlayKind::endDrawer, std::move(options));
    co_return takeAs<T>(result);
  }
  template <class T>
  static QCoro::Task<std::optional<T>> showBottomSheet(QWidget* context, QWidget* content,
                                                       OverlayOptions options = {}) {
    std::any result = co_await openOn(context, content, OverlayKind::bottomSheet, std::move(options));
    co_return takeAs<T>(result);
  }

  // Closes the overlay that holds `inside` with the value / with none. False when
  // `inside` is in no open overlay.
  template <class T>
  static bool pop(QWidget* inside, T value) {
    return popAny(inside, std::any(std::move(value)));
  }
  static bool dismiss(QWidget* inside) { return popAny(inside, std::any()); }

  // An end drawer's width on a host this wide.
  [[nodiscard]] static double endDrawerWidth(double hostWidth, const OverlayOptions& options);

  // Open overlays, bottom first.
  [[nodiscard]] int count() const;
  // The content of the top overlay, or none.
  [[nodiscard]] QWidget* topContent() const;
  // The panel holding the top overlay's content (its geometry on the host, its
  // accessible name and role), or none.
  [[nodiscard]] QWidget* topPanel() const;
  // The top overlay's layer (its barrier, holding the panel), or none.
  [[nodiscard]] QWidget* topLayerWidget() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class OverlayLayer;

  static QCoro::Task<std::any> openOn(QWidget* context, QWidget* content, OverlayKind kind, OverlayOptions options);
  static bool popAny(QWidget* inside, std::any value);

  template <class T>
  static std::optional<T> takeAs(std::any& result) {
    if (T* v = std::any_cast<T>(&result)) return std::move(*v);
    return std::nullopt;
  }

  overlay_detail::Awaiter push(QWidget* context, QWidget* content, OverlayKind kind, OverlayOptions options);
  void layerClosed(OverlayLayer* layer);
  void stackOnTop();
  [[nodiscard]] OverlayLayer* topLayer() const;

  QPointer<QWidget> m_root;
  QList<OverlayLayer*> m_layers;
};

// The application's overlay host, installed by the root view.
class OverlayHostKey {
 public:
  void attach(OverlayHost* host) { m_host = host; }
  [[nodiscard]] OverlayHost* current() const { return m_host.data(); }

 private:
  QPointer<OverlayHost> m_host;
};

extern OverlayHostKey appOverlayHostKey;
