#pragma once

// The open and save dialogs as the program asks for them.

#include "core/text/TextString.h"
#include "gui/dialog/StringItemArray.h"
#include "platform/Types.h"

namespace nubrio {

// The filter: name and patterns pairs separated by "|" (or zeros). Single
// choice: the path is appended to the results and, when a folder is given,
// it receives the chosen file's folder. Multiple choice: each name joined
// to the folder. Whether a choice was made.
bool RunFileDialog(platform::HWND owner, const TextString& filter, StringItemArray& results, bool open,
                   bool multiSelect, int filterIndex, TextString* folder, const TextString* title);
bool OpenFileName(platform::HWND owner, const TextString& filter, TextString& path, int filterIndex, TextString* folder);
bool OpenFileNames(platform::HWND owner, const TextString& filter, StringItemArray& results, TextString* folder);
bool OpenFileNamesAt(platform::HWND owner, const TextString& filter, StringItemArray& results, int filterIndex,
                     TextString* folder);
bool SaveFileName(platform::HWND owner, const TextString& filter, TextString& path, TextString* folder);

}  // namespace nubrio
