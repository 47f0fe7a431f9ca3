#pragma once

// ScriptMemoryAccount: the bytes that things a heap's scripts made hold
// outside the heap's cells (members of objects, objects, programs that eval
// compiled). Counted so that a holder that may outlive the heap (a program
// kept by something else) can still give its bytes back.

#include <cstdint>

#include "core/containers/RefCounted.h"

namespace nubrio {

class ScriptMemoryAccount final : public RefCounted {
 public:
  void Charge(std::uint64_t bytes) { m_bytes += bytes; }
  void Refund(std::uint64_t bytes) { m_bytes -= bytes < m_bytes ? bytes : m_bytes; }
  [[nodiscard]] std::uint64_t Bytes() const { return m_bytes; }

 private:
  ~ScriptMemoryAccount() override = default;

  std::uint64_t m_bytes = 0;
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
