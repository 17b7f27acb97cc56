#pragma once
// The scripted backup and restore of the command line ("--backup=FILE", "--restore=FILE"),
// and the first step of every process that uses a tenant's data: taking the tenant's process
// lock and finishing a restore that a crash interrupted.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "config/brand.h"
#include "platform/durable_files.h"
#include "platform/process_start.h"
#include "support/result.h"

namespace tb {

inline constexpr std::string_view kBackupFlag = "--backup=";
inline constexpr std::string_view kRestoreFlag = "--restore=";
inline constexpr int kBackupCommandFailureStatus = 1;

struct BackupCommand {
  enum class Kind { none, backup, restore };
  Kind kind = Kind::none;
  std::filesystem::path file;
};

// The first "--backup=" or "--restore=" argument. Errors: "--backup and --restore cannot be
// combined", "--backup needs a file name" (likewise --restore).
Result<BackupCommand> backupCommandFromArgs(const Arguments& args);
// True when the arguments ask for either (even a malformed one), so that start-up failures
// end with a non-zero status.
bool asksForBackupCommand(const Arguments& args);

// Runs the command for the tenant whose data lives in `dataFolder`; prints one line to `out`
// on success or "Error: <message>" to `err`. Returns the exit status.
int runBackupCommand(const BackupCommand& command, const BrandConfig& brand, std::string_view programVersion,
                     const std::filesystem::path& dataFolder, std::ostream& out, std::ostream& err);

// The update helper's snapshot of the data of the brand compiled into the program, taken after
// every window closed and before the executable is replaced. Nothing to keep (no data folder
// yet) is no error.
Status snapshotBeforeUpdate(std::string_view brandManifest, std::string_view programVersion);

// Shared lock on the tenant's data, after finishing an interrupted restore when no other
// process runs. No lock (nullopt) when the data folder cannot be made: the stores then report
// their own errors. Error only when an interrupted restore cannot be finished.
Result<std::optional<TenantProcessLock>> enterTenantData(const std::filesystem::path& dataFolder);

}  // namespace tb
