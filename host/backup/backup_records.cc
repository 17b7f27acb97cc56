/*
 * Converts the records of the backup operations to JSON objects. Each record type has one field
 * list, a generic lambda that names the JSON key beside the member it comes from, and its toJson
 * overload hands the record and that list to JsonRecordWriter.
 */
#include "backup/backup_records.h"

#include "support/json_record_writer.h"

namespace tb {
namespace {

// The answers' fields in declared order (written only: the interface never sends them back).

constexpr auto savedFields = [](auto& v, auto& s) {
  // The quoted text is the JSON key, so renaming a member leaves the answer unchanged, while
  // editing the key changes what the interface receives. The auto& parameter also binds to const
  // records such as those toJson takes.
  v.text("path", s.path);
  v.integer("files", s.files);
  v.integer("bytes", s.bytes);
  v.text("createdAt", s.createdAt);
};

constexpr auto downloadFields = [](auto& v, auto& d) {
  v.text("downloadId", d.downloadId);
  v.text("fileName", d.fileName);
};

constexpr auto restoredFields = [](auto& v, auto& r) {
  v.boolean("restored", r.restored);
  v.text("createdAt", r.createdAt);
  v.text("programVersion", r.programVersion);
  v.text("snapshotId", r.snapshotId);
};

constexpr auto progressFields = [](auto& v, auto& p) {
  v.boolean("active", p.active);
  v.text("phase", p.phase);
  v.integer("filesDone", p.filesDone);
  v.integer("filesTotal", p.filesTotal);
  v.integer("bytesDone", p.bytesDone);
  v.integer("bytesTotal", p.bytesTotal);
};

constexpr auto snapshotFields = [](auto& v, auto& s) {
  v.text("id", s.id);
  v.text("reason", s.reason);
  v.text("createdAt", s.createdAt);
  v.text("programVersion", s.programVersion);
  v.integer("size", s.size);
};

}  // namespace

Json toJson(const BackupSaved& saved) { return JsonRecordWriter::json(saved, savedFields); }

Json toJson(const BackupDownload& download) {
  return JsonRecordWriter::json(download, downloadFields);
}

Json toJson(const BackupRestored& restored) {
  return JsonRecordWriter::json(restored, restoredFields);
}

Json toJson(const BackupProgressView& progress) {
  return JsonRecordWriter::json(progress, progressFields);
}

Json toJson(const SnapshotInfo& snapshot) {
  return JsonRecordWriter::json(snapshot, snapshotFields);
}

}  // namespace tb
