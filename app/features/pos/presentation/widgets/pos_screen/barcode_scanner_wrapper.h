#pragma once

// Input of a keyboard-wedge scanner while no text field has the focus (after a
// click on a product card or on an empty part of the screen): the characters of
// key presses are collected, the main Return key ends the code (the keypad's
// Enter does not) and hands it to the cart. A pause of 500 ms empties what was
// collected. Every other key is passed on, so the key map and the focused control
// still see it. Inside text fields the scanner's characters are ordinary typing
// and the fields handle them. Shows its child unchanged.

#include "features/pos/presentation/widgets/pos_screen/pos_sale_actions.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class PosKeyDispatcher;
class QKeyEvent;
class QTimer;

// What a scan does with its code (the cart's code lookup and the picker), and
// how the search gets the focus back.
struct BarcodeScanActions {
  using Picker = PosSaleActions::Picker;
  std::function<QCoro::Task<bool>(QString code, Picker picker)> addByBarcode;
  Picker openPicker;
  std::function<void()> focusSearch;
};

class BarcodeScannerWrapper final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kIdleResetMs = 500;
  static constexpr int kNotFoundMs = 2000;

  BarcodeScannerWrapper(QWidget* child, PosKeyDispatcher* dispatcher, BarcodeScanActions actions,
                        QWidget* parent = nullptr);
  ~BarcodeScannerWrapper() override;

  [[nodiscard]] QWidget* child() const { return m_child; }
  // What was collected since the last Return or pause.
  [[nodiscard]] const QString& buffer() const { return m_buffer; }

  // True when the focused control is a text the user can edit.
  [[nodiscard]] static bool editableTextHasFocus();

 private:
  bool onHardwareKeyEvent(const QKeyEvent& event);
  static QCoro::Task<> scan(QPointer<BarcodeScannerWrapper> self, QString code, BarcodeScanActions actions);
  static QCoro::Task<> openPickerFor(QPointer<BarcodeScannerWrapper> self, std::shared_ptr<bool> opened,
                                     BarcodeScanActions::Picker open, PosProduct product);

  QWidget* m_child;
  QPointer<PosKeyDispatcher> m_dispatcher;
  int m_handlerId = 0;
  BarcodeScanActions m_actions;
  QString m_buffer;
  QTimer* m_idle;
};
