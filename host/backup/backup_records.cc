#include "backup/backup_records.h"

namespace tb {

Json toJson(const BackupSaved& saved) {
  Json json = Json::object();
  json["path"] = saved.path;
  json["files"] = saved.files;
  json["bytes"] = saved.bytes;
  json["createdAt"] = saved.createdAt;
  return json;
}

Json toJson(const BackupDownload& download) {
  Json json = Json::object();
  json["downloadId"] = download.downloadId;
  json["fileName"] = download.fileName;
  return json;
}

Json toJson(const BackupRestored& restored) {
  Json json = Json::object();
  json["restored"] = restored.restored;
  json["createdAt"] = restored.createdAt;
  json["programVersion"] = restored.programVersion;
  json["snapshotId"] = restored.snapshotId;
  return json;
}

Json toJson(const BackupProgressView& progress) {
  Json json = Json::object();
  json["active"] = progress.active;
  json["phase"] = progress.phase;
  json["filesDone"] = progress.filesDone;
  json["filesTotal"] = progress.filesTotal;
  json["bytesDone"] = progress.bytesDone;
  json["bytesTotal"] = progress.bytesTotal;
  return json;
}

Json toJson(const SnapshotInfo& snapshot) {
  Json json = Json::object();
  json["id"] = snapshot.id;
  json["reason"] = snapshot.reason;
  json["createdAt"] = snapshot.createdAt;
  json["programVersion"] = snapshot.programVersion;
  json["size"] = snapshot.size;
  return json;
}

}  // namespace tb
