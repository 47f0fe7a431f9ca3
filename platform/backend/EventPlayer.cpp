/*
 * Turns script steps into a flat list of small actions and plays them against a host, a little at
 * a time. The constructor expands the steps once; Step then walks the list from m_next, and its
 * result tells the caller whether something was done, a wait is running or the list is at its end.
 * TakeLeadingAnswers can hand over answers ahead of their turn and marks them taken, so that Step
 * passes over them.
 */
#include "platform/backend/EventPlayer.h"

#include <algorithm>

#include "platform/shell/ShellExecute.h"
#include "platform/win/VirtualKeys.h"

namespace nubrio::platform {

EventPlayer::EventPlayer(const EventScript& script) {
  for (const EventStep& step : script.steps) {
    Expand(step);
  }
}

void EventPlayer::AddInput(InputKind kind, POINT point, UINT key) {
  Action action;
  action.kind = ActionKind::kInput;
  action.input.kind = kind;
  action.input.point = point;
  action.input.key = key;
  m_actions.push_back(std::move(action));
}

// Typed text as a keyboard gives it: a blank is the space bar, a key like
// Enter, and the rest arrives as characters.
void EventPlayer::AddTyping(const std::u16string& text, int line) {
  // "a b" gives the text "a", space down, space up, then the text "b". Two blanks in a row press
  // the space bar twice with no empty text between them.
  std::size_t start = 0;
  while (start <= text.size()) {
    // With no blank left, find returns npos, which min brings down to the text's length; the last
    // piece then ends there and no space follows it.
    const std::size_t blank = std::min(text.find(u' ', start), text.size());
    if (blank > start) {
      Action action;
      action.line = line;
      action.kind = ActionKind::kInput;
      action.input.kind = InputKind::kText;
      action.input.text = text.substr(start, blank - start);
      m_actions.push_back(std::move(action));
    }
    if (blank < text.size()) {
      AddInput(InputKind::kKeyDown, {}, VK_SPACE);
      AddInput(InputKind::kKeyUp, {}, VK_SPACE);
    }
    start = blank + 1;
  }
}

// Cases that return have added their own actions; those that break fill the local one, which is
// added once at the end with its script line.
void EventPlayer::Expand(const EventStep& step) {
  Action action;
  action.line = step.line;
  switch (step.verb) {
    case EventVerb::kTap:
      AddInput(InputKind::kPointerDown, step.point);
      AddInput(InputKind::kPointerUp, step.point);
      return;
    case EventVerb::kDown: AddInput(InputKind::kPointerDown, step.point); return;
    case EventVerb::kMove: AddInput(InputKind::kPointerMove, step.point); return;
    case EventVerb::kUp: AddInput(InputKind::kPointerUp, step.point); return;
    // Becomes three actions, so the pointer stays down while Step reports the wait and the
    // caller's loop keeps running.
    case EventVerb::kHold:
      AddInput(InputKind::kPointerDown, step.point);
      action.kind = ActionKind::kWait;
      action.ms = step.ms;
      m_actions.push_back(std::move(action));
      AddInput(InputKind::kPointerUp, step.point);
      return;
    case EventVerb::kKey:
      if (step.shift) {
        AddInput(InputKind::kKeyDown, {}, VK_SHIFT);
      }
      if (step.control) {
        AddInput(InputKind::kKeyDown, {}, VK_CONTROL);
      }
      if (step.alt) {
        AddInput(InputKind::kKeyDown, {}, VK_MENU);
      }
      AddInput(InputKind::kKeyDown, {}, step.key);
      AddInput(InputKind::kKeyUp, {}, step.key);
      // Modifiers are released in the reverse of the order they were pressed, after the key
      // itself, so the key's down and up both arrive with them held.
      if (step.alt) {
        AddInput(InputKind::kKeyUp, {}, VK_MENU);
      }
      if (step.control) {
        AddInput(InputKind::kKeyUp, {}, VK_CONTROL);
      }
      if (step.shift) {
        AddInput(InputKind::kKeyUp, {}, VK_SHIFT);
      }
      return;
    case EventVerb::kChar:
      AddTyping(step.text, step.line);
      return;
    case EventVerb::kWait:
      action.kind = ActionKind::kWait;
      action.ms = step.ms;
      break;
    case EventVerb::kShot:
      action.kind = ActionKind::kShot;
      action.path = step.path;
      break;
    case EventVerb::kClose: action.kind = ActionKind::kClose; break;
    case EventVerb::kQuit: action.kind = ActionKind::kQuit; break;
    case EventVerb::kAnswer:
      action.kind = ActionKind::kAnswer;
      action.answer = step.answer;
      action.file = step.text;
      break;
    case EventVerb::kPrint:
      action.kind = ActionKind::kPrint;
      action.path = step.path;
      break;
    case EventVerb::kServe:
      action.kind = ActionKind::kServe;
      action.ms = step.ms;
      break;
    case EventVerb::kHost:
    case EventVerb::kAction:
    case EventVerb::kCommand:
    case EventVerb::kLookupWord:
    case EventVerb::kScript:
      action.kind = ActionKind::kCommand;
      action.verb = step.verb;
      action.words = step.words;
      break;
    case EventVerb::kWaitSpeech:
      action.kind = ActionKind::kWaitIdle;
      action.ms = step.ms;
      break;
    case EventVerb::kResize:
      action.kind = ActionKind::kResize;
      // The point carries a size here: x is the width and y the height, as Step passes them to
      // Resize.
      action.input.point = step.point;
      break;
  }
  m_actions.push_back(std::move(action));
}

// Queues the answers that come next in the script before Step reaches them. Key releases are
// looked past: after `key` has sent its key down, the release still stands before the answer, and
// a dialog opened by the key down would otherwise find no answer. Any other pending action ends
// the search, so answers meant for later dialogs stay in place.
void EventPlayer::TakeLeadingAnswers(Host& host) {
  for (size_t i = m_next; !m_waiting && i < m_actions.size(); ++i) {
    Action& action = m_actions[i];
    if (action.kind == ActionKind::kAnswer) {
      host.QueueAnswer(action.answer, action.file);
      // Marked instead of erased, so m_next keeps its meaning and the answer is not queued a
      // second time.
      action.kind = ActionKind::kTaken;
    } else if (!(action.kind == ActionKind::kInput && action.input.kind == InputKind::kKeyUp) &&
               action.kind != ActionKind::kTaken) {
      return;
    }
  }
}

// Actions that return kActed give the caller a turn before the next one; shots, prints and answers
// go on within the same call. m_next moves on before the host is called, so a Step made from
// inside that call takes the following action and does not repeat this one.
EventPlayer::Progress EventPlayer::Step(uint64_t nowMs, Host& host) {
  while (m_next < m_actions.size()) {
    Action& action = m_actions[m_next];
    switch (action.kind) {
      case ActionKind::kWait:
        // The time counts from the first Step that reaches the wait, not from the script's start:
        // a wait of 500 reached at 1000 ends at 1500. If the next call comes only at 1700, a
        // following wait of 100 ends at 1800.
        if (!m_waiting) {
          m_waiting = true;
          m_waitUntil = nowMs + action.ms;
        }
        if (nowMs < m_waitUntil) {
          return Progress::kWaiting;
        }
        m_waiting = false;
        ++m_next;
        continue;
      case ActionKind::kInput:
        ++m_next;
        host.Inject(action.input);
        return Progress::kActed;
      case ActionKind::kShot: {
        ++m_next;
        std::string error;
        // Only the first failure is kept, with its script line; the script plays on.
        if (!host.SaveShot(action.path, error) && m_error.empty()) {
          m_error = "line " + std::to_string(action.line) + ": " + error;
        }
        continue;
      }
      case ActionKind::kClose:
        ++m_next;
        host.CloseFrontWindow();
        return Progress::kActed;
      case ActionKind::kQuit:
        ++m_next;
        host.Quit();
        return Progress::kActed;
      case ActionKind::kAnswer:
        ++m_next;
        host.QueueAnswer(action.answer, action.file);
        continue;
      case ActionKind::kTaken: ++m_next; continue;
      case ActionKind::kPrint:
        ++m_next;
        host.Print(action.path);
        continue;
      case ActionKind::kServe:
        ++m_next;
        host.Serve(action.ms);
        // What the other instances asked for may have queued messages.
        return Progress::kActed;
      case ActionKind::kCommand:
        ++m_next;
        // A command of the file stands for a soft key, a menu item or a
        // tap on a page: the user's own action.
        NoteUserAction();
        host.Command(action.verb, action.words);
        return Progress::kActed;
      case ActionKind::kResize:
        ++m_next;
        host.Resize(action.input.point.x, action.input.point.y);
        return Progress::kActed;
      case ActionKind::kWaitIdle: {
        // The limit runs on real time, not on nowMs, which may come from a virtual clock. It
        // starts when the action is first reached; once it passes, the script goes on even if the
        // host is still busy, and no error is recorded.
        const auto now = std::chrono::steady_clock::now();
        if (!m_idleWaiting) {
          m_idleWaiting = true;
          m_idleDeadline = now + std::chrono::milliseconds(action.ms);
        }
        if (now < m_idleDeadline && host.IsBusy()) {
          return Progress::kBusy;
        }
        m_idleWaiting = false;
        ++m_next;
        continue;
      }
    }
  }
  return Progress::kFinished;
}

}  // namespace nubrio::platform
