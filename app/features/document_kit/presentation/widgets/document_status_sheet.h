#pragma once

// The status parts of a kind whose users set its status by hand (a quotation;
// the kinds with a workflow to come): the card of the detail page ("Status: "
// and the status in its colour, "Change Status" when the user may change it)
// and the bottom sheet of the kind's status choices, the current one marked.

#include "shared/models/document_kind_spec.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QPushButton;
class QWidget;

namespace DocumentStatusParts {

struct Card {
  QWidget* card = nullptr;
  QPushButton* change = nullptr;  // none without the right to change it
};

// The card of the document's status; `onChange` (when given) is run by
// "Change Status".
[[nodiscard]] Card card(const DocumentKindSpec& spec, const ShownStatus& status, bool dark,
                        std::function<void()> onChange);

// The kind's choices over `over`: the chosen status as sent, or none when the
// sheet was closed.
QCoro::Task<std::optional<QString>> choose(QWidget* over, const DocumentKindSpec& spec, QString current, bool dark);

}  // namespace DocumentStatusParts
