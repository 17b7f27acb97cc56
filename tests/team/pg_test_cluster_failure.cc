/*
 * Turns cluster failures into non-fatal failures of the running gtest test.
 */
#include <gtest/gtest.h>

#include "pg_test_cluster.h"

namespace tb::testing {

void reportClusterFailure(const std::string& message) { ADD_FAILURE() << message; }

}  // namespace tb::testing
