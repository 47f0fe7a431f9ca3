/*
 * Keeps the ordered list of resource sets that the lookups walk, with the program's own set in
 * front, and decodes single picture pixels.
 */
#include "platform/res/ResourceSet.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace nubrio::platform {

namespace {

constexpr std::string_view kPixelAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::vector<const ResourceSet*>& Sets() {
  static std::vector<const ResourceSet*>* sets = new std::vector<const ResourceSet*>{&ProgramResources()};
  return *sets;
}

}  // namespace

void AddResourceSet(const ResourceSet* set) {
  std::vector<const ResourceSet*>& sets = Sets();
  if (set != nullptr && std::find(sets.begin(), sets.end(), set) == sets.end()) {
    sets.push_back(set);
  }
}

void RemoveResourceSet(const ResourceSet* set) {
  // The program's set stays in the list, so lookups have it to search first.
  if (set != &ProgramResources()) {
    std::erase(Sets(), set);
  }
}

// The span looks into the list itself, so adding or removing a set ends its use.
std::span<const ResourceSet* const> ResourceSets() { return Sets(); }

uint32_t PicturePixel(const PictureResource& picture, int x, int y) {
  if (!picture.Exists() || x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
    return 0;
  }
  // The character's place in the alphabet is the palette index: 'C' is 2, 'a' is 26. An unknown
  // character gives npos, which fails the size check below and reads as transparent.
  const size_t index = kPixelAlphabet.find(picture.pixels[static_cast<size_t>(y) * picture.width + x]);
  return index < picture.paletteSize ? picture.palette[index] : 0;
}

}  // namespace nubrio::platform
