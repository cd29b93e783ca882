// The pieces of the tools' input grammars (ToolRows::grammar in
// tests/tool_rows.h): the runner's differential test compares the runner
// with the programs on folders of inputs made from them, so they lean to
// the edges, where the two could part.

#ifndef TESTS_GRAMMAR_H_
#define TESTS_GRAMMAR_H_

#include <random>
#include <string>

// A number from 0 to n - 1.
unsigned roll(std::mt19937& random, unsigned n);

// A number field: mostly one from small_from to small_to, often one at the
// edges of 16 and 32 bits and of the tools' tables, and, now and then, a
// token that is no number.
std::string number(std::mt19937& random, int small_from, int small_to);

// A blank between fields: mostly a space, sometimes line ends or TABs.
std::string blank(std::mt19937& random);

// The end of a line: mostly CR LF, sometimes LF or CR alone, nothing, a
// Ctrl-Z after it, or junk before it.
std::string line_end(std::mt19937& random);

#endif  // TESTS_GRAMMAR_H_
