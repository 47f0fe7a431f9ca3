#pragma once

// ScriptMemoryAccount: the bytes that things a heap's scripts made hold
// outside the heap's cells (members of objects, objects, programs that eval
// compiled). Counted so that a holder that may outlive the heap (a program
// kept by something else) can still give its bytes back.

#include <cstdint>

#include "core/containers/RefCounted.h"

namespace nubrio {

// What each block the allocator hands out costs besides its own bytes, for
// holders that count the blocks they take.
inline constexpr std::uint64_t kScriptBlockBytes = 16;

// What a paged array holds: its whole pages (room for allocated items of
// itemSize bytes, 2^pageShift a page), the table of their addresses, which
// starts at eight and doubles, and a block for each.
[[nodiscard]] constexpr std::uint64_t ScriptPagedBytes(std::uint64_t allocated, std::uint64_t itemSize,
                                                       std::uint8_t pageShift) {
  const std::uint64_t pages = allocated >> pageShift;
  std::uint64_t table = 8;
  while (table < pages) {
    table *= 2;
  }
  return pages == 0 ? 0 : allocated * itemSize + table * sizeof(void*) + (pages + 1) * kScriptBlockBytes;
}

class ScriptMemoryAccount final : public RefCounted {
 public:
  void Charge(std::uint64_t bytes) {
    m_bytes += bytes;
    m_charged += bytes;
  }
  void Refund(std::uint64_t bytes) { m_bytes -= bytes < m_bytes ? bytes : m_bytes; }
  [[nodiscard]] std::uint64_t Bytes() const { return m_bytes; }
  // Every byte ever charged, refunded or not.
  [[nodiscard]] std::uint64_t Charged() const { return m_charged; }

 private:
  ~ScriptMemoryAccount() override = default;

  std::uint64_t m_bytes = 0;
  std::uint64_t m_charged = 0;
};

// A charge on an account, given back when the holder goes.
class ScriptMemoryCharge {
 public:
  ScriptMemoryCharge() = default;
  ScriptMemoryCharge(const ScriptMemoryCharge&) = delete;
  ScriptMemoryCharge& operator=(const ScriptMemoryCharge&) = delete;
  ~ScriptMemoryCharge() { Reset(); }

  void Set(ScriptMemoryAccount& account, std::uint64_t bytes) {
    Reset();
    m_account.Assign(&account);
    m_bytes = bytes;
    account.Charge(bytes);
  }
  void Reset() {
    if (m_account) {
      m_account->Refund(m_bytes);
      m_account.Reset();
    }
    m_bytes = 0;
  }

 private:
  RefPtr<ScriptMemoryAccount> m_account;
  std::uint64_t m_bytes = 0;
};

}  // namespace nubrio
