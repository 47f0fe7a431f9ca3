#pragma once

namespace nubrio {

// Installs what the layout gives the lower subsystems: the book reader's
// first-tag probe, the documents' item sources and the reader of a
// document's head. The program, nubrio-tool and the tests call it once
// before they open documents; calling it again changes nothing.
void InstallLayoutHandlers();

}  // namespace nubrio
