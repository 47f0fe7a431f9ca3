#pragma once

namespace nubrio {

// Installs what the layout gives the lower subsystems: the book reader's
// first-tag probe and the documents' item sources. The program, nubrio-tool
// and the tests call it once before they open documents; calling it again
// changes nothing.
void InstallLayoutHandlers();

}  // namespace nubrio
