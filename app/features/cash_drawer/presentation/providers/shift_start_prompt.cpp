/*
 * Binds the prompt to ShiftStartDialog::show, so users of the provider need not include the
 * dialog's header.
 */
#include "features/cash_drawer/presentation/providers/shift_start_prompt.h"

#include "features/cash_drawer/presentation/widgets/shift_start_dialog.h"

const Provider<ShiftStartPrompt> shiftStartPromptProvider(
    "shiftStartPromptProvider", [](Ref&) { return std::make_shared<ShiftStartPrompt>(&ShiftStartDialog::show); });
