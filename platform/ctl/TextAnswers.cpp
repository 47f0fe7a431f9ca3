/*
 * Holds the prepared answers in one first-in, first-out queue for the whole process, with a mutex
 * taken by each function so that different threads may queue and take them.
 */
#include "platform/ctl/TextAnswers.h"

#include <deque>
#include <mutex>
#include <utility>

namespace nubrio::platform {

namespace {

struct QueuedAnswer {
  std::optional<std::u16string> text;
  bool wait = false;
};

std::mutex g_lock;
std::deque<QueuedAnswer> g_answers;

}  // namespace

void QueueTextAnswer(std::optional<std::u16string> answer) {
  std::lock_guard lock(g_lock);
  g_answers.push_back(QueuedAnswer{std::move(answer), false});
}

void QueueTextWait() {
  std::lock_guard lock(g_lock);
  g_answers.push_back(QueuedAnswer{std::nullopt, true});
}

bool TakeTextWait() {
  std::lock_guard lock(g_lock);
  if (g_answers.empty() || !g_answers.front().wait) {
    return false;
  }
  g_answers.pop_front();
  return true;
}

// Nothing is returned both for a queued cancel and for an empty queue. Ask TakeTextWait first, as
// this would consume a wait and return nothing.
std::optional<std::u16string> TakeTextAnswer() {
  std::lock_guard lock(g_lock);
  if (g_answers.empty()) {
    return std::nullopt;
  }
  std::optional<std::u16string> answer = std::move(g_answers.front().text);
  g_answers.pop_front();
  return answer;
}

bool HasTextAnswer() {
  std::lock_guard lock(g_lock);
  return !g_answers.empty();
}

void ClearTextAnswers() {
  std::lock_guard lock(g_lock);
  g_answers.clear();
}

}  // namespace nubrio::platform
