// The application object's document operations: the store behind them and the document
// windows they start.
#include "app/app.h"
#include "config/document_titles.h"
#include "documents/document_derivative.h"
#include "platform/process_start.h"
#include "support/errors.h"
#include "support/timestamps.h"

namespace tb {

namespace {

// Stands for a lookup that worked but found nothing; errors from opening or reading the store keep
// their own text.
constexpr std::string_view kRecordNotFound = "document record not found";

}  // namespace

Result<std::vector<DocumentRecord>> App::ListDocuments() {
  return onStore(documentDatabase(), [&](DocumentStore& store) { return store.list(); });
}

// Failure has three sources, told apart in turn: the store could not be opened, the lookup failed,
// or the lookup succeeded with an empty result. The window openers below rely on this to refuse a
// missing record before they start a process.
Result<DocumentRecord> App::getDocument(const std::string& id, std::int64_t version) {
  auto store = documentDatabase();
  if (!store.ok()) return store.error();
  auto found = (*store)->get(id, version);
  if (!found.ok()) return found.error();
  if (!found->has_value()) return Error{std::string(kRecordNotFound)};
  // The first dereference goes through the Result, the second through the optional inside it; both
  // were checked above. The record is moved out because the local is done with.
  return std::move(**found);
}

Result<std::vector<DocumentRecord>> App::ListDocumentVersions(const std::string& id) {
  return onStore(documentDatabase(), [&](DocumentStore& store) { return store.versions(id); });
}

// The time of the save is read here and handed to the store beside the record, not taken from the
// caller.
Result<DocumentRecord> App::SaveDocument(const DocumentRecord& record) {
  return onStore(documentDatabase(), [&](DocumentStore& store) { return store.save(record, nowUtc()); });
}

Status App::DeleteDocumentDraft(const std::string& id) {
  return onStore(documentDatabase(), [&](DocumentStore& store) { return store.deleteDraft(id); });
}

// The id is checked before the start so that the caller gets the error. The new process checks it
// too, but could only fail on its own side.
Status App::OpenDocumentTool(const std::string& toolId) {
  if (!isKnownTool(toolId)) return errorf("unknown document tool %q", toolId);
  return startWindow(documentToolProcessArgs(toolId), "start document tool: %w");
}

Status App::OpenDocumentRecord(const std::string& id) {
  auto record = getDocument(id, 0);
  if (!record.ok()) return record.error();
  // The tool comes from the stored record, so the caller needs to know just the id.
  return startWindow(documentToolProcessArgs(record->toolId, record->id),
                     "open document record: %w");
}

// The source's tool is read from the store, and the pairing with the target tool and relation is
// checked before anything starts. The new window receives the source id and relation but no record
// id.
Status App::OpenDocumentDerivative(const std::string& sourceId, const std::string& targetToolId,
                                   const std::string& relationType) {
  auto source = getDocument(sourceId, 0);
  if (!source.ok()) return source.error();
  if (auto valid = validateDocumentDerivative(source->toolId, targetToolId, relationType);
      !valid.ok()) {
    return valid.error();
  }
  return startWindow(documentDerivativeProcessArgs(targetToolId, source->id, relationType),
                     "open document derivative: %w");
}

// The common last step of the three openers. The failure format needs one %w, which takes the
// error from startProcess.
Status App::startWindow(const Arguments& args, std::string_view failureFormat) {
  auto executable = locateExecutable_ ? locateExecutable_() : runningExecutablePath();
  if (!executable.ok()) return errorf("locate executable: %w", executable.error());
  Arguments all = args;
  // These go last on purpose: the flag readers take the first match, so a flag the opener set wins
  // over the same flag here.
  all.insert(all.end(), windowArguments_.begin(), windowArguments_.end());
  if (auto started = startProcess(*executable, all); !started.ok()) {
    return errorf(failureFormat, started.error());
  }
  return okStatus();
}

// The three operations that start windows are window-only (true); the store operations are open to
// serve mode as well. The handlers capture this, so the table must not be used after the App is
// gone.
void App::bindDocumentOperations(OperationTable& table) {
  table.add("OpenDocumentTool", true, bindArguments<std::string>([this](const std::string& tool) {
              return OpenDocumentTool(tool);
            }));
  table.add("OpenDocumentRecord", true, bindArguments<std::string>([this](const std::string& id) {
              return OpenDocumentRecord(id);
            }));
  table.add("OpenDocumentDerivative", true,
            bindArguments<std::string, std::string, std::string>(
                [this](const std::string& source, const std::string& target,
                       const std::string& relation) {
                  return OpenDocumentDerivative(source, target, relation);
                }));
  table.add("ListDocuments", false,
            bindArguments<>([this] { return ListDocuments(); }));
  table.add(
      "GetDocument", false,
      bindArguments<std::string, std::int64_t>([this](const std::string& id, std::int64_t version) {
        return getDocument(id, version);
      }));
  table.add("ListDocumentVersions", false,
            bindArguments<std::string>(
                [this](const std::string& id) { return ListDocumentVersions(id); }));
  table.add("SaveDocument", false,
            bindArguments<DocumentRecord>(
                [this](const DocumentRecord& record) { return SaveDocument(record); }));
  table.add("DeleteDocumentDraft", false, bindArguments<std::string>([this](const std::string& id) {
              return DeleteDocumentDraft(id);
            }));
}

}  // namespace tb
