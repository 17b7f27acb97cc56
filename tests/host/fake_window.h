#pragma once
// A framework context without a window: it answers the open-file dialog with prepared paths
// and keeps what is put on the clipboard, so bound operations can be driven in tests.

#include <string>
#include <vector>

#include "framework/framework.h"

namespace tb::testing {

class FakeWindow : public framework::Context {
 public:
  std::vector<framework::OpenDialogOptions> dialogs;  // every open dialog shown
  std::vector<std::string> chosen;                    // the answer of the next dialogs
  std::vector<framework::ClipboardFormat> clipboard;
  int clipboardCalls = 0;

  framework::Point windowPosition() override { return {}; }
  void setWindowPosition(framework::Point) override {}
  framework::Size windowSize() override { return {}; }
  void setWindowSize(framework::Size) override {}
  void setMinSize(framework::Size) override {}
  void setMaxSize(framework::Size) override {}
  void setAlwaysOnTop(bool) override {}
  void quit() override {}
  Result<std::vector<std::string>> openMultipleFilesDialog(
      const framework::OpenDialogOptions& options) override {
    dialogs.push_back(options);
    return chosen;
  }
  Result<std::string> saveFileDialog(const framework::SaveDialogOptions&) override {
    return std::string();
  }
  Status setClipboard(const std::vector<framework::ClipboardFormat>& formats) override {
    ++clipboardCalls;
    clipboard = formats;
    return {};
  }
};

}  // namespace tb::testing
