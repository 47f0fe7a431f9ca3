#pragma once

// The reader actions by name. The codes are stored (key tables, the menu
// bars' command tables, command links, events files), so each keeps its
// number; codes without a row here do nothing but tell the observer.

#include <cstdint>

namespace nubrio::ReaderAction {

inline constexpr std::uint32_t kLibrary = 0;
inline constexpr std::uint32_t kProperties = 1;
inline constexpr std::uint32_t kReopenIndexSearch = 2;
inline constexpr std::uint32_t kBackToPreviousDocument = 3;
inline constexpr std::uint32_t kFind = 4;
inline constexpr std::uint32_t kHelp = 5;
inline constexpr std::uint32_t kOptions = 6;
inline constexpr std::uint32_t kAbout = 7;
inline constexpr std::uint32_t kBeam = 8;
inline constexpr std::uint32_t kStore = 9;
inline constexpr std::uint32_t kExit = 10;
inline constexpr std::uint32_t kLargerText = 11;
inline constexpr std::uint32_t kSmallerText = 12;
// 13 and 14 travel to the content as commands: the index pages take them as
// text size steps, a book page passes them down to its owner.
inline constexpr std::uint32_t kLargerTextCommand = 13;
inline constexpr std::uint32_t kSmallerTextCommand = 14;
inline constexpr std::uint32_t kAnnotations = 15;
inline constexpr std::uint32_t kToggleBookmark = 16;
inline constexpr std::uint32_t kRecordVoiceNote = 17;
inline constexpr std::uint32_t kGoToCover = 18;
inline constexpr std::uint32_t kGoToStart = 19;
inline constexpr std::uint32_t kGoToPage = 20;
inline constexpr std::uint32_t kFirstPage = 21;
inline constexpr std::uint32_t kForward = 22;
inline constexpr std::uint32_t kBack = 23;
inline constexpr std::uint32_t kTableOfContents = 24;
inline constexpr std::uint32_t kChooseFile = 25;
inline constexpr std::uint32_t kSelectByKeys = 40;
inline constexpr std::uint32_t kDeleteHighlight = 41;
inline constexpr std::uint32_t kHighlight = 42;
inline constexpr std::uint32_t kAddNote = 43;
inline constexpr std::uint32_t kModify = 44;
// The three look-ups of the selected word; the code is the look-up mode.
inline constexpr std::uint32_t kLookUp = 45;
inline constexpr std::uint32_t kTranslate = 46;
inline constexpr std::uint32_t kDictionaryLookUp = 47;
inline constexpr std::uint32_t kImageMode = 48;
inline constexpr std::uint32_t kCopy = 49;
inline constexpr std::uint32_t kEditNote = 50;
inline constexpr std::uint32_t kEditModification = 51;
inline constexpr std::uint32_t kAddDrawing = 52;
inline constexpr std::uint32_t kAddLink = 53;
inline constexpr std::uint32_t kSetLinkTarget = 54;
inline constexpr std::uint32_t kFullScreen = 55;
// 56-65 choose what a selection does: show the menu, or at once one of the
// actions (the order of the codes is not the order of the stored choices).
inline constexpr std::uint32_t kFirstSelectionChoice = 56;
inline constexpr std::uint32_t kSelectionChoiceMenu = 56;
inline constexpr std::uint32_t kSelectionChoiceHighlight = 57;
inline constexpr std::uint32_t kSelectionChoiceNote = 58;
inline constexpr std::uint32_t kSelectionChoiceLookUp = 59;
inline constexpr std::uint32_t kSelectionChoiceModify = 60;
inline constexpr std::uint32_t kSelectionChoiceAddLink = 61;
inline constexpr std::uint32_t kSelectionChoiceLinkTarget = 62;
inline constexpr std::uint32_t kSelectionChoiceCopy = 63;
inline constexpr std::uint32_t kSelectionChoiceDeleteHighlight = 64;
inline constexpr std::uint32_t kSelectionChoiceClearOnly = 65;
inline constexpr std::uint32_t kLastSelectionChoice = 65;
inline constexpr std::uint32_t kNextPage = 66;
inline constexpr std::uint32_t kPreviousPage = 67;
// 68-71 only notify as actions; as commands the lists and index pages take
// them as a step of a row (or a page step) and three steps.
inline constexpr std::uint32_t kStepForward = 68;
inline constexpr std::uint32_t kStepBack = 69;
inline constexpr std::uint32_t kThreeForward = 70;
inline constexpr std::uint32_t kThreeBack = 71;
// 74-82 belong to the auto-scroller: 74-78 turn the screen (the top of the
// page at the left or right is a quarter turn), 79-82 scroll.
inline constexpr std::uint32_t kFirstScrollAction = 74;
inline constexpr std::uint32_t kRotateNext = 74;
inline constexpr std::uint32_t kOrientNormal = 75;
inline constexpr std::uint32_t kOrientHalfTurn = 76;
inline constexpr std::uint32_t kOrientTopAtRight = 77;
inline constexpr std::uint32_t kOrientTopAtLeft = 78;
inline constexpr std::uint32_t kStartScrolling = 79;
inline constexpr std::uint32_t kStopScrolling = 80;
inline constexpr std::uint32_t kStopScrollingKeepText = 81;
inline constexpr std::uint32_t kToggleScrolling = 82;
inline constexpr std::uint32_t kLastScrollAction = 82;
inline constexpr std::uint32_t kMakerPage = 84;
inline constexpr std::uint32_t kGoToLastPage = 86;
inline constexpr std::uint32_t kSelectByPen = 87;
inline constexpr std::uint32_t kWordList = 101;
inline constexpr std::uint32_t kSearchHistory = 102;
// Only notifies, and is never available as a command.
inline constexpr std::uint32_t kNeverAvailable = 108;
inline constexpr std::uint32_t kFindNext = 113;
inline constexpr std::uint32_t kNormalTextSize = 114;
inline constexpr std::uint32_t kToggleProgressBar = 115;
inline constexpr std::uint32_t kNextTrack = 116;
inline constexpr std::uint32_t kPlayPause = 117;
inline constexpr std::uint32_t kPreviousTrack = 118;
inline constexpr std::uint32_t kVolume = 119;
inline constexpr std::uint32_t kCount = 120;
// The private message that runs the queued actions (the platform's
// numbering leaves it to the program).
inline constexpr std::uint32_t kDrainMessage = 0x8010;

}  // namespace nubrio::ReaderAction
