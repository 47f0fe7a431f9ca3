#pragma once

#include <cstdint>

#include "core/containers/RowPosition.h"

namespace nubrio {

struct KeyEvent;

// What the owner of an item list hears. Every call may destroy the list.
class ItemListListener {
 public:
  virtual ~ItemListListener() = default;
  // The main part of a row was tapped, or key code 23 came with a row
  // selected.
  virtual void OnItemActivated(const RowPosition& row) = 0;
  // The leading part (the icons) of a row was tapped.
  virtual void OnLeadingPartActivated(const RowPosition& /*row*/) {}
  // 0 when the pen went down outside the list; otherwise a code that
  // TranslateKey gave. The answer is what the list's HandleKey answers.
  virtual std::int32_t OnListCommand(std::int32_t /*code*/) { return 0; }
  // Sees every key first; true hands code to OnListCommand.
  virtual bool TranslateKey(const KeyEvent& /*key*/, std::int32_t& /*code*/) { return false; }
};

}  // namespace nubrio
