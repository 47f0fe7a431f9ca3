/*
 * Hands texts to a window through the two words of a posted message, each text as a heap copy
 * whose address travels in wParam or lParam. Ownership passes to the message once posting
 * succeeds, and to the matching take function when the receiver calls it. The addresses mean
 * something only inside the same process.
 */
#include "gui/dialog/PostedStrings.h"

#include <memory>
#include <new>

#include "platform/win/MessageLoop.h"

namespace nubrio {

namespace {

TextString* Copy(const TextString& text) {
  auto* copy = new (std::nothrow) TextString(text);
  return copy;
}

// Frees the copy on return, so a message's word may be taken only once. A zero word leaves the
// output empty.
void Take(uintptr_t word, TextString& out) {
  std::unique_ptr<TextString> copy(reinterpret_cast<TextString*>(word));
  out.Clear();
  if (copy != nullptr) {
    out.Assign(*copy);
  }
}

}  // namespace

bool PostStrings(platform::HWND window, platform::UINT message, const TextString& a, const TextString& b) {
  std::unique_ptr<TextString> first(Copy(a));
  std::unique_ptr<TextString> second(Copy(b));
  // Both copies must exist before anything is posted. On a failed post the unique pointers still
  // own them and free them on return.
  if (first == nullptr || second == nullptr ||
      !platform::PostMessageW(window, message, reinterpret_cast<platform::WPARAM>(first.get()),
                              reinterpret_cast<platform::LPARAM>(second.get()))) {
    return false;
  }
  // Release only forgets the address, so it does no harm if the receiver has already taken and
  // freed the copy.
  first.release();
  second.release();
  return true;
}

void TakeStrings(platform::WPARAM wParam, platform::LPARAM lParam, TextString& a, TextString& b) {
  Take(wParam, a);
  Take(static_cast<uintptr_t>(lParam), b);
}

bool PostString(platform::HWND window, platform::UINT message, const TextString& text, platform::LPARAM value) {
  std::unique_ptr<TextString> copy(Copy(text));
  if (copy == nullptr || !platform::PostMessageW(window, message, reinterpret_cast<platform::WPARAM>(copy.get()), value)) {
    return false;
  }
  copy.release();
  return true;
}

void TakeString(platform::WPARAM wParam, platform::LPARAM lParam, TextString& text, platform::LPARAM& value) {
  Take(wParam, text);
  value = lParam;
}

void TakeString(platform::WPARAM wParam, platform::LPARAM /*lParam*/, TextString& text) { Take(wParam, text); }

}  // namespace nubrio
