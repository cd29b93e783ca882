/*
 * Finds one tool's rows, or all the tools' names, in what tool_rows() gives.
 */
#include "tests/tool_rows.h"

#include <gtest/gtest.h>

const ToolRows& rows_of(const std::string& tool) {
  for (const ToolRows& rows : tool_rows()) {
    if (rows.tool == tool) return rows;
  }
  // Static, because a reference to it outlives this call.
  static const ToolRows none{};
  ADD_FAILURE() << tool << " has no rows: name them as ROWS in its task_tool";
  return none;
}

const std::vector<std::string>& tool_row_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const ToolRows& rows : tool_rows()) list.push_back(rows.tool);
    return list;
  }();
  return names;
}
