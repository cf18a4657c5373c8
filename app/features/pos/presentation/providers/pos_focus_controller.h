#pragma once

// The keyboard focus ring of the point of sale: five focus targets (product
// search, customer, bill discount, cash received, checkout button), each a widget
// the visible panels register under its label, and the callbacks those panels
// register so that shortcuts can start the checkout, close drop-down overlays or
// clear the search. While suspended (the receipt's print dialog owns the window)
// no focus request is carried out.

#include "core/providers/provider.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

enum class PosFocusTarget { search, customer, discount, cash, checkout };

class PosFocusController {
 public:
  PosFocusController() = default;
  PosFocusController(const PosFocusController&) = delete;
  PosFocusController& operator=(const PosFocusController&) = delete;

  // "pos_search", "pos_customer", "pos_discount", "pos_cash", "pos_checkout".
  [[nodiscard]] static QString label(PosFocusTarget target);

  // The panel that shows the control registers it (none to unregister); a widget
  // destroyed later simply drops out. Tab runs search, customer, discount, cash,
  // checkout among the registered ones.
  void registerTarget(PosFocusTarget target, QWidget* widget);
  [[nodiscard]] QWidget* target(PosFocusTarget target) const;
  // Registered, visible, enabled and accepting the focus.
  [[nodiscard]] bool canTakeFocus(PosFocusTarget target) const;
  // The target holding the focus now, if any.
  [[nodiscard]] bool hasFocus(PosFocusTarget target) const;
  [[nodiscard]] bool anyHasFocus() const;

  void focusSearch() { focus(PosFocusTarget::search); }
  void focusCustomer() { focus(PosFocusTarget::customer); }
  void focusDiscount() { focus(PosFocusTarget::discount); }
  void focusCash() { focus(PosFocusTarget::cash); }
  // After the pending layout and paint, the search takes the focus when it can
  // (nothing while suspended, then or at the time of the call).
  void resetToStart();
  void triggerCheckout() const;
  void closeAllOverlays() const;

  std::function<void(bool openDrawer)> onCheckout{};
  std::function<void()> onEscape{};
  std::function<void()> onCloseOverlays{};
  bool isSuspended = false;

 private:
  void focus(PosFocusTarget target) const;
  void applyTabOrder() const;

  std::array<QPointer<QWidget>, 5> m_targets{};
  // Lets a queued resetToStart find out that the controller is gone.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

extern const Provider<PosFocusController> posFocusControllerProvider;
