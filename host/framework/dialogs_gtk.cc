// File dialogs (WebView2/Win32 counterpart: IFileOpenDialog / IFileSaveDialog) through
// GtkFileChooserNative, which uses the desktop portal where there is one. Shown without a
// nested modal loop; the calling thread waits for the "response" signal.
#include <algorithm>
#include <cctype>
#include <future>

#include "framework/backend_gtk.h"

namespace tb::framework::gtk {

namespace {

// Trims blanks around each glob and drops empty pieces, so "*.jpg; *.png;" gives "*.jpg" and
// "*.png". The loop also runs with start equal to the length, where substr still returns an empty
// string; the next step moves start past the end and stops it.
std::vector<std::string> splitPatterns(const std::string& patterns) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= patterns.size()) {
    std::size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string glob = patterns.substr(start, end - start);
    // For a piece of blanks alone the search returns npos and the erase empties it; on the next
    // line npos + 1 wraps to 0, which is still a valid erase position.
    glob.erase(0, glob.find_first_not_of(" \t"));
    glob.erase(glob.find_last_not_of(" \t") + 1);
    if (!glob.empty()) out.push_back(std::move(glob));
    start = end + 1;
  }
  return out;
}

// GTK 3 globs are case-sensitive; "*.JPG" from a camera must still match "*.jpg".
std::vector<std::string> caseVariants(const std::string& glob) {
  std::string lower = glob, upper = glob;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  // The glob as written comes first and duplicates are skipped: "*.Jpg" yields three patterns,
  // "*.jpg" two and "*.*" just one.
  std::vector<std::string> out{glob};
  for (auto& variant : {lower, upper}) {
    if (std::find(out.begin(), out.end(), variant) == out.end()) out.push_back(variant);
  }
  return out;
}

void addFilters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& filter : filters) {
    GtkFileFilter* gtkFilter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtkFilter, filter.displayName.c_str());
    for (const auto& glob : splitPatterns(filter.pattern)) {
      for (const auto& variant : caseVariants(glob))
        gtk_file_filter_add_pattern(gtkFilter, variant.c_str());
    }
    // A new filter has a floating reference that the chooser takes over, so there is nothing to
    // unref here.
    gtk_file_chooser_add_filter(chooser, gtkFilter);
  }
}

std::vector<std::string> chosenFiles(GtkFileChooser* chooser) {
  std::vector<std::string> out;
  GSList* names = gtk_file_chooser_get_filenames(chooser);
  for (GSList* item = names; item; item = item->next)
    out.emplace_back(static_cast<char*>(item->data));
  // GTK hands over both the list and its strings; they are freed together once copied. Null is the
  // empty list and passes through unharmed.
  g_slist_free_full(names, g_free);
  return out;
}

}  // namespace

// One dialog on screen. It is created in show() and deleted by onResponse() or closeAll(),
// whichever comes first; that same function fulfils the promise, exactly once, so the waiting
// caller is always released.
struct FileDialogs::Request {
  FileDialogs* owner;
  GtkFileChooserNative* dialog;
  std::promise<std::vector<std::string>> chosen;
};

Result<std::vector<std::string>> FileDialogs::openFiles(const OpenDialogOptions& options) {
  // The builder may capture locals by reference because show() runs it inside invokeAndWait(),
  // before this call returns.
  return show([&] {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        options.title.c_str(), parent_, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, TRUE);
    gtk_file_chooser_set_show_hidden(chooser, options.showHiddenFiles);
    addFilters(chooser, options.filters);
    return dialog;
  });
}

Result<std::string> FileDialogs::saveFile(const SaveDialogOptions& options) {
  auto chosen = show([&] {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        options.title.c_str(), parent_, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_create_folders(chooser, options.canCreateDirectories);
    gtk_file_chooser_set_show_hidden(chooser, options.showHiddenFiles);
    addFilters(chooser, options.filters);
    if (!options.defaultFilename.empty()) {
      gtk_file_chooser_set_current_name(chooser, options.defaultFilename.c_str());
    }
    return dialog;
  });
  if (!chosen) return chosen.error();
  // A cancelled dialog and one ended by closeAll() both arrive as an empty list, which becomes an
  // empty path rather than an error.
  return chosen->empty() ? std::string() : chosen->front();
}

Result<std::vector<std::string>> FileDialogs::show(
    const std::function<GtkFileChooserNative*()>& build) {
  std::future<std::vector<std::string>> answer;
  bool refused = false;
  main_thread::invokeAndWait([&] {
    // Tested on the main thread, so it cannot interleave with closeAll() running there: a request
    // is either in open_ when the dialogs are closed or is never built.
    if (closed_) {
      refused = true;
      return;
    }
    auto* request = new Request{this, build(), {}};
    // The future is taken before the dialog is shown, since the response handler deletes the
    // request and its promise.
    answer = request->chosen.get_future();
    open_.insert(request);
    g_signal_connect(request->dialog, "response", G_CALLBACK(onResponse), request);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(request->dialog), TRUE);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(request->dialog));
  });
  // A refused request never got a future, so waiting on `answer` would be invalid.
  if (refused) return Error{"the window is closing"};
  if (main_thread::isCurrent()) {
    // Called from a hook on the main thread: keep the loop turning until the user answers.
    while (answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      g_main_context_iteration(nullptr, TRUE);
    }
  }
  // On another thread this blocks until the promise is set; on the main thread the loop above has
  // already seen it ready.
  return answer.get();
}

void FileDialogs::onResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* request = static_cast<Request*>(data);
  std::vector<std::string> chosen;
  // The names must be read while the dialog still exists; any response other than accept leaves
  // the list empty.
  if (response == GTK_RESPONSE_ACCEPT) chosen = chosenFiles(GTK_FILE_CHOOSER(dialog));
  request->owner->open_.erase(request);
  // The future shares the stored value, so the waiting thread can still read it after the request
  // is deleted.
  request->chosen.set_value(std::move(chosen));
  g_object_unref(dialog);
  delete request;
}

// Ends each open dialog with an empty answer and makes show() refuse later ones. It has to precede
// HostBridge::drain(): a worker waiting on a dialog would otherwise keep its call in flight.
void FileDialogs::closeAll() {
  closed_ = true;
  for (Request* request : open_) {
    // Disconnected first, so that destroying the dialog cannot reach onResponse(), which would
    // erase from the set being iterated and delete the request a second time.
    g_signal_handlers_disconnect_by_data(request->dialog, request);
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(request->dialog));
    g_object_unref(request->dialog);
    request->chosen.set_value({});
    delete request;
  }
  open_.clear();
}

}  // namespace tb::framework::gtk
