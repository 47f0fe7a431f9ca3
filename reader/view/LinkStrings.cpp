/*
 * Replaces a link's five texts with copies made from their characters, all or none, and tells web
 * addresses by their prefix.
 */
#include "reader/view/LinkStrings.h"

#include "core/text/StringSlice.h"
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
  StringSlice target;
  // Every copy is made before the link is touched, so a failure midway changes nothing; a copy
  // whose length differs from its source counts as failed.
  if (!Copy(link.text, text) || !Copy(link.secondText, title) || !Copy(link.anchorName, anchor) ||
      !Copy(link.thirdText, third) || !Copy(link.targetName, target)) {
    return false;
  }
  link.targetName = target;
  link.thirdText = third;
  link.text = text;
  link.secondText = title;
  link.anchorName = anchor;
  return true;
}

bool IsWebLink(const StringSlice& url) {
  return url.CompareChars(u"http:", true) == 0 || url.CompareChars(u"https:", true) == 0;
}

}  // namespace nubrio
