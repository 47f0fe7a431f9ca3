#pragma once

// What a document view reaches of the reading window it shows in, each
// part through its own narrow interface. The window's frame hands them to
// the view; a view outside a window (a test's page owner) has none, and
// every part is null.

namespace nubrio {

class ActionRunner;
class PageAudio;
class PageWindow;
class ReaderLookups;
class ReaderMessages;
class ShellRequests;
class TimerList;
class ViewHost;

struct ViewServices {
  ActionRunner* actions = nullptr;
  ReaderMessages* messages = nullptr;
  ReaderLookups* lookups = nullptr;
  ShellRequests* shell = nullptr;
  ViewHost* host = nullptr;
  PageAudio* audio = nullptr;
  // The window's timers, on which the page's own timers run.
  TimerList* timers = nullptr;
  // The window of the list and word-search pages the view makes.
  PageWindow* pageWindow = nullptr;
};

}  // namespace nubrio
