#pragma once

// What the script engine gives documents at start-up: server-side pages
// inside books run as documents, and every document's text can be searched
// (mark-up between its tags, anything else as plain text).

namespace nubrio {

void InstallServerPageServices();
// Takes both out again.
void RemoveServerPageServices();

}  // namespace nubrio
