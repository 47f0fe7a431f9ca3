#pragma once

// The memory dialog: each storage place with its free and total space,
// the free space of them all, and the space the library's books take.
// It listens to the library while open and fills itself again when the
// places change.

#include <cstdint>
#include <string>

#include "gui/dialog/Dialog.h"
#include "library/LibraryListener.h"

namespace nubrio {

class LibraryModel;

class MemoryInfoDialog final : public Dialog, private LibraryListener {
 public:
  static constexpr std::uint16_t kTemplate = 211;
  static constexpr int kList = 1033;
  static constexpr int kFreeSpace = 1108;
  static constexpr int kBookSpace = 1112;

  explicit MemoryInfoDialog(LibraryModel& model);
  ~MemoryInfoDialog() override;

  // Modal over the owner window.
  [[nodiscard]] bool RunOver(platform::HWND owner);

 protected:
  void OnInitDialog() override;

 private:
  void Fill();
  void OnFolderAdded(const std::u16string& /*path*/, std::uint32_t /*argument*/) override { Fill(); }
  void OnFolderRemoved(const std::u16string& /*path*/) override { Fill(); }
  void OnFolderToRescan(const std::u16string& /*path*/) override {}
  void OnFolderChanged(const std::u16string& /*path*/) override { Fill(); }

  LibraryModel& m_model;
  platform::HIMAGELIST m_images = nullptr;
};

}  // namespace nubrio
