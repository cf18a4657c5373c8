#pragma once

#include <QCoroTask>

// Starts a task that nobody awaits. A failure inside it is logged with the tag
// instead of being stored in the task and lost.
void runDetached(QCoro::Task<> task, const char* tag);
