/*
 * Runs a task inside a wrapper coroutine that awaits it and logs whatever it throws.
 */
#include "detached_task.h"

#include <QDebug>

#include <exception>

namespace {

// The task is taken by value to live in this coroutine's frame; the tag is only a pointer and must
// outlast the task.
QCoro::Task<> guard(QCoro::Task<> task, const char* tag) {
  try {
    co_await std::move(task);
  } catch (const std::exception& e) {
    qWarning().noquote() << "[" << tag << "] background task failed:" << e.what();
  } catch (...) {
    qWarning().noquote() << "[" << tag << "] background task failed";
  }
}

}  // namespace

void runDetached(QCoro::Task<> task, const char* tag) { guard(std::move(task), tag); }
