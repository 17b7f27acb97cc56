/*
 * Builds the texts that present the program to a Linux desktop: the desktop entry, the AppStream
 * metainfo and an SVG icon, all as strings without touching the disk. The entry and the metainfo
 * both start from desktopIdentity, which derives the ids from the brand's tenant code, so they
 * agree on one application id. Brand names and the short mark pass through the escaping of their
 * target format on the way in. Command lines go through two layers, first Exec quoting and then
 * the escaping of entry values.
 */
#include "app/desktop_entry.h"

#include <algorithm>
#include <cstdio>

#include "support/utf8.h"
#include "window/brand_window_background.h"

namespace tb {

namespace {

// Installed files, log-in entries and window matching all hang on these ids. After a change, an
// existing autostart file under the old name would no longer be found.
constexpr std::string_view kPlatformAppId = "tarnwick-box";
constexpr std::string_view kPlatformComponentId = "com.tarnwickbox.TarnwickBox";

bool isAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
bool isAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Desktop entry values: backslash, line breaks and tabs escaped; a leading space kept.
std::string entryValue(std::string_view text) {
  std::string out;
  // Only a space at index 0 needs the escape, because readers drop blanks after the equals sign;
  // later spaces survive as they are.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c == ' ' && i == 0) out += "\\s";
    else out += c;
  }
  return out;
}

bool needsQuoting(std::string_view argument) {
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  // An empty argument has to become a pair of quotes, or it would vanish from the command line and
  // shift the arguments after it.
  return argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
}

std::string execArgument(std::string_view argument) {
  std::string out;
  const bool quoted = needsQuoting(argument);
  if (quoted) out += '"';
  for (char c : argument) {
    // A percent sign starts a field code in Exec and is doubled whether quoted or not. It does not
    // force quotes by itself: 100% becomes 100%%, while /opt/my app is wrapped in quotes for its
    // space.
    if (c == '%') {
      out += "%%";
      continue;
    }
    // These four keep a special meaning inside double quotes. Each is also in the reserved list,
    // so an argument that contains one is always quoted.
    if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    out += c;
  }
  if (quoted) out += '"';
  return out;
}

std::string hexColour(const RgbaColour& c) {
  // Eight bytes hold the hash, six digits and the terminating null, provided that no component
  // exceeds 255.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
  return text;
}

}  // namespace

std::string menuNameEn(std::string_view nameEn) {
  // A single lower-case letter is taken as a sign that the capitals are deliberate, so the name is
  // returned untouched.
  if (std::any_of(nameEn.begin(), nameEn.end(), isAsciiLower)) return std::string(nameEn);
  std::string out(nameEn);
  bool wordStart = true;
  for (char& c : out) {
    if (isAsciiUpper(c) && !wordStart) c = static_cast<char>(c - 'A' + 'a');
    // Digits continue a word, while spaces and punctuation end it. "3D BOX" becomes "3d Box": the
    // D follows a digit and is lowered, the B follows a space and stays.
    wordStart = !isAsciiLower(c) && !isAsciiUpper(c) && !(c >= '0' && c <= '9');
  }
  return out;
}

DesktopIdentity desktopIdentity(const BrandConfig& brand) {
  DesktopIdentity identity{std::string(kPlatformAppId), std::string(kPlatformComponentId),
                           menuNameEn(brand.nameEn)};
  // The default tenant keeps the bare ids. For a tenant "acme" they become tarnwick-box-acme and
  // com.tarnwickbox.TarnwickBox.acme.
  if (brand.tenantCode != kDefaultTenantCode) {
    identity.appId += "-" + brand.tenantCode;
    identity.componentId += "." + brand.tenantCode;
  }
  return identity;
}

std::string desktopExecValue(const std::vector<std::string>& command) {
  std::string line;
  for (const std::string& argument : command) {
    if (!line.empty()) line += ' ';
    line += execArgument(argument);
  }
  // Readers undo the value escaping first and the Exec quoting second, so the layers are applied
  // in the opposite order. One backslash in an argument is doubled by the quoting and doubled
  // again here, which makes four in the file.
  return entryValue(line);
}

std::string desktopEntryText(const BrandConfig& brand, const std::vector<std::string>& command,
                             DesktopEntryKind kind) {
  const DesktopIdentity id = desktopIdentity(brand);
  // Version names the desktop entry specification, not the program's release.
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.4\n";
  text += "Name=" + entryValue(brand.nameZh) + "\n";
  text += "Name[en]=" + entryValue(id.nameEn) + "\n";
  text += "GenericName=外贸工作台\nGenericName[en]=Export Trade Workstation\n";
  text += "Comment=客户、产品、订单和外贸单据的桌面工作台\n";
  text += "Comment[en]=Customers, products, orders and trade documents in one desktop workstation\n";
  text += "Exec=" + desktopExecValue(command) + "\n";
  text += "Icon=" + id.appId + "\n";
  text += "Terminal=false\nCategories=Office;\n";
  text += "Keywords=外贸;报价单;发票;客户;quotation;invoice;customer;export;\n";
  // The desktop matches a running window to this entry by its class, so the window must carry the
  // same id; otherwise it shows up as a separate, unnamed application.
  text += "StartupNotify=true\nStartupWMClass=" + id.appId + "\n";
  // autostartEntryActive looks for this key and treats "false" as switched off, which is how a
  // desktop can disable the entry without deleting it.
  if (kind == DesktopEntryKind::autostart) text += "X-GNOME-Autostart-enabled=true\n";
  return text;
}

std::string xmlEscape(std::string_view text) {
  std::string out;
  // Each input character is replaced once, so the ampersands written here are not escaped again.
  // Bytes of multi-byte UTF-8 characters pass through unchanged.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string metainfoText(const BrandConfig& brand, std::string_view version) {
  const DesktopIdentity id = desktopIdentity(brand);
  const std::string nameZh = xmlEscape(brand.nameZh);
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<component type=\"desktop-application\">\n";
  xml += "  <id>" + id.componentId + "</id>\n";
  xml += "  <metadata_license>FSFAP</metadata_license>\n";
  xml += "  <project_license>LicenseRef-proprietary</project_license>\n";
  xml += "  <name>" + xmlEscape(id.nameEn) + "</name>\n";
  xml += "  <name xml:lang=\"zh-CN\">" + nameZh + "</name>\n";
  xml += "  <summary>Customers, products, orders and trade documents for export businesses</summary>\n";
  xml += "  <summary xml:lang=\"zh-CN\">客户、产品、订单和外贸单据的桌面工作台</summary>\n";
  xml += "  <description>\n";
  xml += "    <p>A desktop workstation for small export-trade businesses: a customer book with "
         "follow-ups, a product library with photos and files, orders, and quotations, invoices, "
         "contracts and packing lists exported as PDF or Excel.</p>\n";
  xml += "    <p xml:lang=\"zh-CN\">" + nameZh +
         "是小型外贸企业的桌面工作台：客户记录与跟进、产品素材库、订单，以及报价单、发票、合同和装箱单，"
         "可导出 PDF 或 Excel。</p>\n";
  xml += "  </description>\n";
  // Software centres link the component to its menu entry by this name, so the entry has to be
  // installed under exactly that file name.
  xml += "  <launchable type=\"desktop-id\">" + id.appId + ".desktop</launchable>\n";
  xml += "  <url type=\"homepage\">https://tarnwickbox.com/</url>\n";
  xml += "  <categories>\n    <category>Office</category>\n  </categories>\n";
  xml += "  <provides>\n    <binary>" + id.appId + "</binary>\n  </provides>\n";
  xml += "  <content_rating type=\"oars-1.1\"/>\n";
  xml += "  <releases>\n    <release version=\"" + xmlEscape(version) + "\"/>\n  </releases>\n";
  xml += "</component>\n";
  return xml;
}

std::string brandIconSvg(const BrandConfig& brand) {
  const RgbaColour background = documentWindowBackground(brand.themeId);
  // The weights add up to 1000, which keeps the result within 0 to 255 for 8-bit components. A
  // background of (20, 40, 50) gives 35160 / 1000 = 35, counts as dark and gets the light ink.
  const int luminance = (299 * background.red + 587 * background.green + 114 * background.blue) / 1000;
  const bool light = luminance > 128;
  const std::string ink = light ? "#1f2d3a" : "#eef3f1";
  const std::string edge = light ? "#c3ccd6" : "#3a4a50";
  // Wider marks get smaller type so up to eight characters fit the square.
  const std::size_t length = std::max<std::size_t>(1, codePointCount(brand.shortMark));
  // One character would give 360 / 2.5 = 144 and is capped at 104; four give 65 and eight give 37.
  // An empty mark counts as one character.
  const int fontSize = std::min(104, static_cast<int>(360 / (static_cast<double>(length) + 1.5)));
  // SVG places text by its baseline, so it is lowered by about a third of the type size to look
  // centred. At size 104 the offset is 36 and the baseline 164.
  const int baseline = 128 + fontSize * 35 / 100;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
  svg += "  <rect x=\"12\" y=\"12\" width=\"232\" height=\"232\" rx=\"52\" fill=\"" + hexColour(background) +
         "\" stroke=\"" + edge + "\" stroke-width=\"8\"/>\n";
  svg += "  <text x=\"128\" y=\"" + std::to_string(baseline) +
         "\" text-anchor=\"middle\" font-family=\"sans-serif\" font-weight=\"bold\" font-size=\"" +
         std::to_string(fontSize) + "\" fill=\"" + ink + "\">" + xmlEscape(brand.shortMark) + "</text>\n";
  svg += "</svg>\n";
  return svg;
}

}  // namespace tb
