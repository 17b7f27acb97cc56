// Writes a brand's desktop integration files for packaging and for the validators.
//
//   desktop_files --manifest=BASE64 --version=X.Y.Z --out=DIR [--autostart-exec=PATH]
//
// An empty manifest is the default brand. Writes into DIR: APPID.desktop (the menu entry),
// APPID.metainfo.xml, APPID.svg and identity.env (APP_ID, COMPONENT_ID and NAME_EN as shell
// assignments for the packaging script); with --autostart-exec also APPID.autostart.desktop,
// the log-in entry the program writes when it starts PATH.

#include <iostream>
#include <string>

#include "app/desktop_entry.h"
#include "config/brand.h"
#include "file_io.h"

namespace {

int fail(const std::string& message) {
  std::cerr << "desktop_files: " << message << '\n';
  return 1;
}

// Single-quoted for the shell.
std::string shellWord(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

int main(int argc, char** argv) {
  std::string manifest, version, out, autostartExec;
  bool haveManifest = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--manifest=")) {
      manifest = arg.substr(11);
      haveManifest = true;
    } else if (arg.starts_with("--version=")) {
      version = arg.substr(10);
    } else if (arg.starts_with("--out=")) {
      out = arg.substr(6);
    } else if (arg.starts_with("--autostart-exec=")) {
      autostartExec = arg.substr(17);
    } else {
      return fail("unknown argument " + arg);
    }
  }
  if (!haveManifest || version.empty() || out.empty()) {
    return fail("usage: desktop_files --manifest=BASE64 --version=X.Y.Z --out=DIR [--autostart-exec=PATH]");
  }
  auto brand = tb::loadBrandConfig(manifest);
  if (!brand.ok()) return fail(brand.error().message);
  const tb::DesktopIdentity id = tb::desktopIdentity(*brand);
  const std::filesystem::path dir = out;
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);

  struct Output {
    std::string name;
    std::string text;
  };
  std::vector<Output> outputs = {
      {id.appId + ".desktop", tb::desktopEntryText(*brand, {id.appId}, tb::DesktopEntryKind::menu)},
      {id.appId + ".metainfo.xml", tb::metainfoText(*brand, version)},
      {id.appId + ".svg", tb::brandIconSvg(*brand)},
      {"identity.env", "APP_ID=" + shellWord(id.appId) + "\nCOMPONENT_ID=" + shellWord(id.componentId) +
                           "\nNAME_EN=" + shellWord(id.nameEn) + "\nNAME_ZH=" + shellWord(brand->nameZh) + "\n"},
  };
  if (!autostartExec.empty()) {
    outputs.push_back({id.appId + ".autostart.desktop",
                       tb::desktopEntryText(*brand, {autostartExec}, tb::DesktopEntryKind::autostart)});
  }
  for (const Output& output : outputs) {
    if (auto written = tb::tools::writeFileIfChanged(dir / output.name, output.text); !written.ok()) {
      return fail(written.error().message);
    }
  }
  return 0;
}
