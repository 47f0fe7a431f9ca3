#include "platform/ctl/TextAnswers.h"

#include <deque>
#include <mutex>
#include <utility>

namespace nubrio::platform {

namespace {

std::mutex g_lock;
std::deque<std::optional<std::u16string>> g_answers;

}  // namespace

void QueueTextAnswer(std::optional<std::u16string> answer) {
  std::lock_guard lock(g_lock);
  g_answers.push_back(std::move(answer));
}

std::optional<std::u16string> TakeTextAnswer() {
  std::lock_guard lock(g_lock);
  if (g_answers.empty()) {
    return std::nullopt;
  }
  std::optional<std::u16string> answer = std::move(g_answers.front());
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
