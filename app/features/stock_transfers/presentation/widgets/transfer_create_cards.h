#pragma once

// Two cards of a new transfer: the source and destination choices, and the
// transfer's date and time.

#include "features/locations/data/models/location_model.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QPushButton;
template <class T>
class CustomDropdownField;

namespace TransferUi {
class Panel;
}

// "Source Location (From)" and "Destination Location (To)", side by side from
// 580 px, each with its badge: the source "ASSIGNED" for an employee held to
// their branches (locked with one branch), else "REQUIRED"; the destination
// always "REQUIRED". A card whose choice is missing after a save attempt has a
// red outline.
class TransferLocationsCard : public QWidget {
 public:
  struct Inputs {
    std::optional<QString> sourceId;
    std::optional<QString> destinationId;
    QList<LocationModel> sourceOptions;
    QList<LocationModel> destinationOptions;
    bool branchRestricted = false;
    bool sourceError = false;
    bool destinationError = false;
  };
  using OnChoice = std::function<void(std::optional<QString>)>;

  TransferLocationsCard(bool isDark, OnChoice onSource, OnChoice onDestination, QWidget* parent = nullptr);

  void setInputs(const Inputs& inputs);
  [[nodiscard]] CustomDropdownField<QString>* sourceField() const { return m_source; }
  [[nodiscard]] CustomDropdownField<QString>* destinationField() const { return m_destination; }
  [[nodiscard]] QString sourceBadge() const;
  [[nodiscard]] bool sourceLocked() const;
  [[nodiscard]] bool hasSourceError() const { return m_sourceError; }
  [[nodiscard]] bool hasDestinationError() const { return m_destinationError; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CustomDropdownField<QString>* makeField(const QString& title, const QList<LocationModel>& options,
                                          const std::optional<QString>& value, OnChoice onChange, const QString& hint);

  bool m_dark;
  OnChoice m_onSource;
  OnChoice m_onDestination;
  QBoxLayout* m_row = nullptr;
  TransferUi::Panel* m_sourcePanel = nullptr;
  TransferUi::Panel* m_destinationPanel = nullptr;
  QLabel* m_sourceTag = nullptr;
  QLabel* m_sourceType = nullptr;
  QLabel* m_destinationType = nullptr;
  CustomDropdownField<QString>* m_source = nullptr;
  CustomDropdownField<QString>* m_destination = nullptr;
  QString m_sourceKey;
  QString m_destinationKey;
  bool m_sourceError = false;
  bool m_destinationError = false;
  QList<LocationModel> m_all;
};

// "TRANSFER DATE & TIME": the date and the time in Sri Lanka time, with the
// "Date" and "Time" buttons.
class TransferDateCard : public QWidget {
 public:
  TransferDateCard(bool isDark, std::function<void()> onDate, std::function<void()> onTime, QWidget* parent = nullptr);
  void setDate(const QDateTime& sriLankaWallClock);
  [[nodiscard]] QString shownText() const;
  [[nodiscard]] QPushButton* dateButton() const { return m_date; }
  [[nodiscard]] QPushButton* timeButton() const { return m_time; }

 private:
  QLabel* m_text = nullptr;
  QPushButton* m_date = nullptr;
  QPushButton* m_time = nullptr;
};
