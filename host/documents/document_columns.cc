/*
 * Turns a column position, 0 to 13, into an error naming it.
 */
#include "documents/document_columns.h"

#include "support/errors.h"

namespace tb {

Error documentColumnError(int column, std::string_view problem) {
  return errorf("column %s %s", kDocumentColumnNames[column], problem);
}

}  // namespace tb
