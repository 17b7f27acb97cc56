/*
 * Follows an export from its MIME type, base64 text and proposed name to a file on disk. The
 * helpers for type, payload and name are tested alone first; saveExportFile is then driven with a
 * fake window whose save dialog answers a prepared path or error and records its options. The
 * failure cases show the order inside that call: window, type and data are checked before the
 * dialog opens, and the file is written after it.
 */
#include "app/export_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "app/app.h"
#include "fake_window_context.h"
#include "support/base64.h"
#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::FakeWindowContext;
using testing::readText;
using testing::TempFolder;

constexpr const char* kXlsx = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

TEST(ExportFiles, TypesAndPayloads) {
  EXPECT_EQ(exportFileType("application/pdf")->extension, ".pdf");
  EXPECT_EQ(exportFileType("application/pdf")->filterName, "PDF 文件 (*.pdf)");
  EXPECT_EQ(exportFileType(kXlsx)->filterName, "Excel 工作簿 (*.xlsx)");
  EXPECT_EQ(exportFileType(kXlsx)->filterPattern, "*.xlsx");
  // The lookup compares exactly: a capital letter or a trailing space is enough for a refusal, and
  // the message quotes the type as it came.
  for (const char* type : {"text/csv", "Application/PDF", "application/pdf ", ""}) {
    EXPECT_EQ(exportFileType(type).error().message,
              std::string("unsupported export MIME type \"") + type + "\"");
  }
  // Line breaks inside the payload are skipped: JVBE gives %PD and Ri0x gives F-1. A space is not
  // skipped and is reported at its offset, 4. Missing padding fails too.
  EXPECT_EQ(decodeExportPayload("JVBE\r\nRi0x").value(), "%PDF-1");
  EXPECT_EQ(decodeExportPayload("JVBE Ri0x").error().message,
            "decode export data: illegal base64 data at input byte 4");
  EXPECT_FALSE(decodeExportPayload("JVBERi0").ok());
}

TEST(ExportFiles, SafeNames) {
  using namespace std::string_literals;
  struct Case {
    // A std::string carries its own length, so the cases with a NUL inside are not cut off there.
    std::string name;
    const char* want;
  };
  // Both kinds of slash separate folders, and the last non-empty part is kept. Reserved
  // punctuation, control characters and broken UTF-8 bytes are dropped: in the "bad" case the lone
  // lead byte goes and the "(" after it stays. A name with nothing left gets the default.
  for (const Case& c : std::initializer_list<Case>{
           {"  ..\\报价单/Q-001  ", "Q-001"},
           {"Invoice.PDF", "Invoice.PDF"},
           {"a:b*c?.xlsx", "abc.xlsx"},
           {"///", "tarnwick-export"},
           {"", "tarnwick-export"},
           {"  ", "tarnwick-export"},
           {"folder/", "folder"},
           {"..", ".."},
           {".", "tarnwick-export"},
           {"<>|\"?*", "tarnwick-export"},
           {"tab\there\x01", "tabhere"},
           {"C:\\Users\\me\\offer.pdf", "offer.pdf"},
           {"..\0"s, ".."},
           {"Q\0-001\0.pdf"s, "Q-001.pdf"},
           {"del\x7f, next line\xc2\x85, C1 end\xc2\x9f", "del, next line, C1 end"},
           {"bad\xc3\x28.pdf", "bad(.pdf"},
           {"\xff\xfe", "tarnwick-export"},
           {"报价单\xe4\xb8", "报价单"},
           {"..\xc0\xaf" "..\xc0\xaf" "etc", "....etc"},
       }) {
    EXPECT_EQ(safeExportFilename(c.name), c.want) << c.name;
  }
}

TEST(SaveExportFile, SuggestsTheCleanedNameAndWritesWhereTheUserChose) {
  TempFolder temp;
  struct Case {
    const char* name;
    const char* mime;
    std::string chosen;
    const char* wantSuggested;
    std::string wantPath;
  };
  // An extension is added only when it is missing, and case does not matter: offer becomes
  // offer.pdf, while Invoice.PDF and book.XLSX stay as chosen. The suggested name follows the same
  // rule.
  const std::vector<Case> cases = {
      {"  ..\\报价单/Q-001  ", "application/pdf", (temp.path() / "offer").string(), "Q-001.pdf",
       (temp.path() / "offer.pdf").string()},
      {"Invoice.PDF", "application/pdf", (temp.path() / "Invoice.PDF").string(), "Invoice.PDF",
       (temp.path() / "Invoice.PDF").string()},
      {"///", kXlsx, (temp.path() / "book.XLSX").string(), "tarnwick-export.xlsx",
       (temp.path() / "book.XLSX").string()},
  };
  for (const Case& c : cases) {
    FakeWindowContext window;
    window.savePath = c.chosen;
    // The payload contains the case's own name, so the bytes read back can only match the file
    // this case wrote.
    auto saved = saveExportFile(&window, c.name, c.mime, encodeBase64("bytes of " + std::string(c.name)));
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    EXPECT_EQ(saved.value(), c.wantPath);
    EXPECT_EQ(readText(c.wantPath), "bytes of " + std::string(c.name));
    struct stat info {};
    stat(c.wantPath.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const auto& dialog = *window.lastSaveDialog;
    EXPECT_EQ(dialog.title, "导出单据");
    EXPECT_EQ(dialog.defaultFilename, c.wantSuggested);
    ASSERT_EQ(dialog.filters.size(), 1u);
    EXPECT_EQ(dialog.filters[0].pattern, std::string(exportFileType(c.mime)->filterPattern));
    EXPECT_TRUE(dialog.canCreateDirectories);
    EXPECT_FALSE(dialog.showHiddenFiles);
  }
}

TEST(SaveExportFile, CancelAndFailuresWriteNothing) {
  TempFolder temp;
  FakeWindowContext window;
  // An empty savePath stands for a cancelled dialog, which counts as success with an empty path
  // and not as an error.
  auto cancelled = saveExportFile(&window, "x", "application/pdf", "JVBE");
  ASSERT_TRUE(cancelled.ok());
  EXPECT_EQ(cancelled.value(), "");

  struct Case {
    const char* name;
    FakeWindowContext* context;
    const char* mime;
    const char* data;
    std::string want;
    bool dialogShown;
  };
  FakeWindowContext failing;
  failing.dialogError = Error{"no display"};
  FakeWindowContext intoFolder;
  intoFolder.savePath = (temp.path() / "sub.pdf").string();
  // A folder takes the chosen name, so opening the file for writing fails although the dialog
  // itself succeeded.
  fs::create_directory(temp.path() / "sub.pdf");
  const std::vector<Case> cases = {
      {"no window", nullptr, "application/pdf", "JVBE", "desktop window is not ready", false},
      {"csv", &window, "text/csv", "JVBE", "unsupported export MIME type \"text/csv\"", false},
      {"bad data", &window, "application/pdf", "JV*E", "decode export data: illegal base64 data at input byte 2", false},
      {"dialog fails", &failing, "application/pdf", "JVBE", "open export dialog: no display", true},
      {"target is a folder", &intoFolder, "application/pdf", "JVBE",
       "write export file: open " + (temp.path() / "sub.pdf").string() + ": is a directory", true},
  };
  for (const Case& c : cases) {
    // The cancelled call above left a dialog record in window, which two cases share; without the
    // reset they would seem to have opened a dialog.
    if (c.context != nullptr) c.context->lastSaveDialog.reset();
    auto saved = saveExportFile(c.context, "x", c.mime, c.data);
    ASSERT_FALSE(saved.ok()) << c.name;
    EXPECT_EQ(saved.error().message, c.want) << c.name;
    if (c.context != nullptr) {
      EXPECT_EQ(c.context->lastSaveDialog.has_value(), c.dialogShown) << c.name;
    }
  }
  // Only the folder that stood in the way is there; it stays empty.
  std::vector<fs::path> left(fs::directory_iterator(temp.path()), fs::directory_iterator{});
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].filename(), "sub.pdf");
  EXPECT_TRUE(fs::is_empty(left[0]));
}

TEST(SaveExportFile, IsABoundWindowOperation) {
  App app({}, defaultBrand());
  OperationTable table;
  app.bindOperations(table);
  EXPECT_TRUE(table.needsWindow("SaveExportFile"));
  // This App was given no window, so the call through the table ends in the same message that
  // saveExportFile gives for a null context.
  CallResult early = table.call("SaveExportFile", std::string_view(R"(["a","application/pdf","JVBE"])"));
  EXPECT_EQ(early.status, CallResult::Outcome::failed);
  EXPECT_EQ(early.body, "desktop window is not ready");
}

}  // namespace
}  // namespace tb
