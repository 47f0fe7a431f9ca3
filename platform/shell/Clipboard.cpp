/*
 * Holds one text for the process behind a mutex, along with the block it came from and two hooks
 * to the desktop. A caller opens the clipboard, empties or sets it and closes it; setting and
 * emptying fail while it is not open, but the text can be read at any time. Blocks are plain heap
 * memory with a small header for their size, so locking one only steps past the header.
 */
#include "platform/shell/Clipboard.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace nubrio::platform {

namespace {

struct LocalBlock {
  size_t size = 0;
  // The bytes follow.
};

struct ClipboardStore {
  std::mutex lock;
  HWND owner = nullptr;
  bool open = false;
  std::u16string text;
  HLOCAL block = nullptr;  // the last text's block, owned
  void (*sink)(const std::u16string&) = nullptr;
  std::u16string (*source)() = nullptr;
};

ClipboardStore& Store() {
  static ClipboardStore* store = new ClipboardStore;
  return *store;
}

// One LocalBlock past the start is the first byte the caller may use; LocalAlloc reserves the room
// for it.
unsigned char* BytesOf(HLOCAL block) {
  return reinterpret_cast<unsigned char*>(static_cast<LocalBlock*>(block) + 1);
}

}  // namespace

HLOCAL LocalAlloc(UINT /*flags*/, size_t bytes) {
  // The limit of 2 GiB also keeps the header's size from overflowing the sum below.
  if (bytes > (size_t{1} << 31)) {
    return nullptr;
  }
  // Header and bytes are one allocation, so a single free releases both. The bytes start as zeros.
  void* memory = std::calloc(1, sizeof(LocalBlock) + bytes);
  if (memory == nullptr) {
    return nullptr;
  }
  auto* block = new (memory) LocalBlock;
  block->size = bytes;
  return block;
}

void* LocalLock(HLOCAL block) { return block != nullptr ? BytesOf(block) : nullptr; }

BOOL LocalUnlock(HLOCAL block) { return block != nullptr ? TRUE : FALSE; }

HLOCAL LocalFree(HLOCAL block) {
  std::free(block);
  return nullptr;
}

BOOL OpenClipboard(HWND owner) {
  ClipboardStore& store = Store();
  std::lock_guard guard(store.lock);
  // Only the flag decides, so the window that has the clipboard open is refused a second open too.
  if (store.open) {
    return FALSE;
  }
  store.open = true;
  store.owner = owner;
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardStore& store = Store();
  std::lock_guard guard(store.lock);
  if (!store.open) {
    return FALSE;
  }
  store.text.clear();
  std::free(store.block);
  store.block = nullptr;
  return TRUE;
}

HLOCAL SetClipboardData(UINT format, HLOCAL data) {
  ClipboardStore& store = Store();
  void (*sink)(const std::u16string&) = nullptr;
  std::u16string copy;
  {
    std::lock_guard guard(store.lock);
    if (!store.open || format != CF_UNICODETEXT || data == nullptr) {
      return nullptr;
    }
    // Only whole units count: a block of 7 bytes gives 3. If the block has no zero unit, the
    // string's own terminator ends the search below.
    const size_t units = static_cast<LocalBlock*>(data)->size / sizeof(char16_t);
    std::u16string text(units, u'\0');
    std::memcpy(text.data(), BytesOf(data), units * sizeof(char16_t));
    // The block's text ends at its first zero unit.
    text.resize(std::u16string_view(text.c_str()).size());
    store.text = text;
    std::free(store.block);
    store.block = data;
    // The sink and its text are taken under the lock but used after it, so a sink may call back
    // into the clipboard without waiting on a mutex its own thread holds.
    sink = store.sink;
    copy = std::move(text);
  }
  if (sink != nullptr) {
    sink(copy);
  }
  return data;
}

BOOL CloseClipboard() {
  ClipboardStore& store = Store();
  std::lock_guard guard(store.lock);
  if (!store.open) {
    return FALSE;
  }
  store.open = false;
  store.owner = nullptr;
  return TRUE;
}

std::u16string GetClipboardText() {
  ClipboardStore& store = Store();
  std::lock_guard guard(store.lock);
  return store.text;
}

void SetClipboardTextSink(void (*sink)(const std::u16string& text)) {
  ClipboardStore& store = Store();
  std::lock_guard guard(store.lock);
  store.sink = sink;
}

bool GetDesktopClipboardText(std::u16string& text) {
  std::u16string (*source)() = nullptr;
  {
    ClipboardStore& store = Store();
    std::lock_guard guard(store.lock);
    // As with the sink, the source is called only after the lock is released.
    source = store.source;
  }
  if (source == nullptr) {
    return false;
  }
  text = source();
  return true;
}

void SetDesktopClipboardSource(std::u16string (*source)()) {
  ClipboardStore& store = Store();
  std::lock_guard guard(store.lock);
  store.source = source;
}

}  // namespace nubrio::platform
