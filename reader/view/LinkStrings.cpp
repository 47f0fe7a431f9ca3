#include "reader/view/LinkStrings.h"

#include "layout/style/LinkTarget.h"

namespace nubrio {

namespace {

bool Copy(const StringSlice& from, StringSlice& to) {
  to = StringSlice(from.View());
  return to.Length() == from.Length();
}

}  // namespace

bool DetachLinkStrings(LinkTarget& link) {
  StringSlice text;
  StringSlice title;
  StringSlice anchor;
  StringSlice third;
  if (!Copy(link.text, text) || !Copy(link.secondText, title) || !Copy(link.anchorName, anchor) ||
      !Copy(link.thirdText, third)) {
    return false;
  }
  link.thirdText = third;
  link.text = text;
  link.secondText = title;
  link.anchorName = anchor;
  return true;
}

}  // namespace nubrio
