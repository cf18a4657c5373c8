#pragma once

// The panel "ITEM JOURNEY & PHYSICAL CUSTODY" of a device card: the device's
// four steps (intake, service, pickup, back to the customer) with their places,
// the current one marked, and, when actions are shown, the next workflow
// actions of the current step as chips that call the host's operations. It
// keeps nothing: the card hands it the device again after every change, and a
// marker's change of colour animates over 250 ms.

#include "features/repairs/data/models/repair_item_model.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class FlowLayout;
class JourneyTrack;
class QLabel;
class QAbstractButton;
class QPushButton;

struct JourneyOperations {
  std::function<void()> transfer;
  std::function<void()> outsource;
  std::function<void(const QString&)> setStatus;
  std::function<void()> markNonRepairable;
  std::function<void()> custodyLog;
};

class RepairItemJourneyStepper : public QWidget {
 public:
  RepairItemJourneyStepper(const RepairItemModel& device, std::optional<QString> fallbackIntake, bool isDark,
                           bool showActions, JourneyOperations operations, QWidget* parent = nullptr);

  void setDevice(const RepairItemModel& device, std::optional<QString> fallbackIntake, bool showActions,
                 JourneyOperations operations);

  [[nodiscard]] int currentStep() const { return m_step; }
  [[nodiscard]] QStringList stepTitles() const;
  [[nodiscard]] QStringList stepLines() const;
  [[nodiscard]] QColor markerColor(int step) const;
  [[nodiscard]] QColor barColor(int afterStep) const;
  // The chips' labels, in order.
  [[nodiscard]] QStringList chipLabels() const;
  [[nodiscard]] QList<QAbstractButton*> chips() const;
  // The final line of step 3, empty when none shows.
  [[nodiscard]] QString finalLineText() const;
  [[nodiscard]] QAbstractButton* custodyLogLink() const { return m_custody; }

 private:
  void render();

  RepairItemModel m_device;
  std::optional<QString> m_fallback;
  bool m_dark;
  bool m_showActions;
  JourneyOperations m_ops;
  int m_step = 0;
  JourneyTrack* m_track = nullptr;
  QAbstractButton* m_custody = nullptr;
  QWidget* m_chipArea = nullptr;
  FlowLayout* m_chipFlow = nullptr;
  QList<QAbstractButton*> m_chips;
  QWidget* m_final = nullptr;
  QLabel* m_finalText = nullptr;
  QWidget* m_finalIcon = nullptr;
};
