#pragma once
// The summary of the team store benchmark: one row a figure with the SQLite store, the
// PostgreSQL store and bare libpq side by side, the ratio store/bare and each target's
// verdict. Missing a target is reported, never a failure. Each row is also printed as
// "figure <key> <value> <unit>" lines for bench/run.sh.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace bench {

inline constexpr double kTeamRatioTarget = 1.3;

struct TeamRow {
  std::string key;    // figure key, e.g. "team.documents.list"
  std::string label;  // what was measured
  std::string unit;   // "ms" or "saves/s"
  bool higherIsBetter = false;
  std::optional<double> sqlite, store, bare;
  // A bound the PostgreSQL store's figure must meet on its own: at least (higherIsBetter)
  // or at most this.
  std::optional<double> bound;

  // Store over bare as time: for a rate the inverse, so that above 1 always means slower.
  std::optional<double> ratio() const {
    if (!store || !bare || *store <= 0 || *bare <= 0) return std::nullopt;
    return higherIsBetter ? *bare / *store : *store / *bare;
  }
};

inline std::string verdict(bool met) { return met ? "target met" : "target missed"; }

inline std::string formatValue(const std::optional<double>& value, const std::string& unit) {
  if (!value) return "n/a";
  char text[48];
  std::snprintf(text, sizeof text, unit == "ms" ? "%.3f %s" : "%.0f %s", *value, unit.c_str());
  return text;
}

// The verdicts of one row: the ratio target, then the row's own bound.
inline std::string rowVerdicts(const TeamRow& row) {
  std::string text;
  if (auto ratio = row.ratio()) {
    text = "within 1.3x: " + verdict(*ratio <= kTeamRatioTarget);
  } else {
    text = "within 1.3x: not measured";
  }
  if (row.bound) {
    char bound[48];
    std::snprintf(bound, sizeof bound, "; %s %.0f %s: ", row.higherIsBetter ? ">=" : "<=", *row.bound,
                  row.unit.c_str());
    text += bound;
    if (!row.store) {
      text += "not measured";
    } else {
      text += verdict(row.higherIsBetter ? *row.store >= *row.bound : *row.store <= *row.bound);
    }
  }
  return text;
}

inline void printTeamTable(const std::vector<TeamRow>& rows) {
  std::printf("\n%-44s %14s %14s %14s %10s  %s\n", "figure", "SQLite store", "PG store", "bare libpq",
              "store/bare", "targets");
  for (const TeamRow& row : rows) {
    auto ratio = row.ratio();
    char ratioText[16] = "n/a";
    if (ratio) std::snprintf(ratioText, sizeof ratioText, "%.2fx", *ratio);
    std::printf("%-44s %14s %14s %14s %10s  %s\n", row.label.c_str(),
                formatValue(row.sqlite, row.unit).c_str(), formatValue(row.store, row.unit).c_str(),
                formatValue(row.bare, row.unit).c_str(), ratioText, rowVerdicts(row).c_str());
  }
  std::printf("\n");
  auto figure = [](const std::string& key, const std::optional<double>& value, const char* unit) {
    if (value) std::printf("figure %s %.3f %s\n", key.c_str(), *value, unit);
  };
  for (const TeamRow& row : rows) {
    figure(row.key + ".sqlite", row.sqlite, row.unit.c_str());
    figure(row.key + ".store", row.store, row.unit.c_str());
    figure(row.key + ".bare", row.bare, row.unit.c_str());
    figure(row.key + ".ratio", row.ratio(), "x");
  }
}

}  // namespace bench
