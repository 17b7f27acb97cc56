#include "team/team_tables.h"

namespace tb {

// Ids and times compare byte by byte ("C"), as the desk orders them, whatever the
// database's own collation. The payload is the record's JSON, which holds any text escaped.
// customers_revision counts the changes of the book: the trigger raises it in the very
// transaction of each statement on customers, whoever runs it, so a seat that kept an answer
// tells from this one row whether the answer still holds. Its search_path is the tenant's
// schema, fixed when the migration runs.
const std::string_view kTeamCustomerTables = R"sql(
CREATE TABLE customers (
  id text COLLATE "C" PRIMARY KEY,
  payload text NOT NULL,
  created_at text COLLATE "C" NOT NULL,
  updated_at text COLLATE "C" NOT NULL,
  updated_by text NOT NULL
);
CREATE INDEX customers_by_creation ON customers (created_at, id);
CREATE TABLE customers_revision (
  only_row boolean PRIMARY KEY DEFAULT true CHECK (only_row),
  revision bigint NOT NULL
);
INSERT INTO customers_revision (revision) VALUES (0);
CREATE FUNCTION customers_changed() RETURNS trigger LANGUAGE plpgsql SET search_path FROM CURRENT AS $$
BEGIN
  UPDATE customers_revision SET revision = revision + 1;
  RETURN NULL;
END
$$;
CREATE TRIGGER customers_revision_raised AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON customers
  FOR EACH STATEMENT EXECUTE FUNCTION customers_changed();
)sql";

}  // namespace tb
