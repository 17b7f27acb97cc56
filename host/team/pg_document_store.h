#pragma once
// The document store on the team server, behind the seam of document_store.h: the same rules
// as on the desk (document_save_plan.h), with every seat of the team saving into one table.
// The server's clock dates every save (the `now` passed to save is not used), and each
// version names the seat that wrote it last (updatedBy). Saves and DeleteDraft run in one
// transaction of the session each (TeamSession::write), reads through TeamSession::read.
// An unreachable server fails every call with the unreachable message and writes nothing.
// Texts the server cannot hold (a NUL character, bytes that are not UTF-8) fail the save.
// Thread safety: safe for concurrent use; each call has a connection of its own.

#include <functional>
#include <memory>
#include <mutex>

#include "documents/document_store.h"
#include "support/result.h"
#include "team/team_session.h"

namespace tb {

class PgDocumentStore final : public DocumentStore {
 public:
  // The session has brought the tenant's schema up to date already.
  static Result<std::unique_ptr<PgDocumentStore>> open(std::shared_ptr<TeamSession> session);

  Result<DocumentRecord> save(DocumentRecord record, SystemTime now) override;
  Result<std::vector<DocumentRecord>> list() override;
  Result<std::vector<DocumentRecord>> versions(std::string_view id) override;
  Result<std::optional<DocumentRecord>> get(std::string_view id, std::int64_t version) override;
  Status deleteDraft(std::string_view id) override;
  // Leaves the session open for the other stores that share it.
  void close() override;

 private:
  explicit PgDocumentStore(std::shared_ptr<TeamSession> session) : session_(std::move(session)) {}
  Result<std::shared_ptr<TeamSession>> session();
  // Runs `query` through the session's read and returns what it gave.
  template <class T, class Query>
  Result<T> reading(Query query);
  // Runs `work` through the session's write. A failure of `work` is returned as it is; one of
  // the transaction around it (its start, its commit) names `what`.
  Status writing(std::string_view what, const std::function<Status(const TeamWriteContext&)>& work);

  std::mutex mu_;
  std::shared_ptr<TeamSession> session_;  // guarded by mu_; null once closed
};

}  // namespace tb
