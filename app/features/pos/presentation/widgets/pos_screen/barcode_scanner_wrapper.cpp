/*
 * Collects the text of key presses into a buffer and turns it into a cart lookup when Return
 * arrives. The constructor registers onHardwareKeyEvent with the key dispatcher; that handler
 * fills m_buffer, and m_idle empties it after a pause. A finished code goes to scan, a detached
 * coroutine that hands the cart a picker wrapped by openPickerFor. Through a flag shared with that
 * wrapper, scan learns whether a picker was opened and so whether the search should get the focus.
 */
#include "features/pos/presentation/widgets/pos_screen/barcode_scanner_wrapper.h"

#include "features/pos/presentation/utils/pos_key_dispatcher.h"

#include "core/providers/detached_task.h"
#include "core/utils/global_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

BarcodeScannerWrapper::BarcodeScannerWrapper(QWidget* child, PosKeyDispatcher* dispatcher, BarcodeScanActions actions,
                                             QWidget* parent)
    : QWidget(parent),
      m_child(child),
      m_dispatcher(dispatcher),
      m_actions(std::move(actions)),
      m_idle(new QTimer(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (m_child) layout->addWidget(m_child);
  m_idle->setSingleShot(true);
  m_idle->setInterval(kIdleResetMs);
  connect(m_idle, &QTimer::timeout, this, [this] { m_buffer.clear(); });
  if (m_dispatcher) {
    m_handlerId = m_dispatcher->addHandler(PosKeyDispatcher::scannerOrder,
                                           [this](const QKeyEvent& event) { return onHardwareKeyEvent(event); });
  }
}

BarcodeScannerWrapper::~BarcodeScannerWrapper() {
  // The handler captures this, so it must leave the dispatcher before the wrapper is gone. The
  // QPointer is null if the dispatcher was destroyed first.
  if (m_dispatcher) m_dispatcher->removeHandler(m_handlerId);
  m_idle->stop();
}

bool BarcodeScannerWrapper::editableTextHasFocus() {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return false;
  if (auto* edit = qobject_cast<QLineEdit*>(focus)) return !edit->isReadOnly();
  if (auto* edit = qobject_cast<QTextEdit*>(focus)) return !edit->isReadOnly();
  if (auto* edit = qobject_cast<QPlainTextEdit*>(focus)) return !edit->isReadOnly();
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus)) return !spin->isReadOnly();
  if (auto* combo = qobject_cast<QComboBox*>(focus)) return combo->isEditable();
  return false;
}

bool BarcodeScannerWrapper::onHardwareKeyEvent(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress || event.isAutoRepeat()) return false;
  if (editableTextHasFocus()) return false;
  const bool mainReturn = event.key() == Qt::Key_Return && !(event.modifiers() & Qt::KeypadModifier);
  if (!mainReturn) {
    // Restarting the timer measures the pause between keys, not the length of the code: keys at 0,
    // 300 and 700 ms stay together, and the buffer empties at 1200 ms.
    m_idle->stop();
    if (!event.text().isEmpty()) m_buffer += event.text();
    m_idle->start();
    return false;
  }
  const QString code = m_buffer.trimmed();
  m_buffer.clear();
  m_idle->stop();
  // A Return with nothing collected is passed on to the focused control; one that ends a code is
  // consumed.
  if (code.isEmpty()) return false;
  runDetached(scan(QPointer<BarcodeScannerWrapper>(this), code, m_actions), "pos.scanner");
  return true;
}

QCoro::Task<> BarcodeScannerWrapper::openPickerFor(QPointer<BarcodeScannerWrapper> self, std::shared_ptr<bool> opened,
                                                   BarcodeScanActions::Picker open, PosProduct product) {
  *opened = true;
  if (!self || !open) co_return;
  QCoro::Task<> picking = open(std::move(product));
  co_await std::move(picking);
}

QCoro::Task<> BarcodeScannerWrapper::scan(QPointer<BarcodeScannerWrapper> self, QString code,
                                          BarcodeScanActions actions) {
  if (!actions.addByBarcode) co_return;
  // The flag is on the heap because the picker callback holds it too and may be copied or outlive
  // this coroutine's frame.
  auto pickerOpened = std::make_shared<bool>(false);
  BarcodeScanActions::Picker picker = [self, pickerOpened, open = actions.openPicker](PosProduct product) {
    return openPickerFor(self, pickerOpened, open, std::move(product));
  };
  QCoro::Task<bool> lookup = actions.addByBarcode(code, picker);
  const bool found = co_await std::move(lookup);
  // The wrapper may have been destroyed during the lookup; then neither the focus nor a snack bar
  // is touched.
  if (!self) co_return;
  if (!*pickerOpened && actions.focusSearch) actions.focusSearch();
  if (!found) {
    if (SnackBarHost* host = scaffoldMessengerKey.currentState()) {
      SnackBar bar;
      bar.text = QStringLiteral("Barcode not found: ") + code;
      bar.durationMs = kNotFoundMs;
      host->showSnackBar(bar);
    }
  }
}
