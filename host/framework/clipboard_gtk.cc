// The desktop clipboard (Win32 counterpart: OpenClipboard, EmptyClipboard, SetClipboardData).
// The content stays with the program and is handed out when another program pastes.
#include <memory>

#include "framework/backend_gtk.h"
#include "support/file_uri.h"

namespace tb::framework::gtk {

namespace {

struct Offered {
  std::vector<ClipboardFormat> formats;
};

void provide(GtkClipboard*, GtkSelectionData* selection, guint index, gpointer data) {
  const auto* offered = static_cast<const Offered*>(data);
  if (index >= offered->formats.size()) return;
  const ClipboardFormat& format = offered->formats[index];
  gtk_selection_data_set(selection, gdk_atom_intern(format.target.c_str(), FALSE), 8,
                         reinterpret_cast<const guchar*>(format.data.data()),
                         static_cast<gint>(format.data.size()));
}

void release(GtkClipboard*, gpointer data) { delete static_cast<Offered*>(data); }

}  // namespace

std::vector<ClipboardFormat> fileClipboardFormats(const std::vector<std::string>& absolutePaths) {
  std::string uriList;
  std::string copied = "copy";
  for (const auto& path : absolutePaths) {
    uriList += fileUri(path) + "\r\n";
    copied += "\n" + fileUri(path);
  }
  return {{"x-special/gnome-copied-files", copied}, {"text/uri-list", uriList}};
}

Status setClipboardFormats(const std::vector<ClipboardFormat>& formats) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (clipboard == nullptr) return Error{"set file clipboard data failed"};
  std::vector<GtkTargetEntry> targets;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    targets.push_back({const_cast<gchar*>(formats[i].target.c_str()), 0, static_cast<guint>(i)});
  }
  auto offered = std::make_unique<Offered>(Offered{formats});
  // GTK copies the target names; the data stays with `offered` until release().
  if (!gtk_clipboard_set_with_data(clipboard, targets.data(), static_cast<guint>(targets.size()),
                                   provide, release, offered.get())) {
    return Error{"set file clipboard data failed"};
  }
  offered.release();
  // Lets a clipboard manager keep the files after the program exits.
  gtk_clipboard_set_can_store(clipboard, nullptr, 0);
  return {};
}

}  // namespace tb::framework::gtk
