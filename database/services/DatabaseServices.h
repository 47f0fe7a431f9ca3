#pragma once

// What the built-in database gives the rest of the program at start-up:
// the document handlers that open "DUMP" files and new databases named by
// "oeb:database?name=" URLs as Databases, and the script service behind
// OpenDatabase. A page's script opens databases through the document
// manager of the document it shows; a host that shows none (a script run
// from the command line) uses the manager given here, when there is one.

namespace nubrio {

class DocumentManager;

void InstallDatabaseServices(DocumentManager* managerWithoutDocument = nullptr);
// Takes both out again.
void RemoveDatabaseServices();

}  // namespace nubrio
