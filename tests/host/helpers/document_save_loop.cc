// Another window that keeps saving: opens the document store on the given file, saves one
// document again and again (each save its next version), says "ready" after the first save
// and stops when its standard input closes, printing the number of saves.
//
//   document_save_loop <db>
#include <atomic>
#include <iostream>
#include <string>
#include <thread>

#include "documents/sqlite_document_store.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: document_save_loop <db>\n";
    return 2;
  }
  auto store = tb::SqliteDocumentStore::open(argv[1]);
  if (!store.ok()) {
    std::cout << "failed " << store.error().message << std::endl;
    return 1;
  }
  std::atomic<bool> stop{false};
  std::thread watcher([&] {
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    stop = true;
  });
  tb::DocumentRecord record;
  record.toolId = "quotation";
  record.documentNumber = "QT-LOOP";
  record.status = "草稿";
  long saves = 0;
  while (!stop) {
    record.payload = "{\"n\":" + std::to_string(saves) + "}";
    auto saved = (*store)->save(record, tb::nowUtc());
    if (!saved.ok()) {
      std::cout << "failed " << saved.error().message << std::endl;
      break;
    }
    record = *saved;
    if (++saves == 1) std::cout << "ready" << std::endl;
  }
  watcher.join();
  std::cout << "saves " << saves << std::endl;
  return 0;
}
