/*
 * Translates between command-line arguments and the description of a launch, in both directions.
 * The builders write the flags for a new process, and the readers take them apart again when that
 * process starts. The values then travel as a list of four, which launchContextForTool turns into
 * a context and toJson into what the interface reads. Builders and readers share the prefixes
 * below, so both sides change together.
 */
#include "app/launch_context.h"

#include <optional>

#include "config/document_titles.h"
#include "documents/document_derivative.h"
#include "support/clean_path.h"
#include "support/errors.h"
#include "support/text_trim.h"
#include "update/update_health_path.h"

namespace tb {

namespace {

// The equals sign belongs to each prefix: a flag without it is not recognised, and the value
// starts right behind it.
constexpr std::string_view kToolFlag = "--document-tool=";
constexpr std::string_view kRecordFlag = "--document-record=";
constexpr std::string_view kSourceFlag = "--document-source=";
constexpr std::string_view kRelationFlag = "--document-relation=";
constexpr std::string_view kUpdateHealthFlag = "--update-health=";
constexpr std::string_view kTeamFlag = "--team=";

// The trimmed value of the first argument starting with `flag`; nullopt when none does.
std::optional<std::string> firstFlagValue(const Arguments& args, std::string_view flag) {
  // The first match ends the search even when its value is blank, so a later repeat is never read.
  // "--document-record= 42 " gives "42", and "--document-record=" gives empty text, not nullopt.
  for (const std::string& arg : args) {
    if (std::string_view(arg).starts_with(flag)) {
      return std::string(trimSpace(std::string_view(arg).substr(flag.size())));
    }
  }
  return std::nullopt;
}

std::string valueAt(const std::vector<std::string>& values, std::size_t index) {
  return index < values.size() ? values[index] : std::string();
}

std::string trimmed(std::string_view text) { return std::string(trimSpace(text)); }

}  // namespace

Json toJson(const LaunchContext& context) {
  Json json = Json::object();
  json["mode"] = context.mode;
  auto optional = [&json](const char* key, const std::string& value) {
    if (!value.empty()) json[key] = value;
  };
  optional("toolId", context.toolId);
  optional("recordId", context.recordId);
  optional("sourceRecordId", context.sourceRecordId);
  optional("relationType", context.relationType);
  return json;
}

// Absent and empty differ here: without the flag the result is empty text, which means the main
// window, while an empty value has to pass isKnownTool like any other.
Result<std::string> documentToolFromArgs(const Arguments& args) {
  auto tool = firstFlagValue(args, kToolFlag);
  if (!tool) return std::string();
  if (!isKnownTool(*tool)) return errorf("unknown document tool %q", *tool);
  return *tool;
}

// Absent and empty come out the same, and the id is not checked here.
std::string documentRecordFromArgs(const Arguments& args) {
  return firstFlagValue(args, kRecordFlag).value_or("");
}

std::string documentSourceFromArgs(const Arguments& args) {
  return firstFlagValue(args, kSourceFlag).value_or("");
}

Result<std::string> documentRelationFromArgs(const Arguments& args) {
  auto relation = firstFlagValue(args, kRelationFlag);
  if (!relation) return std::string();
  if (!isDocumentRelation(*relation)) {
    return errorf("unknown document relation %q", *relation);
  }
  return *relation;
}

// The optional is handed on as it is, so the caller can tell an empty "--team=" from no flag.
std::optional<std::string> teamFlagFromArgs(const Arguments& args) {
  return firstFlagValue(args, kTeamFlag);
}

std::string teamProcessArg(std::string_view settingFile) { return std::string(kTeamFlag) + std::string(settingFile); }

std::string updateHealthFromArgs(const Arguments& args, std::string_view tempDir) {
  for (const std::string& arg : args) {
    std::string_view view(arg);
    if (!view.starts_with(kUpdateHealthFlag)) continue;
    std::string_view value = view.substr(kUpdateHealthFlag.size());
    // Unlike the other readers, this one passes over an unacceptable value and tries the next. The
    // check sees the value as given, untrimmed; cleaning comes after it.
    if (validHealthPath(value, tempDir)) return cleanPath(value);
  }
  return {};
}

// The first value alone decides the mode: when it is empty, the other three are dropped.
LaunchContext launchContextForTool(const std::vector<std::string>& launchValues) {
  LaunchContext context;
  std::string tool = valueAt(launchValues, 0);
  if (tool.empty()) {
    context.mode = "main";
    return context;
  }
  context.mode = "document";
  context.toolId = tool;
  context.recordId = trimmed(valueAt(launchValues, 1));
  context.sourceRecordId = trimmed(valueAt(launchValues, 2));
  context.relationType = trimmed(valueAt(launchValues, 3));
  return context;
}

Arguments documentToolProcessArgs(std::string_view toolId, std::string_view recordId) {
  Arguments args{std::string(kToolFlag) + std::string(toolId)};
  std::string_view record = trimSpace(recordId);
  // A blank record id leaves the flag out, which the reader turns back into empty text. Tool "x"
  // with record " 7 " gives "--document-tool=x" and "--document-record=7".
  if (!record.empty()) args.push_back(std::string(kRecordFlag) + std::string(record));
  return args;
}

// Source and relation are written together because planRole refuses one without the other.
Arguments documentDerivativeProcessArgs(std::string_view targetToolId, std::string_view sourceRecordId,
                                        std::string_view relationType) {
  return {std::string(kToolFlag) + trimmed(targetToolId),
          std::string(kSourceFlag) + trimmed(sourceRecordId),
          std::string(kRelationFlag) + trimmed(relationType)};
}

}  // namespace tb
