// One window's save in the cross-process race test: opens the store on the given file, says
// "ready", waits for "go" on its standard input, saves the version it was given and prints
// the outcome as one line: "saved <version> <updatedAt>" or "failed <message>".
//
//   document_save_racer <db> <id> <version> <updatedAt> <status> <payload> <customerName>
#include <iostream>
#include <string>

#include "documents/sqlite_document_store.h"

int main(int argc, char** argv) {
  if (argc != 8) {
    std::cerr
        << "usage: document_save_racer <db> <id> <version> <updatedAt> <status> <payload> <name>\n";
    return 2;
  }
  auto store = tb::SqliteDocumentStore::open(argv[1]);
  if (!store.ok()) {
    std::cout << "failed " << store.error().message << std::endl;
    return 0;
  }
  tb::DocumentRecord record;
  record.id = argv[2];
  record.version = std::stoll(argv[3]);
  record.updatedAt = argv[4];
  record.status = argv[5];
  record.payload = argv[6];
  record.customerName = argv[7];
  record.toolId = "quotation";
  std::cout << "ready" << std::endl;
  std::string line;
  if (!std::getline(std::cin, line) || line != "go") return 3;
  auto saved = (*store)->save(record, tb::nowUtc());
  if (saved.ok()) {
    std::cout << "saved " << saved->version << " " << saved->updatedAt << std::endl;
  } else {
    std::cout << "failed " << saved.error().message << std::endl;
  }
  return 0;
}
